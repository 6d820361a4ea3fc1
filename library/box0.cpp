// Filled boxes: clipped spans down the rows in hi-res, whole bytes at half
// resolution in MCGA.
#include "library/draw.h"
#include "library/planar_write.h"

#include <cstring>

namespace {

void mcga_box(UBYTE* buffer, SLONG x, SLONG y, SLONG w, SLONG h, SLONG colour) {
    // The clipped values only decide whether anything is drawn; the box itself
    // is written unclipped (callers keep it on the screen). Bytes outside the
    // 320 x 200 picture are never written.
    SLONG start = (y / 2) * SLONG(kMcgaWidth) + x / 2;
    for (SLONG r = 0; r < h / 2; ++r) {
        SLONG a = start + r * SLONG(kMcgaWidth), e = a + w / 2;
        if (a < 0) a = 0;
        if (e > SLONG(kMcgaSize)) e = SLONG(kMcgaSize);
        if (a < e) std::memset(buffer + a, int(colour), size_t(e - a));
    }
}

void box(UBYTE* buffer, SLONG x, SLONG y, SLONG w, SLONG h, SLONG colour) {
    if (w == 0 || h == 0 || buffer == nullptr) return;
    if (w < 0) x += w, w = -w;
    if (h < 0) y += h, h = -h;
    if (!(ScreenMode & kScreenHires)) x &= ~1, y &= ~1, w &= ~1, h &= ~1;
    SLONG a = x, e = x + w, top = y, bottom = y + h;
    if (a >= GraphicsWindowWidth || e < 0 || top >= GraphicsWindowHeight || bottom < 0) return;
    if (a < 0) a = 0;
    if (top < 0) top = 0;
    if (e > GraphicsWindowWidth) e = GraphicsWindowWidth;
    if (bottom > GraphicsWindowHeight) bottom = GraphicsWindowHeight;
    if (a >= e || top >= bottom) return;
    if (ScreenMode & kScreenHires) {
        if (colour < 0 || colour > 15) return;
        UBYTE* row = buffer + (GraphicsWindowTop + top) * SLONG(kRowBytes);
        write_span(row, GraphicsWindowLeft + a, GraphicsWindowLeft + e, ULONG(bottom - top),
                   kColumnWriters[colour]);
    } else if (ScreenMode & kScreenMcga) {
        mcga_box(buffer, x, y, w, h, colour);
    }
}

} // namespace

void DrawBox(SLONG x, SLONG y, SLONG w, SLONG h, SLONG colour) {
    box(WScreen, x, y, w, h, colour);
}
void DrawBoxPanel(SLONG x, SLONG y, SLONG w, SLONG h, SLONG colour) {
    box(PanelBuffer, x, y, w, h, colour);
}
