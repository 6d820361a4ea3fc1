// What the two editions' front ends do differently, as one table per
// edition: edition A's in edition_a/, edition B's in edition_b/. Each build
// links exactly one, so the choice is made when the program is built and the
// front end's loop, menu and screens read the same in both.
#pragma once

#include "frontend/front_end.h"
#include "kalv/types.h"

// One pass of a screen: returns the next screen's number.
using ScreenRun = UBYTE (*)();

// How next_screen reads a screen's result.
enum class ScreenRule : UBYTE {
    Result,     // the result as it stands
    Menu,       // always the main menu
    NetworkOn,  // the network game chosen: team selection
    NoOpening,  // the main menu without an opening animation (a new campaign)
    Team,       // the result; starting a mission goes by the multiplayer screen on the network
    Debriefing, // the result; 4 leads to the world map alone, to team selection on the network
    Leave,      // no screen: the front end ends
};

// A main-menu row: the entry's text (1..6 of the six menu texts) and the
// screen it leads to.
struct MenuRow {
    UBYTE label;
    UBYTE screen;
    bool needs_network; // counts only while a network game is offered
};

struct FrontEndEdition {
    // A screen without a routine (null) has no handler: unless the front end
    // ends there, it leads to the main menu.
    ScreenRun runs[kFrontScreens];
    ScreenRule rules[kFrontScreens];
    // The menu's rows from the top, and the lowest y a click chooses by.
    const MenuRow* menu_rows;
    UBYTE menu_row_count;
    SLONG menu_click_bottom;
    // Played when a menu entry is chosen.
    const char* menu_animation;
    // Whether the pointer is put on the picture at the end of the pass that
    // leaves for DOS (the pass that leaves for a mission never puts it).
    bool pointer_when_quitting;
    // print_text's target 2: video memory, or (false) the background buffer.
    bool prints_to_video;
    // What the debriefing's ACCEPT returns.
    UBYTE debrief_accept;
    // The campaign's hand-overs around the screens: entering team selection,
    // entering the world map, leaving company setup.
    void (*team_select_entered)();
    void (*world_map_entered)();
    void (*configure_left)();
};

extern const FrontEndEdition front_end_edition;

// The routines of the screens that run_front_end wraps (the editions' rows
// name them).
UBYTE run_world_map();
UBYTE run_brief();

// The main-menu row (1..rows) at logical y, 0 for none: rows are 34 high from
// y 124 on; `bottom` is the last y that counts. A row that needs the network
// counts only with it.
UBYTE menu_row_at(SLONG y, SLONG bottom, bool network_available);
// The row that function key `scan` (F1 onwards) chooses, 0 for none.
UBYTE menu_row_for_key(UBYTE scan);
