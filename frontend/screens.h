// The front-end screen routines, each with its own frame loop, and what the
// screens share with the campaign. Every routine returns the next screen.
#pragma once

#include "frontend/widgets.h"
#include "kalv/types.h"
#include "library/sprite.h"

struct SpriteTable;

UBYTE FN_configure();
UBYTE FN_world_map();
UBYTE FN_load_save();
UBYTE FN_team_select();
UBYTE FN_debrief();
UBYTE FN_brief(char* text, SpriteTable sprites);
// A mission file the briefing turned away is named once while the front end
// runs; each run of the front end starts afresh.
void forget_brief_refusals();
UBYTE FN_research();
UBYTE FN_multiplayer();
// The multiplayer screen's choice, kept between visits: level 1..10 and 2..8 players.
extern UBYTE multi_level;
extern SWORD multi_players;
// The screen's button table (ending with id 14) and one press of its button
// `id`: 14 while the screen goes on, else 12 (ACCEPT) or 13 (MENU).
const ScreenButton* multiplayer_buttons();
UBYTE multiplayer_press(UBYTE id);
// Leaving by the press that ended the screen (12 or 13): the player count to
// the network layer, the closing animation, the level's mission; the next
// screen.
UBYTE multiplayer_leave(UBYTE ending);

// After every mission not dropped with F10: applies its outcome and sets
// front_end_entry to 1.
void show_mission_result();

// The region chosen on the world map (its briefing and outcome).
extern UBYTE current_region;
// Advances the campaign clock by one frame at `ticks_per_day`; 1 when this
// call began a new day (the screens then close a finished research project).
UBYTE tick_campaign_clock(ULONG ticks_per_day);
void print_date();
void close_research();

// The company screen's drawing routines, used by several screens.
// Logo n of `sheet` in corporation colour `colour` at pixel (x, y) of the
// 320 x 200 picture; a logo past the loaded sheet draws nothing.
void draw_logo(UBYTE n, UBYTE colour, SLONG x, SLONG y, SLONG width, SLONG height,
               const UBYTE* sheet);
void draw_rect_outline(SLONG x1, SLONG y1, SLONG x2, SLONG y2, SLONG colour);

// The current mission text (4,000 bytes), loaded before each briefing.
constexpr int kMissionTextSize = 4000;
extern char mission_text[kMissionTextSize];
void load_mission_text(char* buffer, UWORD mission);
