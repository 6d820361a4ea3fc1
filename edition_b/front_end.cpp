// Edition B's front end: screens 0 to 11 without the network game, so no
// multiplayer screen and no campaign stash; five menu entries; the screens'
// results pass on unchanged.
#include "frontend/front_end_edition.h"

#include "edition_b/new_game.h"
#include "frontend/screens.h"

#include <iterator>

namespace {

UBYTE run_restart() {
    new_game();
    return SCREEN_MAIN_MENU;
}

// Nothing is handed over: one campaign, one roster.
void nothing() {}

// MULTIPLAYER GAME is never drawn; rows 4 and 5 are RESTART GAME and QUIT TO DOS.
constexpr MenuRow kMenuRows[] = {
    {1, SCREEN_CONFIGURE, false}, {2, SCREEN_WORLD_MAP, false}, {3, SCREEN_LOAD_SAVE, false},
    {5, SCREEN_RESTART, false},   {6, SCREEN_QUIT, false},
};

using R = ScreenRule;

} // namespace

const FrontEndEdition front_end_edition = {
    // clang-format off
    .runs  = {main_menu_frame, FN_configure, run_world_map,  FN_load_save, nullptr,
              run_restart,     nullptr,      FN_team_select, FN_debrief,   run_brief,
              nullptr,         FN_research,  nullptr},
    .rules = {R::Result,    R::Menu,  R::Result, R::Result, R::Menu,
              R::NoOpening, R::Leave, R::Result, R::Result, R::Result,
              R::Leave,     R::Result, R::Menu},
    // clang-format on
    .menu_rows             = kMenuRows,
    .menu_row_count        = std::size(kMenuRows),
    .menu_click_bottom     = 293, // the row below QUIT TO DOS is drawn over, never chosen
    .menu_animation        = "data/moptout.dat",
    .pointer_when_quitting = true,
    .prints_to_video       = false,
    .debrief_accept        = SCREEN_WORLD_MAP,
    .team_select_entered   = nothing,
    .world_map_entered     = nothing,
    .configure_left        = nothing,
};
