// The row-coded blitter of the 320 x 200 screens: per row, runs of opaque
// bytes (code 1..127), transparent skips (code -1..-128) and an end code 0.
#include "library/sprite.h"

#include "host/dpmi.h"
#include "library/screen.h"

#include <cstring>

namespace {

constexpr SLONG kWidth = SLONG(kMcgaWidth), kHeight = SLONG(kMcgaHeight);

// Steps over one row of codes; returns where the next row starts.
const UBYTE* skip_row(const UBYTE* p) {
    for (SBYTE n; (n = SBYTE(*p++)) != 0;)
        if (n > 0) p += n;
    return p;
}

const UBYTE* plain_row(UBYTE* out, const UBYTE* p) {
    for (SBYTE n; (n = SBYTE(*p++)) != 0;) {
        if (n < 0) {
            out -= n;
        } else {
            std::memcpy(out, p, size_t(n));
            out += n, p += n;
        }
    }
    return p;
}

// The sprite starts left of the picture: a column counter from x, and only
// what lies at or right of column 0 is stored.
const UBYTE* left_clipped_row(UBYTE* row, SLONG x, const UBYTE* p) {
    SLONG col = x;
    for (SBYTE n; (n = SBYTE(*p++)) != 0;) {
        if (n < 0) {
            col -= n;
            continue;
        }
        for (SBYTE i = 0; i < n; ++i, ++col)
            if (col >= 0) row[col] = p[i];
        p += n;
    }
    return p;
}

// The sprite runs past the right edge: a pixel is stored while columns remain.
const UBYTE* right_clipped_row(UBYTE* out, SLONG left, const UBYTE* p) {
    for (SBYTE n; (n = SBYTE(*p++)) != 0;) {
        if (n < 0) {
            if (left > 0) out -= n;
            left += n;
            continue;
        }
        for (SBYTE i = 0; i < n; ++i)
            if (--left >= 0) *out++ = p[i];
        p += n;
    }
    return p;
}

} // namespace

void BlitSpriteMCGA(UBYTE* dest, SLONG x, SLONG y, const UBYTE* data, UBYTE width, UBYTE height) {
    if (dest == nullptr || data == nullptr) return;
    x >>= 1, y >>= 1;
    const SLONG w = width / 2, h = height / 2;
    SLONG rows = h;
    if (y >= kHeight) return;
    if (y < 0) {
        if (h + y <= 0) return;
        for (SLONG r = 0; r < -y; ++r)
            data = skip_row(data);
        rows = h + y, y = 0;
    } else if (y + h >= kHeight) {
        rows = kHeight - y;
    }
    if (x >= kWidth || (x < 0 && x + w < 0)) return;
    UBYTE* row = dest + y * kWidth;
    for (SLONG r = 0; r < rows; ++r, row += kWidth) {
        if (x < 0)
            data = left_clipped_row(row, x, data);
        else if (x + w >= kWidth)
            data = right_clipped_row(row + x, kWidth - x, data);
        else
            data = plain_row(row + x, data);
    }
}

void DrawASpriteMCGA(SWORD x, SWORD y, const Sprite* sprite) {
    if (sprite == nullptr) return;
    BlitSpriteMCGA(WScreen, x, y, lin_to_ptr(sprite->Data), sprite->SWidth, sprite->SHeight);
}

void DrawASpriteScreenMCGA(SWORD x, SWORD y, const Sprite* sprite) {
    if (sprite == nullptr) return;
    BlitSpriteMCGA(PScreen, x, y, lin_to_ptr(sprite->Data), sprite->SWidth, sprite->SHeight);
}
