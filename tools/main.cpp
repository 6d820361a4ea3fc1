// kalvdata: forges the data set and packs, unpacks and describes single files.
#include "tools/forge/forge.h"

#include <cstdio>
#include <cstring>
#include <exception>

static int usage() {
    std::printf("usage: kalvdata forge DIR\n"
                "       kalvdata pack IN OUT\n"
                "       kalvdata unpack IN OUT\n"
                "       kalvdata info FILE\n");
    return 2;
}

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    try {
        if (std::strcmp(argv[1], "forge") == 0 && argc == 3) {
            ForgeContext ctx{argv[2]};
            int steps = forge_all(ctx);
            std::printf("forged %d steps into %s\n", steps, argv[2]);
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kalvdata: %s\n", e.what());
        return 1;
    }
    return usage();
}
