// Lines: vertical and horizontal spans straight into the planes, and the
// general line through DrawPixel.
#include "library/draw.h"
#include "library/planar_write.h"

// Pixel ranges become byte masks here. The four public span functions clip to the graphics window
// through vline or hline, add the window origin, and hand a colour-specific writer to the planes,
// hline going through write_span. A span runs from a up to but not including e and must hold at
// least one pixel. With a = 5 and e = 30 the first byte gets pixels 5 to 7, n is 22, the loop
// fills bytes 1 and 2, and the remaining 6 pixels go into byte 3. DrawLine shares none of this and
// plots point by point.
void write_span(UBYTE* row, SLONG a, SLONG e, ULONG rows, ColumnWrite write) {
    UBYTE* first = row + (a >> 3);
    if ((a & ~7) == (e & ~7)) {
        write(first, UBYTE(kLeftMask[a & 7] & kRightMask[e & 7]), rows);
        return;
    }
    write(first, kLeftMask[a & 7], rows);
    UBYTE* unit = first + 1;
    SLONG n     = e - ((a & ~7) + 8);
    while (n > 16) {
        write(unit, 0xFF, rows);
        write(unit + 1, 0xFF, rows);
        unit += 2;
        n -= 16;
    }
    // The last unit: its n leftmost pixels (a byte with no pixel is left alone).
    auto leftmost = [](SLONG k) { return k >= 8 ? UBYTE(0xFF) : kRightMask[k]; };
    if (n > 0) write(unit, leftmost(n), rows);
    if (n > 8) write(unit + 1, leftmost(n - 8), rows);
}

namespace {

// The range test also protects the lookup in kColumnWriters, which both callers index with the
// colour.
bool hires_colour(SLONG colour) {
    return (ScreenMode & kScreenHires) && colour >= 0 && colour < 16;
}

void vline(UBYTE* buffer, SLONG y1, SLONG y2, SLONG x, SLONG colour) {
    if (!hires_colour(colour) || buffer == nullptr) return;
    // The inclusive y2 becomes an exclusive end. Ends are not swapped, so a span given bottom to
    // top draws nothing.
    SLONG start = y1, end = y2 + 1;
    if (x < 0 || x >= GraphicsWindowWidth || start >= GraphicsWindowHeight || end < 0) return;
    if (start < 0) start = 0;
    if (end > GraphicsWindowHeight) end = GraphicsWindowHeight;
    if (start >= end) return;
    // Clipping is done in window coordinates, so the window origin is added only afterwards. At bx
    // = 13 the pixel is in byte 1 with mask 0x80 >> 5 = 0x04.
    SLONG bx    = GraphicsWindowLeft + x;
    UBYTE* byte = buffer + (GraphicsWindowTop + start) * SLONG(kRowBytes) + (bx >> 3);
    kColumnWriters[colour](byte, UBYTE(0x80 >> (bx & 7)), ULONG(end - start));
}

void hline(UBYTE* buffer, SLONG x1, SLONG x2, SLONG y, SLONG colour) {
    if (!hires_colour(colour) || buffer == nullptr) return;
    SLONG a = x1, e = x2 + 1;
    if (a >= GraphicsWindowWidth || e < 0 || y < 0 || y >= GraphicsWindowHeight) return;
    if (a < 0) a = 0;
    if (e > GraphicsWindowWidth) e = GraphicsWindowWidth;
    // An x2 of -1 passes the first test with e = 0 and is caught here, so write_span never gets an
    // empty span.
    if (a >= e) return;
    UBYTE* row = buffer + (GraphicsWindowTop + y) * SLONG(kRowBytes);
    write_span(row, GraphicsWindowLeft + a, GraphicsWindowLeft + e, 1, kColumnWriters[colour]);
}

} // namespace

void DrawVLine(SLONG y1, SLONG y2, SLONG x, SLONG colour) {
    vline(WScreen, y1, y2, x, colour);
}
void DrawVLinePanel(SLONG y1, SLONG y2, SLONG x, SLONG colour) {
    vline(PanelBuffer, y1, y2, x, colour);
}
void DrawHLine(SLONG x1, SLONG x2, SLONG y, SLONG colour) {
    hline(WScreen, x1, x2, y, colour);
}
void DrawHLinePanel(SLONG x1, SLONG x2, SLONG y, SLONG colour) {
    hline(PanelBuffer, x1, x2, y, colour);
}

// Bresenham with a step of 2 in the half-resolution modes, so that one point
// falls on each screen pixel; the last point may lie one unit past the end.
void DrawLine(SLONG x1, SLONG y1, SLONG x2, SLONG y2, SLONG colour) {
    const SLONG step = (ScreenMode & kScreenHires) ? 1 : 2;
    SLONG dx         = x2 > x1 ? x2 - x1 : x1 - x2;
    SLONG dy         = y2 > y1 ? y2 - y1 : y1 - y2;
    if (dx >= dy) {
        SLONG x = x1, y = y1, ex = x2, ey = y2;
        // Both ends are swapped together, so x always rises and only y needs a signed step.
        if (x1 > x2) x = x2, y = y2, ex = x1, ey = y1;
        SLONG ystep = y > ey ? -step : step;
        // From (0,0) to (4,2) at step 1, err starts at 0 and the points are (1,1), (2,1), (3,2),
        // (4,2); a tie moves y.
        SLONG err   = 2 * dy - dx;
        DrawPixel(x, y, colour);
        while (x < ex) {
            x += step;
            if (err < 0) {
                err += 2 * dy;
            } else {
                y += ystep;
                err += 2 * (dy - dx);
            }
            DrawPixel(x, y, colour);
        }
    } else {
        SLONG x = x1, y = y1, ex = x2, ey = y2;
        if (y1 > y2) x = x2, y = y2, ex = x1, ey = y1;
        SLONG xstep = x > ex ? -step : step;
        SLONG err   = 2 * dx - dy;
        DrawPixel(x, y, colour);
        while (y < ey) {
            y += step;
            if (err < 0) {
                err += 2 * dx;
            } else {
                x += xstep;
                err += 2 * (dx - dy);
            }
            DrawPixel(x, y, colour);
        }
    }
}
