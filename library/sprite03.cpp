// The masked planar blitter: groups of five bytes (mask and four plane bytes
// for 8 pixels) written as 16-bit units shifted into place. One straight-line
// routine per orientation and byte width, picked through a table of 32.
#include "library/sprite.h"

#include "host/dpmi.h"
#include "library/pointer.h"
#include "library/screen.h"

#include <array>

namespace {

constexpr std::array<UBYTE, 256> make_reversed() {
    std::array<UBYTE, 256> t{};
    for (int b = 0; b < 256; ++b)
        for (int k = 0; k < 8; ++k)
            if (b & (1 << k)) t[b] |= UBYTE(0x80 >> k);
    return t;
}
constexpr std::array<UBYTE, 256> kReversed = make_reversed();

// Where the rows of a blit go: the first destination byte (plane 0, byte
// column c of the first row drawn), the step between drawn rows (negative
// when upside down), the plane stride and the shift.
struct Target {
    UBYTE* first;
    long row_step;
    ULONG plane_stride;
    unsigned shift;
};

// One group: the mask with ones beside it, rotated right by the shift, is
// ANDed into the two bytes of each plane; each plane byte, shifted, ORed in.
template <bool Mirror>
inline void put_group(UBYTE* at, ULONG plane_stride, unsigned s, const UBYTE* g) {
    unsigned m     = Mirror ? kReversed[g[0]] : g[0];
    unsigned unit  = (m << 8) | 0xFF;
    unit           = ((unit >> s) | (unit << (16 - s))) & 0xFFFF;
    const UBYTE hi = UBYTE(unit >> 8), lo = UBYTE(unit);
    for (int p = 0; p < 4; ++p) {
        unsigned bits = (unsigned(Mirror ? kReversed[g[1 + p]] : g[1 + p]) << 8) >> s;
        UBYTE* b      = at + p * plane_stride;
        b[0]          = UBYTE((b[0] & hi) | (bits >> 8));
        b[1]          = UBYTE((b[1] & lo) | (bits & 0xFF));
    }
}

template <int BW, bool Mirror> void blit_rows(const Target& t, const UBYTE* data, ULONG rows) {
    UBYTE* row = t.first;
    for (ULONG r = 0; r < rows; ++r, data += 5 * BW, row += t.row_step)
        for (int g = 0; g < BW; ++g)
            put_group<Mirror>(row + (Mirror ? BW - 1 - g : g), t.plane_stride, t.shift,
                              data + 5 * g);
}

using BlitRows = void (*)(const Target&, const UBYTE*, ULONG);
// Indexed by (flags & 3) * 8 + bw - 1; null entries draw nothing.
// clang-format off
constexpr BlitRows kBlitters[32] = {
    blit_rows<1, false>, blit_rows<2, false>, nullptr, blit_rows<4, false>,
    nullptr,             nullptr,             nullptr, blit_rows<8, false>,
    blit_rows<1, true>,  blit_rows<2, true>,  nullptr, blit_rows<4, true>,
    nullptr,             nullptr,             nullptr, blit_rows<8, true>,
    blit_rows<1, false>, blit_rows<2, false>, nullptr, blit_rows<4, false>, // upside down:
    nullptr,             nullptr,             nullptr, blit_rows<8, false>, // rows go up
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
// clang-format on

BlitRows pick(ULONG bw, UWORD flags) {
    if (bw < 1 || bw > 8) return nullptr;
    return kBlitters[(flags & 3) * 8 + bw - 1];
}

constexpr SLONG kScreenRows = SLONG(kHiresRows), kScreenCols = SLONG(kRowBytes);
constexpr SLONG kWindowRows = 32, kWindowCols = 8;

} // namespace

void BlitSpriteVres16(UBYTE* dest, SLONG x, SLONG y, const UBYTE* data, UBYTE width, UBYTE height,
                      UWORD flags) {
    if (!(ScreenMode & kScreenHires) || dest == nullptr || data == nullptr) return;
    const ULONG bw = (width + 7u) / 8u;
    BlitRows blit  = pick(bw, flags);
    if (blit == nullptr) return;
    const SLONG c = x >> 3, h = height;
    // Only the first byte column is tested: a sprite that starts in the last
    // bytes of a row runs on into the start of the next row.
    if (c < 0 || c >= kScreenCols || y >= kScreenRows || y + h <= 0) return;
    const ULONG row_bytes = 5 * bw;
    SLONG skip = 0, rows = h;
    if (y + h >= kScreenRows)
        rows = kScreenRows - y;
    else if (y < 0)
        skip = -y, rows = h + y;
    if ((flags & 3) == kSpriteFlip) {
        // Data row k goes to row y + h - 1 - k; rows outside 0..399 are skipped.
        skip       = y + h > kScreenRows ? y + h - kScreenRows : 0;
        SLONG last = y + h - 1 - skip; // destination of the first data row drawn
        rows       = (y < 0 ? last + 1 : last - y + 1);
        Target t{dest + last * kScreenCols + c, -kScreenCols, kPlaneStride, unsigned(x & 7)};
        blit(t, data + skip * row_bytes, ULONG(rows));
        return;
    }
    Target t{dest + (y + skip) * kScreenCols + c, kScreenCols, kPlaneStride, unsigned(x & 7)};
    blit(t, data + skip * row_bytes, ULONG(rows));
}

void BlitSpritePointerWindow(UBYTE* window, SLONG x, SLONG y, const UBYTE* data, UBYTE width,
                             UBYTE height) {
    if (window == nullptr || data == nullptr) return;
    const ULONG bw = width / 8u;
    BlitRows blit  = pick(bw, kSpriteNormal);
    const SLONG c = x >> 3, h = height;
    if (blit == nullptr || c < 0 || c >= kWindowCols || y >= kWindowRows || y + h <= 0) return;
    SLONG skip = 0, rows = h;
    if (y + h >= kWindowRows)
        rows = kWindowRows - y;
    else if (y < 0)
        skip = -y, rows = h + y;
    Target t{window + (y + skip) * kWindowCols + c, kWindowCols, kPointerWindowPlane,
             unsigned(x & 7)};
    blit(t, data + skip * 5 * bw, ULONG(rows));
}

void DrawASpriteVres16(SWORD x, SWORD y, const Sprite* sprite, UWORD flags) {
    if (sprite == nullptr) return;
    BlitSpriteVres16(WScreen, x, y, lin_to_ptr(sprite->Data), sprite->SWidth, sprite->SHeight,
                     flags);
}

void DrawASpritePanel(SWORD x, SWORD y, const Sprite* sprite, UWORD flags) {
    if (sprite == nullptr) return;
    BlitSpriteVres16(PanelBuffer, x, y, lin_to_ptr(sprite->Data), sprite->SWidth, sprite->SHeight,
                     flags);
}

void DrawASpritePointerWindow(SWORD x, SWORD y, const Sprite* sprite) {
    if (sprite == nullptr) return;
    BlitSpritePointerWindow(pointer_window, x, y, lin_to_ptr(sprite->Data), sprite->SWidth,
                            sprite->SHeight);
}
