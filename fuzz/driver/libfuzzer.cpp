// Linked into the libFuzzer builds of the targets: `TARGET -seeds DIR` writes
// the target's seeds as a corpus and ends before libFuzzer starts.
#include "seeds.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    int code = 0;
    if (kalv_write_seeds(*argc, *argv, code)) std::exit(code);
    return 0;
}
