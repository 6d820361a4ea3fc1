// The fixed 8 x 12 font of the message lines: whole four-plane glyphs copied
// opaque and byte-aligned into the work screen, unclipped.
#include "library/font.h"

#include "library/screen.h"

UBYTE* ReqFont     = nullptr;
UBYTE* ReqFont_end = nullptr;

namespace {

constexpr ULONG kGlyphRows = 12, kGlyphRead = 48; // the last 16 bytes are not read
constexpr ULONG kLineBreak = 8 * kRowBytes;       // a new line is 8 rows down

// A glyph is never read past the loaded file, and nothing is written past the
// work block; within it the text is not clipped.
void put_glyph(ULONG pen, const UBYTE* glyph) {
    for (ULONG r = 0; r < kGlyphRows; ++r)
        for (ULONG p = 0; p < 4; ++p) {
            ULONG at = pen + r * kRowBytes + p * kPlaneStride;
            if (at < kWorkBlockSize) WScreen[at] = glyph[4 * r + p];
        }
}

} // namespace

void DrawFixedText(const char* text, UWORD x, UWORD y, UWORD variant, UWORD count) {
    if (!(ScreenMode & kScreenHires) || WScreen == nullptr || ReqFont == nullptr || !text) return;
    const ULONG base = ULONG(variant) * kFixedFontVariant;
    const ULONG size = ReqFont_end ? ULONG(ReqFont_end - ReqFont) : ~0u;
    ULONG line = ULONG(y) * kRowBytes + x / 8u, pen = line;
    for (const UBYTE* s = reinterpret_cast<const UBYTE*>(text); *s != 0; ++s) {
        UBYTE c = *s;
        if (c == 13) {
            line += kLineBreak;
            pen = line;
        } else {
            if (c >= 32 && c <= 191) {
                ULONG glyph = base + (c - 32u) * kFixedGlyphBytes;
                if (glyph + kGlyphRead <= size) put_glyph(pen, ReqFont + glyph);
            }
            ++pen;
        }
        if (--count == 0) break;
    }
}
