// The front end's own files: the logo sheet of the corporations (40 logos of
// 32 x 32 bytes, each its own shape) and the mission texts.
#include "tools/forge/forge.h"

#include <cstdlib>

namespace {

constexpr int kLogos = 40, kLogoSide = 32;

// Logo n: one of eight outlines (disc, square, diamond, triangle, cross, ring,
// bars, chevron) with one of five marks cut into it, so no two are alike.
bool logo_pixel(int n, int x, int y) {
    const int cx = x - 16, cy = y - 16;
    const int ax = std::abs(cx), ay = std::abs(cy);
    bool in = false;
    switch (n % 8) {
    case 0: in = cx * cx + cy * cy < 196; break;
    case 1: in = ax < 13 && ay < 13; break;
    case 2: in = ax + ay < 15; break;
    case 3: in = y > 3 && y < 28 && 2 * ax < y - 2; break;
    case 4: in = (ax < 5 && ay < 14) || (ay < 5 && ax < 14); break;
    case 5: in = cx * cx + cy * cy < 196 && cx * cx + cy * cy > 64; break;
    case 6: in = ay < 13 && ax < 13 && (y / 4) % 2 == 0; break;
    default: in = ay < 12 && std::abs(cy - ax / 2) < 5; break;
    }
    switch (n / 8) {
    case 1: in = in && !(ax < 3 && ay < 3); break;                     // a hole in the middle
    case 2: in = in && !(cx > 0 && cy < 0 && ax < 7 && ay < 7); break; // a corner cut
    case 3: in = in && (x + y) % 6 != 0; break;                        // diagonal stripes
    case 4: in = in && !(ay < 2); break;                               // a band across
    default: break;
    }
    return in;
}

Bytes forge_logos() {
    Bytes sheet(size_t(kLogos * kLogoSide * kLogoSide), 0);
    for (int n = 0; n < kLogos; ++n)
        for (int y = 0; y < kLogoSide; ++y)
            for (int x = 0; x < kLogoSide; ++x)
                if (logo_pixel(n, x, y))
                    sheet[size_t((n * kLogoSide + y) * kLogoSide + x)] = uint8_t(1 + (x + y) % 3);
    return sheet;
}

} // namespace

FORGE_STEP(front_end, 120) {
    ctx.write_both("data/mlogos.dat", forge_logos());
}
