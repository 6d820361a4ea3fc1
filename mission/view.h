// The hi-res mission view: the isometric map beside the side panel (x 128..639,
// y 0..399, 16 x 25 cells of 32 x 16 pixels). Its position on the map and its
// scrolling, the tile-cache ring that holds the rendered map, the dirty cells
// that limit what is copied each frame, the per-frame present; then the things
// drawn over the background in depth order, the squad's number markers and
// the things under the pointer; and the choice of each person's animation.
//
// Frame order (the game loop): present_mission_view, scroll_by_pointer twice,
// draw_map_view, draw_things, the panel (draw_agent_markers first),
// pick_map_point.
#pragma once

#include "library/sprite.h"
#include "mission/state.h"

constexpr int kViewColumns = 16;
constexpr int kViewRows    = 25;

// ---- Position, ring and present -------------------------------------------

// The view origin: the half-cell map position of view cell (0, 0). Their sum
// is always even.
extern SWORD view_x, view_y;
// Per view cell, row-major: the presents that still have to copy it (3 after
// something was drawn into it, 1 after everything was marked, 0 clean).
extern UBYTE dirty_cells[kViewRows][kViewColumns];
// Set when everything was marked: the next compose copies the whole ring and
// the next present the whole screen.
extern UBYTE full_redraw;

void mark_all_dirty();
// Screen coordinates; marks (3) every view cell the rectangle touches.
void mark_rect_dirty(SWORD x1, SWORD y1, SWORD x2, SWORD y2);
// Shows the picture composed in the previous frame, with the pointer.
void present_mission_view();
// Copies the background from the ring into the work screen: all of it after a
// full mark, else the dirty cells.
void draw_map_view();
// Places the view (within the mission's view bounds, made even) and repaints
// the whole ring.
void set_view(SWORD x, SWORD y);
// One scroll step from the pointer on the screen's edges and the arrow keys.
void scroll_by_pointer(SWORD x, SWORD y);
// One scroll step: 1 left, 2 right, 4 up, 8 down, 5 up-left, 6 up-right,
// 9 down-left, 10 down-right.
void scroll_view(UWORD direction);
// The view's part of the mission screen set-up: centred on the player's first
// squad agent (the first of its persons first..first + 3 in the squad).
void centre_view_on_squad(int player);

// ---- Things ----------------------------------------------------------------

struct DrawEntry {
    Thing* thing; // null ends the list
    SWORD x, y;   // screen position
    SLONG depth;  // x + y; smaller is farther
};
constexpr int kDrawListSize = 400;
constexpr int kDrawListMax  = 391;
extern DrawEntry draw_list[kDrawListSize];

// The cell runs of the collection, {cell step, count} pairs ended by -1; the
// first step is from the view's base cell (view_x >> 1, view_y >> 1).
constexpr int kViewWalkRuns = 40;
extern const SWORD view_walk[2 * kViewWalkRuns + 1];

// Rebuilt by every draw_things: the nearest person, vehicle and item whose
// box is under the pointer, and the nearest of the three (0 = none).
extern UWORD thing_under_pointer, person_under_pointer, vehicle_under_pointer, item_under_pointer;
// The current frame of the number marker of squad slots 0..3 (0 = not
// started); kept for the whole mission.
extern UWORD marker_frames[4];

struct ScreenPoint {
    SWORD x, y;
};
// Where a thing at (x, y, z) is drawn: a thing at view cell (0, 0)'s position
// and height 128 is drawn at the view's top-left corner (128, 0).
ScreenPoint thing_screen_position(SWORD x, SWORD y, SWORD z);

// Draws every visible thing far to near, each followed by the scenery in
// front of it; marks what it drew and notes the things under the pointer.
void draw_things();
// The number markers over the squad of a player: persons first..first + 3,
// the selected slot's marker animated.
void draw_agent_markers(UWORD first_person, UWORD selected_slot);
// A frame's elements into the work screen at (x, y); no sound, no marks.
void draw_frame(UWORD frame, SWORD x, SWORD y);
// A frame into the panel buffer, with its sound.
void draw_panel_frame(UWORD frame, SWORD x, SWORD y);
// As draw_frame, with the owner's colour variants of sprites 41..48.
void draw_agent_frame(const PersonRecord* person, UWORD frame, SWORD x, SWORD y);

// The sprite of an element (a byte offset into the mission sprite table), or
// null when it is 0 or names no entry of the loaded table.
const Sprite* mission_sprite_at(ULONG offset);

// ---- Animation selection -----------------------------------------------------

// Brings a person's animation in line with its state, body, facing and the
// weapon kind in its hand; the running frame continues when the animation
// stays the same.
void set_person_anim(PersonRecord* person);
// The animation that rule would choose, or kNoAnim for a state without a rule.
UWORD person_anim_for(const PersonRecord* person);
