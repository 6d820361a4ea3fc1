// Edition A's front end: thirteen screens with the network game beside the
// campaign, six menu entries, and the campaign stash that keeps the network
// game's roster and research apart from the campaign's.
#include "frontend/front_end_edition.h"

#include "edition_a/campaign.h"
#include "frontend/configure.h"
#include "frontend/screens.h"
#include "library/utils.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// Team selection on the way to a network game swaps the campaign out for
// the network roster (record 8) and research.
void stash_campaign() {
    if (!network_game || stash_state != 0) return;
    std::swap(players[0], players[kCorporations]);
    std::swap(weapon_research, weapon_research_stash);
    std::swap(mod_research, mod_research_stash);
    std::swap(research_project, research_project_stash);
    stash_state = 1;
}

// The world map brings the campaign back.
void return_campaign_stash() {
    if (stash_state != 1) return;
    ExchangeBuffers(&players[0], &players[kCorporations], sizeof(PlayerRecord));
    ExchangeBuffers(weapon_research, weapon_research_stash, sizeof weapon_research);
    ExchangeBuffers(mod_research, mod_research_stash, sizeof mod_research);
    ExchangeBuffers(&research_project, &research_project_stash, sizeof research_project);
    stash_state = 0;
}

// A network game restarts only its own roster; the stashed campaign stays as
// it was.
void campaign_lost() {
    if (network_game)
        restart_network_roster();
    else
        new_game();
}

UBYTE run_restart() {
    new_game();
    stash_state = 2; // no exchange with the network roster
    return SCREEN_MAIN_MENU;
}

constexpr MenuRow kMenuRows[] = {
    {1, SCREEN_CONFIGURE, false}, {2, SCREEN_WORLD_MAP, false}, {3, SCREEN_LOAD_SAVE, false},
    {4, SCREEN_MULTI_GAME, true}, {5, SCREEN_RESTART, false},   {6, SCREEN_QUIT, false},
};

using R = ScreenRule;

} // namespace

// The network roster carries the same identity as the campaign's record.
void share_identity() {
    const PlayerRecord& rec = players[local_player];
    PlayerRecord& network   = players[kCorporations];
    network.colour          = rec.colour;
    network.logo            = rec.logo;
    std::copy(std::begin(rec.company_name), std::end(rec.company_name), network.company_name);
    std::copy(std::begin(rec.player_name), std::end(rec.player_name), network.player_name);
}

const FrontEndEdition front_end_edition = {
    // clang-format off
    .runs  = {main_menu_frame, FN_configure, run_world_map,  FN_load_save, nullptr,
              run_restart,     nullptr,      FN_team_select, FN_debrief,   run_brief,
              nullptr,         FN_research,  FN_multiplayer},
    .rules = {R::Result,    R::Menu,  R::Result, R::Result,     R::NetworkOn,
              R::NoOpening, R::Leave, R::Team,   R::Debriefing, R::Result,
              R::Leave,     R::Result, R::Result},
    // clang-format on
    .menu_rows             = kMenuRows,
    .menu_row_count        = std::size(kMenuRows),
    .menu_click_bottom     = 327,
    .menu_animation        = "data/multiout.dat",
    .opening_screens       = kFrontScreens,
    .pointer_when_quitting = false,
    .prints_to_video       = true,
    .debrief_accept        = SCREEN_MULTI_GAME, // the world map, or team selection on the network
    .team_select_entered   = stash_campaign,
    .world_map_entered     = return_campaign_stash,
    .configure_left        = share_identity,
    .campaign_lost         = campaign_lost,
};
