// The FLC frame decoder on arbitrary input, two ways: as a whole animation
// read from memory into buffers of exactly the player's sizes, and as single
// sub-chunks decoded into a small picture whose size the input picks. Whatever
// the sizes, counts and positions say, nothing outside the buffers may be
// touched (the sanitizers watch).
#include "library/flic_decode.h"
#include "tests/support/flic_memory.h"
#include "tools/forge/flics.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr ULONG kPicture = 64000;
constexpr ULONG kChunk   = 64000;

// Heap blocks of exactly n bytes, so that one byte too far is caught.
std::unique_ptr<UBYTE[]> block(size_t n) {
    return std::make_unique<UBYTE[]>(n);
}

void whole_animation(const uint8_t* data, size_t size) {
    auto picture = block(kPicture), chunk = block(kChunk), colours = block(kFlicColourBytes);
    auto pal = block(kFlicPaletteBytes);
    FlicMemory mem{data, size, 0};
    FlicDecoder d =
        memory_flic_decoder(mem, picture.get(), kPicture, chunk.get(), kChunk, colours.get());
    while (flic_next_frame(d) == kFlicOk && flic_decode_frame(d) == kFlicOk) {
        if (d.colours_changed) flic_apply_colours(colours.get(), d.colours_used, pal.get());
        d.colours_changed = false;
    }
}

// The first two bytes pick a picture of up to 32 x 16, the rest is the data.
void single_sub_chunks(const uint8_t* data, size_t size) {
    if (size < 2) return;
    UWORD width = UWORD(data[0] % 33), height = UWORD(data[1] % 17);
    const UBYTE* body = data + 2;
    ULONG n           = ULONG(size - 2);
    auto copy         = block(n); // the decoders may not read past the data either
    std::copy(body, body + n, copy.get());
    auto picture = block(size_t(width) * height);
    flic_word_delta(copy.get(), n, picture.get(), width, height);
    flic_byte_run(copy.get(), n, picture.get(), width, height);
    if (flic_colours_valid(copy.get(), n)) {
        auto pal = block(kFlicPaletteBytes);
        flic_apply_colours(copy.get(), n, pal.get());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    whole_animation(data, size);
    single_sub_chunks(data, size);
    return 0;
}

// Seeds: two forged scenes (the shortest of each kind of frame) and a few
// hand-made sub-chunks.
std::vector<std::vector<uint8_t>> kalv_fuzz_seeds() {
    std::vector<std::vector<uint8_t>> seeds;
    seeds.push_back(flic_encode(flic_draw_scene("data/mscrenup.dat")));
    seeds.push_back(flic_encode(flic_draw_scene("data/mendwin.dat")));
    seeds.push_back({8, 3, 2, 0, 0, 0, 0x33, 0x80, 1, 0, 0, 0xFF, 4, 4});
    seeds.push_back({8, 2, 2, 3, 5, 0xFB, 1, 2, 3, 4, 5, 1, 8, 8});
    seeds.push_back({0, 0, 2, 0, 1, 1, 10, 20, 30, 2, 2, 1, 2, 3, 4, 5, 6});
    return seeds;
}
