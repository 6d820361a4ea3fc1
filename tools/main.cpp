// kalvdata: forges the data set and packs, unpacks and describes single files.
#include "tools/kalvdata.h"

int main(int argc, char** argv) {
    return kalvdata_main(argc, argv);
}
