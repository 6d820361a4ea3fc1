// The graphics window, single pixels, circle outlines and the small filled
// discs of the scanner.
#include "library/draw.h"
#include "library/planar_write.h"

SLONG GraphicsWindowLeft   = 0;
SLONG GraphicsWindowTop    = 0;
SLONG GraphicsWindowWidth  = 640;
SLONG GraphicsWindowHeight = 400;

void SetGraphicsWindow(SLONG left, SLONG top, SLONG width, SLONG height) {
    GraphicsWindowLeft   = left;
    GraphicsWindowTop    = top;
    GraphicsWindowWidth  = width;
    GraphicsWindowHeight = height;
}

void DrawPixel(SLONG x, SLONG y, SLONG colour) {
    if (WScreen == nullptr) return;
    if (x < 0 || x >= GraphicsWindowWidth || y < 0 || y >= GraphicsWindowHeight) return;
    if (ScreenMode & kScreenHires) {
        // The colour indexes the table of 16 writers, so others must be turned away first.
        if (colour < 0 || colour > 15) return;
        SLONG bx = GraphicsWindowLeft + x;
        // With the window at 0, x = 10 falls in byte 1 with mask 0x20, the third pixel from the
        // left.
        kColumnWriters[colour](WScreen + (GraphicsWindowTop + y) * SLONG(kRowBytes) + (bx >> 3),
                               UBYTE(0x80 >> (bx & 7)), 1);
    } else if (ScreenMode & kScreenMcga) {
        // Coordinates are halved, so a 2 x 2 square shares one pixel: (10, 6) and (11, 7) both
        // land in column 5 of row 3.
        SLONG at = (y / 2) * SLONG(kMcgaWidth) + x / 2;
        if (at >= 0 && at < SLONG(kMcgaSize)) WScreen[at] = UBYTE(colour);
    }
}

namespace {
// Mirrors one computed point into all eight octants, so DrawCircle only has to walk from a = 0 to
// the diagonal.
void plot8(SLONG cx, SLONG cy, SLONG a, SLONG b, SLONG colour) {
    DrawPixel(cx + a, cy + b, colour);
    DrawPixel(cx - a, cy + b, colour);
    DrawPixel(cx + a, cy - b, colour);
    DrawPixel(cx - a, cy - b, colour);
    DrawPixel(cx + b, cy + a, colour);
    DrawPixel(cx - b, cy + a, colour);
    DrawPixel(cx + b, cy - a, colour);
    DrawPixel(cx - b, cy - a, colour);
}

// Half-widths of the disc rows by distance from the centre row, sizes 2..8.
constexpr SBYTE kDiscHalfWidth[7][8] = {
    {1, 0},
    {2, 2, 1},
    {3, 3, 2, 1},
    {4, 4, 3, 3, 1},
    {5, 5, 5, 4, 4, 2},
    {6, 6, 6, 5, 5, 4, 2},
    {7, 7, 7, 6, 6, 5, 4, 2},
};
} // namespace

// Midpoint circle; the decision value is 16 bits as it always was.
void DrawCircle(SLONG cx, SLONG cy, SLONG r, SLONG colour) {
    // Outside hi-res, neighbouring coordinates share a pixel, so the walk goes by twos.
    const SLONG step = (ScreenMode & kScreenHires) ? 1 : 2;
    SLONG a = 0, b = r;
    SWORD d = SWORD(3 - 2 * r);
    while (a < b) {
        plot8(cx, cy, a, b, colour);
        // A negative d keeps b; otherwise b moves inwards. In hi-res r = 5 starts with d = -7 and
        // plots (0,5), (1,5), (2,5) and (3,4).
        if (d < 0) {
            d = SWORD(d + 4 * a + 6);
        } else {
            d = SWORD(d + 4 * (a - b) + 10);
            b -= step;
        }
        a += step;
    }
    // The walk can step over the diagonal; its point is drawn only when a and b meet exactly.
    if (a == b) plot8(cx, cy, a, b, colour);
}

// Sizes are clamped to the table's 2 to 8, giving 2 * size - 1 rows. Size 2 has three rows with
// half-widths 0, 1 and 0.
void DrawDisc(SLONG x, SLONG y, SLONG size, SLONG colour) {
    if (size < 2) size = 2;
    if (size > 8) size = 8;
    for (SLONG dy = -(size - 1); dy <= size - 1; ++dy) {
        SLONG k = kDiscHalfWidth[size - 2][dy < 0 ? -dy : dy];
        DrawHLine(x - k, x + k, y + dy, colour);
    }
}
