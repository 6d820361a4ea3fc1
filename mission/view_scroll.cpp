// The view's place on the map and its scrolling. The tile-cache ring holds
// the rendered view; a scroll step moves the ring's origin instead of the
// pixels and paints only the exposed ring row, column, or both.
#include "mission/view.h"

#include "frontend/handover.h"
#include "library/input.h"
#include "library/screen.h"
#include "library/tile_cache.h"

// Turns the pointer's position and the arrow keys into a direction, fits it to the mission's
// bounds and moves the view by it. A direction is a set of bits, 1 left, 2 right, 4 up and 8 down,
// so 5, 6, 9 and 10 are the diagonals. set_view has to come first, because it paints the whole
// ring that the steps afterwards only patch at the edges. The position and the ring's origin
// change together, since draw_map_view unwraps the ring from that origin. One unit of view_x or
// view_y is 128 units of a thing's x or y.
SWORD view_x = 0, view_y = 0;

namespace {

constexpr UBYTE kKeyUp = 0x48, kKeyLeft = 0x4B, kKeyDown = 0x50, kKeyRight = 0x4D;
constexpr SWORD kEdgeRight = 638, kEdgeBottom = 398;

struct Bounds {
    SWORD min_x, min_y, max_x, max_y;
};

Bounds view_bounds() {
    const UWORD* b = mission_state.view_bounds;
    return {SWORD(b[0]), SWORD(b[1]), SWORD(b[2]), SWORD(b[3])};
}

// Adding size first keeps the remainder from going negative: from 0 by -1 in a ring of 16 gives
// 15.
SLONG ring_step(SLONG value, SLONG by, SLONG size) {
    return (value + by + size) % size;
}

// The exposed row at the view's bottom or top, the exposed column at its
// right or left; (vx, vy) is the new view position.
void paint_bottom_row(SLONG vx, SLONG vy, SLONG col, SLONG row) {
    DrawCacheRow(SWORD(vx + 24), SWORD(vy + 24), kRingCols, col, row);
}
void paint_top_row(SLONG vx, SLONG vy, SLONG col, SLONG row) {
    DrawCacheRow(SWORD(vx), SWORD(vy), kRingCols, col, row);
}
void paint_right_column(SLONG vx, SLONG vy, SLONG col, SLONG row) {
    // One column to the right is x + 1, y - 1, so the last of the 16 columns starts at (vx + 15,
    // vy - 15).
    DrawCacheColumn(SWORD(vx + 15), SWORD(vy - 15), kRingRows, col, row);
}
void paint_left_column(SLONG vx, SLONG vy, SLONG col, SLONG row) {
    DrawCacheColumn(SWORD(vx), SWORD(vy), kRingRows, col, row);
}

// A straight step that its bounds block turns into the diagonal step along
// the edge; 0 when nothing moves.
UWORD allowed_direction(UWORD direction, SWORD vx, SWORD vy, const Bounds& b) {
    switch (direction) {
    case 8:
        if (vx < b.max_x && vy < b.max_y) return 8;
        // With max_x 100 and the view at (100, 60), down becomes 9 and leads to (100, 62). With
        // both coordinates at their maximum it is 9 too, which diagonal_allowed then refuses.
        return vx >= b.max_x ? 9 : 10;
    case 4:
        if (vx > b.min_x && vy > b.min_y) return 4;
        return vx <= b.min_x ? 6 : 5;
    case 2:
        if (vx < b.max_x && vy > b.min_y) return 2;
        return vx >= b.max_x ? 6 : 10;
    case 1:
        if (vx > b.min_x && vy < b.max_y) return 1;
        return vx <= b.min_x ? 9 : 5;
    default: return direction;
    }
}

// A diagonal step moves one coordinate by 2; one that would carry it past its
// bound stops there (does nothing), so the view never leaves its bounds.
bool diagonal_allowed(UWORD direction, SWORD vx, SWORD vy, const Bounds& b) {
    switch (direction) {
    case 5: return vx - 2 >= b.min_x;
    case 6: return vy - 2 >= b.min_y;
    case 9: return vy + 2 <= b.max_y;
    case 10: return vx + 2 <= b.max_x;
    // Straight steps were already tested against both bounds by allowed_direction.
    default: return true;
    }
}

void step(UWORD direction, SWORD vx, SWORD vy) {
    // Moving down or right, the ring line that was the origin becomes the far edge, so the old
    // origin is the one to repaint; moving up or left it is the new origin.
    const SLONG old_col = CacheOriginCol, old_row = CacheOriginRow;
    SLONG nx = vx, ny = vy, col = old_col, row = old_row;
    switch (direction) {
    case 8: nx += 1, ny += 1, row = ring_step(row, 1, kRingRows); break;
    case 4: nx -= 1, ny -= 1, row = ring_step(row, -1, kRingRows); break;
    case 2: nx += 1, ny -= 1, col = ring_step(col, 1, kRingCols); break;
    case 1: nx -= 1, ny += 1, col = ring_step(col, -1, kRingCols); break;
    case 5:
        nx -= 2, row = ring_step(row, -1, kRingRows), col = ring_step(col, -1, kRingCols);
        break;
    case 6: ny -= 2, row = ring_step(row, -1, kRingRows), col = ring_step(col, 1, kRingCols); break;
    case 9: ny += 2, row = ring_step(row, 1, kRingRows), col = ring_step(col, -1, kRingCols); break;
    case 10: nx += 2, row = ring_step(row, 1, kRingRows), col = ring_step(col, 1, kRingCols); break;
    default: return;
    }
    view_x         = SWORD(nx);
    view_y         = SWORD(ny);
    CacheOriginCol = col;
    CacheOriginRow = row;
    switch (direction) {
    case 8: paint_bottom_row(nx, ny, col, old_row); break;
    case 4: paint_top_row(nx, ny, col, row); break;
    case 2: paint_right_column(nx, ny, old_col, row); break;
    case 1: paint_left_column(nx, ny, col, row); break;
    case 5:
        // The exposed column and row share a corner cell, which is painted twice with the same
        // tile.
        paint_left_column(nx, ny, col, row);
        paint_top_row(nx, ny, col, row);
        break;
    case 6:
        paint_top_row(nx, ny, col, row);
        paint_right_column(nx, ny, old_col, row);
        break;
    case 9:
        paint_bottom_row(nx, ny, col, old_row);
        paint_left_column(nx, ny, col, row);
        break;
    case 10:
        paint_bottom_row(nx, ny, col, old_row);
        paint_right_column(nx, ny, old_col, row);
        break;
    default: break;
    }
}

} // namespace

