// The world map (front-end screen 2): the 50 regions in their owners'
// colours, the information panel of the selected region with its tax, and the
// choice of the region where the next mission is played. The regions are
// painted into the background buffer on entry and when a computer company
// takes one; everything else is drawn into the work screen every frame.
#pragma once

#include "kalv/types.h"

struct LogoPoint {
    UWORD x, y; // 320 x 200 pixels
};
constexpr int kLogoPoints = 21;
extern const LogoPoint logo_points[kLogoPoints];

// The region selected on the map; kept between visits.
extern UBYTE selected_region;
// Set when the briefing turned the chosen mission away (a file of it missing
// or damaged): the world map that follows says so for a few seconds.
extern bool mission_unplayable;

constexpr UBYTE kNoRegionHere     = 50;
constexpr ULONG kRegionMasksBytes = 50 * 2816;
constexpr ULONG kMiniLogosBytes   = 40 * 16 * 16;

// Whether a loaded world-map file has its whole size: the region masks
// (`masks`) or the small logos.
bool world_map_file_whole(bool masks, ULONG length);
// A frame's picture over the restored background, after the clock: the date,
// the blinking regions, the hidden-mode capture (C held), the selected
// region's panel and the marker from the company's logo to its anchor.
void world_map_draw(UBYTE frame, UWORD phase);

// The first region, in index order, whose mask covers logical point (x, y)
// strictly inside its box; kNoRegionHere for none.
UBYTE region_at(SLONG x, SLONG y, const UBYTE* masks);
// The same at the last click position.
UBYTE region_under_click();
// One region's mask in one colour into a 320 x 200 buffer, clipped to it.
void draw_region(int region, UBYTE colour, UBYTE* buffer);
// Every region in its owner's colour into the background buffer.
void draw_all_regions();
// Whether a mission may be played in the region now.
UBYTE region_selectable(int region);
// The regions a mission may start from blink, 4 frames shown and 4 dark.
void blink_selectable_regions(int selected, UBYTE frame);
void draw_region_info(int region);
void draw_tax_panel(int region);
// The chosen tax moves by `step`, held to 0..100.
void adjust_tax(int step, int region);
// A dashed line whose dashes crawl as the phase moves (team selection uses it
// too).
void draw_dashed_line(SLONG x1, SLONG y1, SLONG x2, SLONG y2, UBYTE colour_a, UBYTE colour_b,
                      UWORD phase);
// The mood text id of an unrest.
int mood_text(SWORD unrest);
// The company colour's palette index of the region's owner.
UBYTE owner_colour(int region);
