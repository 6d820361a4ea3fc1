// The dirty cells of the view and what they limit: the background copy from
// the ring into the work screen and the present to video memory. A cell that
// a sprite, a marker or the pointer touched is restored and shown for three
// frames, so the picture of the previous frames is wiped out cell by cell
// without copying the whole screen.
#include "library/input.h"
#include "library/pointer.h"
#include "library/screen.h"
#include "mission/view.h"

UBYTE dirty_cells[kViewRows][kViewColumns];
UBYTE full_redraw = 0;

namespace {

constexpr UBYTE kDrawnMark      = 3;
constexpr UBYTE kEverythingMark = 1;
constexpr SWORD kViewLeft       = 128;
constexpr SWORD kPointerHotSpot = 16;
constexpr UWORD kPointerAtRight = 624;

} // namespace

void mark_all_dirty() {
    for (auto& row : dirty_cells)
        for (UBYTE& cell : row)
            cell = kEverythingMark;
    full_redraw = 1;
}

void mark_rect_dirty(SWORD x1, SWORD y1, SWORD x2, SWORD y2) {
    int c1 = (x1 - kViewLeft) / 32, c2 = (x2 - kViewLeft) / 32;
    int r1 = y1 / 16, r2 = y2 / 16;
    if (r2 < 0 || r1 >= kViewRows || c1 >= kViewColumns || c2 < 0) return;
    if (r1 < 0) r1 = 0;
    if (r2 > kViewRows - 1) r2 = kViewRows - 1;
    if (c1 < 0) c1 = 0;
    if (c2 > kViewColumns - 1) c2 = kViewColumns - 1;
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c)
            dirty_cells[r][c] = kDrawnMark;
}

void present_mission_view() {
    const SWORD mx = SWORD(MMouseX), my = SWORD(MMouseY);
    const SWORD w    = CurrentPointer ? CurrentPointer->SWidth : 0;
    const SWORD h    = CurrentPointer ? CurrentPointer->SHeight : 0;
    const SWORD left = SWORD(mx - kPointerHotSpot), top = SWORD(my - kPointerHotSpot);
    mark_rect_dirty(left, top, SWORD(left + w), SWORD(top + h));
    // A pointer at the right end spills into the start of the following rows,
    // where it does not belong.
    if (MMouseX >= kPointerAtRight) {
        SaveLeftEdge(my);
        PlaceMouse();
        RestoreLeftEdge(my);
    } else {
        PlaceMouse();
    }
    if (full_redraw) {
        full_redraw = 0;
        SwapScreens();
    } else {
        ResetVGARegisters();
        for (SLONG r = 0; r < kViewRows; ++r)
            SwapDirtyCells(reinterpret_cast<SBYTE*>(dirty_cells[r]), r);
        SwapPanel();
    }
    RemoveMouse();
}

void draw_map_view() {
    if (full_redraw) {
        // The ring copied unwrapped: up to four rectangles split at its seams.
        // View column v is column v + 4 of the copy, which counts from x 0.
        const SLONG c = CacheOriginCol, r = CacheOriginRow;
        CopyCacheRect(c, r, 4, 0, 16 - c, 25 - r);
        if (c > 0) CopyCacheRect(0, r, 4 + 16 - c, 0, c, 25 - r);
        if (r > 0) CopyCacheRect(c, 0, 4, 25 - r, 16 - c, r);
        if (c > 0 && r > 0) CopyCacheRect(0, 0, 4 + 16 - c, 25 - r, c, r);
        return;
    }
    for (SLONG r = 0; r < kViewRows; ++r)
        for (SLONG c = 0; c < kViewColumns; ++c)
            if (dirty_cells[r][c] != 0) CopyCacheCell(c, r);
}
