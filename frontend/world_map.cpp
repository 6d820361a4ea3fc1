// The world map's frame loop: the clock runs, the day's captures are painted,
// the selected region's panel and marker drawn; clicks select regions, set
// taxes and start a mission. The screen's files are loaded on entry and freed
// on every way out.
#include "frontend/world_map.h"

#include "frontend/campaign.h"
#include "frontend/campaign_clock.h"
#include "frontend/front_end.h"
#include "frontend/front_end_edition.h"
#include "frontend/load_tables.h"
#include "frontend/screens.h"
#include "frontend/widgets.h"
#include "library/draw.h"
#include "library/files.h"
#include "library/input.h"
#include "library/pointer.h"
#include "library/screen.h"
#include "library/utils.h"

#include <cstdio>

// Runs the campaign map from loading its files to the id of the next screen. FN_world_map() paints
// every region once, then each frame restores the work screen, advances the clock, draws the
// changing parts, presents the frame and handles input. selected_region ties the steps together:
// clicks set it, and the panel, marker, taxes and mission start read it. It outlives the screen,
// so a later visit opens on the same region. Leaving for a mission copies it to current_region and
// sets mission_number.
UBYTE current_region    = 0;
UBYTE selected_region   = 0;
// Read and cleared on entry to the map, so one refusal shows its notice on one visit only.
bool mission_unplayable = false;

// Top left corners of the logo in 320 x 200 pixels; draw_marker() doubles them for logical
// coordinates.
const LogoPoint logo_points[kLogoPoints] = {
    {7, 6},    {7, 30},    {7, 64},    {31, 90},   {45, 129},  {108, 133}, {75, 62},
    {104, 83}, {122, 105}, {143, 126}, {113, 39},  {122, 47},  {145, 12},  {177, 6},
    {211, 93}, {207, 125}, {236, 99},  {230, 127}, {299, 130}, {283, 67},  {293, 35},
};

