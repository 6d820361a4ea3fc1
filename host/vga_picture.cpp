// The picture the player sees: the VGA state turned into 0xAARRGGBB pixels.
// Mode 13h reads its 64,000 bytes from the arena through the DAC; mode 12h
// turns four plane bits into a colour, through the attribute registers to the
// DAC. This runs for every shown frame, so the planar form goes eight pixels
// at a time through tables.
#include "host/vga_detail.h"
#include "host/video.h"

#include "host/dpmi.h"

#include <array>
#include <cstring>

namespace {

uint32_t argb(int dac_index) {
    auto c8 = [&](int c) {
        uint32_t v = g_vga.dac[dac_index][c];
        return (v << 2) | (v >> 4);
    };
    return 0xFF000000u | (c8(0) << 16) | (c8(1) << 8) | c8(2);
}

// The planar picture goes two pixels at a time: byte k of pair_bits[p][b] is
// the two bits of pixel pair k (leftmost first) of plane byte b, moved to bits
// 2p and 2p + 1; the four planes ORed give four pair numbers, each of which
// picks two finished pixels from a 256-entry table.
using PairBits = std::array<std::array<uint32_t, 256>, 4>;
constexpr PairBits make_pair_bits() {
    PairBits t{};
    for (int p = 0; p < 4; ++p)
        for (int b = 0; b < 256; ++b)
            for (int k = 0; k < 4; ++k) {
                uint32_t left = (b >> (7 - 2 * k)) & 1, right = (b >> (6 - 2 * k)) & 1;
                t[p][b] |= ((left | right << 4) << p) << (8 * k);
            }
    return t;
}
constexpr PairBits kPairBits = make_pair_bits();

void planar_picture(uint32_t* out) {
    uint32_t colours[16];
    for (int i = 0; i < 16; ++i)
        colours[i] = argb(g_vga.attribute[i] & 0x3F);
    // Pair number: left pixel's colour in bits 0-3, right pixel's in bits 4-7.
    uint64_t pairs[256];
    for (int i = 0; i < 256; ++i)
        pairs[i] = colours[i & 15] | uint64_t(colours[i >> 4]) << 32;
    const UBYTE* p0 = g_vga.planes[0];
    const UBYTE* p1 = g_vga.planes[1];
    const UBYTE* p2 = g_vga.planes[2];
    const UBYTE* p3 = g_vga.planes[3];
    for (ULONG i = 0; i < 38400; ++i, out += 8) {
        uint32_t n =
            kPairBits[0][p0[i]] | kPairBits[1][p1[i]] | kPairBits[2][p2[i]] | kPairBits[3][p3[i]];
        uint64_t q[4] = {pairs[n & 0xFF], pairs[(n >> 8) & 0xFF], pairs[(n >> 16) & 0xFF],
                         pairs[n >> 24]};
        std::memcpy(out, q, sizeof q);
    }
}

void mcga_picture(uint32_t* out) {
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = argb(i);
    const UBYTE* src = lin_to_ptr(kVideoMemory);
    for (ULONG i = 0; i < 64000; ++i)
        out[i] = colours[src[i]];
}

} // namespace

bool vga_picture(std::vector<uint32_t>& pixels, int& width, int& height) {
    if (!g_vga.refresh) return false;
    switch (g_vga.mode) {
    case 0x12:
        width = 640, height = 480;
        pixels.resize(640 * 480);
        planar_picture(pixels.data());
        return true;
    case 0x13:
        width = 320, height = 200;
        pixels.resize(320 * 200);
        mcga_picture(pixels.data());
        return true;
    default: return false;
    }
}
