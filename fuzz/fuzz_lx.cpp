// The LX loader on arbitrary module bytes: every module either loads into a
// block of exactly its image size or is refused, and nothing is read or
// written outside the module's bytes and the image.
#include "library/files.h"
#include "library/lx_loader.h"

#include "tools/forge/drivers.h"

#include <cstdint>
#include <cstring>
#include <vector>

std::vector<std::vector<uint8_t>> kalv_fuzz_seeds() {
    LxModuleSpec two;
    two.objects.push_back({Bytes(13, 0x90), 13, 0x5});
    two.objects.push_back({Bytes(8, 0x11), 40, 0x3});
    two.fixups.push_back({0, 0, 2, 4});
    two.fixups.push_back({1, 4, 1, 2});
    two.page_size = 16; // several pages from small objects
    return {forge_digital_driver(), forge_music_driver(), lx_write(two)};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LxSource source{data, ULONG(size)};
    ULONG expected = LxImageSize(source, kLxFromMemory);
    UBYTE* image   = LoadLxImage(source, kLxFromMemory | kLxAllocate, nullptr);
    if (image) {
        if (expected == 0) __builtin_trap(); // loaded what it could not measure
        MyFree(image, expected);
    }
    return 0;
}
