// Shared by the view's modules: drawing the elements of an animation frame.
#pragma once

#include "library/screen.h"
#include "library/sprite.h"
#include "mission/view.h"

enum class FrameTarget { Screen, Panel };

// The element's sprite offset, for an agent's sprites 41..48 replaced by the
// owner's colour variant (1121 + 8 x colour + (number - 41)).
ULONG agent_sprite_offset(const PersonRecord* person, UWORD offset);
// Bounds every walk along a frame's element list: a list longer than the
// element file holds has a cycle.
ULONG element_walk_limit();
// Draws a frame's elements at (x, y); with an agent, in its owner's colours.
void walk_frame(UWORD frame, SWORD x, SWORD y, const PersonRecord* agent, FrameTarget target);
// Draws a frame marking the box from the smallest offsets so far after each
// element (the squad markers).
void draw_marked_frame(UWORD frame, ScreenPoint at);