void set_view(SWORD x, SWORD y) {
    CacheOriginCol = 0;
    CacheOriginRow = 0;
    const Bounds b = view_bounds();
    x              = x < b.max_x ? x : b.max_x;
    y              = y < b.max_y ? y : b.max_y;
    // The minimum is applied last, so it wins if the bounds cross.
    x              = x > b.min_x ? x : b.min_x;
    y              = y > b.min_y ? y : b.min_y;
    // Both start even, and steps change both by 1 or one by 2, so x and y stay equally odd or
    // even.
    view_x         = SWORD(x & 0xFE);
    view_y         = SWORD(y & 0xFE);
    for (SLONG r = 0; r < kRingRows; ++r)
        DrawCacheRow(SWORD(view_x + r), SWORD(view_y + r), kRingCols, 0, r);
    mark_all_dirty();
}

void scroll_view(UWORD direction) {
    const Bounds b = view_bounds();
    const SWORD vx = view_x, vy = view_y;
    const UWORD move = allowed_direction(direction, vx, vy, b);
    if (diagonal_allowed(move, vx, vy, b)) step(move, vx, vy);
    // A step shifts the whole picture on the screen, so dirty cells alone would not do.
    mark_all_dirty();
}

void scroll_by_pointer(SWORD x, SWORD y) {
    // Keys override the pointer by faking an edge position; with opposite keys held, down and
    // right win.
    if (KeyOn[kKeyUp]) y = 0;
    if (KeyOn[kKeyLeft]) x = 0;
    if (KeyOn[kKeyDown]) y = kEdgeBottom;
    if (KeyOn[kKeyRight]) x = kEdgeRight;
    UWORD direction = 0;
    if (x == 0)
        direction = y == 0 ? 5 : y == kEdgeBottom ? 9 : 1;
    else if (x == kEdgeRight)
        direction = y == 0 ? 6 : y == kEdgeBottom ? 10 : 2;
    else if (y == 0)
        direction = 4;
    else if (y == kEdgeBottom)
        direction = 8;
    if (direction != 0) scroll_view(direction);
}

void centre_view_on_squad(int player) {
    if (player < 0 || player >= kCorporations) return;
    const int first = players[player].first_person;
    for (int i = 0; i < 4 && first + i < kPeopleCount; ++i) {
        const PersonRecord& p = mission_state.people[first + i];
        if (!(p.person_flags & kPersonSquad)) continue;
        // This puts the person at screen (384, 208), the middle of the view, before clamping and
        // rounding; taking z from both coordinates cancels the height.
        set_view(SWORD((p.x - 2560 - p.z) >> 7), SWORD((p.y - 512 - p.z) >> 7));
        return;
    }
    const Bounds b = view_bounds();
    set_view(b.min_x, b.min_y);
}