namespace {

constexpr UBYTE kKeyF10 = 0x44;

constexpr UBYTE kKeyEsc = 0x01, kKeyEnter = 0x1C, kKeyC = 0x2E;
constexpr UBYTE kMarkerA = 88, kMarkerB = 252;
constexpr int kLogoSide = 16;

struct Box {
    SLONG x1, y1, x2, y2; // inclusive
    bool holds(SLONG x, SLONG y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};
constexpr Box kTaxMinus = {375, 345, 383, 357}, kTaxPlus = {437, 345, 445, 357};
// Inclusive bounds that cover the same points as the strict test on kAcceptButton and kMenuButton:
// 17 to 145 here is strictly between 16 and 146 there.
constexpr Box kBrief = {17, 347, 145, 371}, kMenu = {501, 347, 627, 371};
// Our own words (the text table has none for it), for a mission whose files
// the briefing turned away; the file and the reason go to standard output.
constexpr const char* kUnplayableText = "THIS MISSION CANNOT BE PLAYED";
constexpr ULONG kUnplayableShown      = 4 * kTickHz;
// On the map, above the band that names the region.
constexpr SLONG kUnplayableY = 276;

// The files must be whole: 50 masks and 40 logos.
void load_world_map_files() {
    LoadAllData(world_map_files);
    // The list ends at the entry with a null Start. The entry that fills region_masks is held to
    // the masks' length and any other to the logos' length; the first mismatch frees the files and
    // ends the program.
    for (const LoadFiles* e = world_map_files; e->Start != nullptr; ++e) {
        if (world_map_file_whole(e->Start == &region_masks, e->SLength)) continue;
        std::printf("%s is damaged: %u bytes, not %u\n", e->FName, unsigned(e->SLength),
                    unsigned(e->Start == &region_masks ? kRegionMasksBytes : kMiniLogosBytes));
        FreeAllData(world_map_files);
        FatalExit(1);
    }
}

bool taxable(int region) {
    return regions[region].owner == local_player && regions[region].unrest != kRevolt;
}

// Paints into the background buffer, so a capture needs drawing only once. Each slot is then
// emptied, which keeps the region from being painted again on the next day.
void paint_captures() {
    for (UBYTE& c : captured_regions) {
        if (c < kRegionCount) draw_region(c, owner_colour(c), TileCache);
        c = kNoRegion;
    }
}

void draw_marker(UWORD phase) {
    const RegionInfo& info = region_info[selected_region];
    // The remainder keeps any stored point number inside the table.
    const LogoPoint p      = logo_points[info.logo_point % kLogoPoints];
    const SLONG px = p.x, py = p.y;
    // The dashes run from the logo's centre to the region's anchor. For the point (7, 6) they
    // start at (30, 28) and the frame spans (12, 10) to (46, 44). Mask and anchor offsets are
    // added undoubled, as they are already in logical units.
    draw_dashed_line((px + 8) * 2, (py + 8) * 2, info.mask_x + info.anchor_x,
                     info.mask_y + info.anchor_y, kMarkerA, kMarkerB, phase);
    draw_rect_outline((px - 1) * 2, (py - 1) * 2, (px + 16) * 2, (py + 16) * 2, kMarkerB);
    const PlayerRecord& rec = players[local_player];
    draw_logo(rec.logo, rec.colour, px, py, kLogoSide, kLogoSide, mini_logos);
}

// The two boxes do not overlap, so one click changes the tax at most once. The caller chooses the
// step: 1 for the left button, 10 for the right.
void tax_click(SLONG x, SLONG y, int step) {
    if (!taxable(selected_region)) return;
    if (kTaxMinus.holds(x, y)) adjust_tax(-step, selected_region);
    if (kTaxPlus.holds(x, y)) adjust_tax(step, selected_region);
}

void say_unplayable() {
    const SpriteTable sprites = front_sprite_table();
    const SLONG width         = line_width(kUnplayableText, sprites, kFontMediumLit, kFrontSpacing);
    const SLONG x             = (640 - width) / 2;
    // Leaves a margin of 6 around the text: a width of 200 puts the text at x 220 and the box at
    // 214, 212 wide.
    DrawBox(x - 6, kUnplayableY - 6, width + 12, 26, 0); // readable over any region's colour
    print_text(kUnplayableText, x, kUnplayableY, 16, kFontMediumLit, sprites, kFrontSpacing, 0, 0,
               kToWorkScreen);
}

UBYTE leave_for_mission() {
    current_region = selected_region;
    mission_number = region_info[selected_region].mission;
    FreeAllData(world_map_files);
    return SCREEN_BRIEF;
}

} // namespace

// The length must match exactly; a longer file is refused just like a shorter one.
bool world_map_file_whole(bool masks, ULONG length) {
    return length == (masks ? kRegionMasksBytes : kMiniLogosBytes);
}

void world_map_draw(UBYTE frame, UWORD phase) {
    // Must come first, since the number indexes the region tables in the steps below.
    if (selected_region >= kRegionCount) selected_region = 0;
    print_date();
    blink_selectable_regions(selected_region, frame);
    // The key is not cleared, so holding it repeats this every frame. It runs before the panel is
    // drawn, so the panel reads the new owner in the same frame.
    if (debug_keys_cheat && KeyOn[kKeyC]) {
        regions[selected_region].owner = UBYTE(local_player);
        draw_all_regions();
    }
    draw_region_info(selected_region);
    draw_marker(phase);
}

UBYTE FN_world_map() {
    network_game = 0;
    front_end_edition.world_map_entered(); // team selection may have swapped the campaign away
    if (selected_region >= kRegionCount) selected_region = 0;
    // Drops clicks left from the previous screen, which would otherwise select a region or press a
    // button here.
    LeftButton  = 0;
    RightButton = 0;
    MouseSwap   = 1;
    load_world_map_files();
    // The loop paints only new captures, so the whole map has to be laid down before it starts.
    draw_all_regions();
    MouseSwap                  = 0;
    UBYTE frame                = 0;
    UWORD phase                = 0;
    // An end of 0 means no notice, since the unsigned tick count is never below 0. The flag must
    // be read here before the next line clears it.
    const ULONG unplayable_end = mission_unplayable ? game_ticks + kUnplayableShown : 0;
    mission_unplayable         = false;
    for (;;) {
        restore_work_screen();
        draw_menu_button();
        ++frame;
        // Counts down and wraps from 0 to 65535; it serves only as the phase of the marker's
        // dashes.
        --phase;
        // Research is closed and captures painted only on frames where the clock returns 1.
        if (tick_campaign_clock(kScreenDayTicks) == 1) {
            if (research_project.status == kProjectDone) close_research();
            paint_captures();
        }
        world_map_draw(frame, phase);
        // Drawn after the map and its panel so that nothing covers it.
        if (game_ticks < unplayable_end) say_unplayable();
        present_front_frame();

        if (RightButton) {
            RightButton = 0;
            tax_click(MouseX, MouseY, 10);
        }
        if (KeyOn[kKeyEsc] || KeyOn[kKeyF10]) { // F10 held: on to the menu, which ends the program
            KeyOn[kKeyEsc] = 0;
            FreeAllData(world_map_files);
            return SCREEN_MAIN_MENU;
        }
        // Enter does the same as the briefing button, and likewise only for a selectable region.
        if (KeyOn[kKeyEnter] && region_selectable(selected_region)) {
            KeyOn[kKeyEnter] = 0;
            return leave_for_mission();
        }
        if (LeftButton) {
            LeftButton    = 0;
            const UBYTE r = region_under_click();
            // A click off every region keeps the selection, so pressing a button there acts on the
            // region chosen earlier. The tests below already use the new selection.
            if (r != kNoRegionHere) selected_region = r;
            if (kBrief.holds(MouseX, MouseY) && region_selectable(selected_region))
                return leave_for_mission();
            if (kMenu.holds(MouseX, MouseY)) {
                FreeAllData(world_map_files);
                return SCREEN_MAIN_MENU;
            }
            // Reached only when the click did not leave the screen.
            tax_click(MouseX, MouseY, 1);
        }
    }
}
