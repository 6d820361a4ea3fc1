// A new campaign, the same in both editions but for each edition's own player
// records and research states (edition_a/new_game.cpp, edition_b/new_game.cpp).
// The random numbers are drawn in a fixed order (the player records' first,
// then per region: owner, then population), so a seed always gives the same
// campaign.
#include "frontend/campaign.h"
#include "frontend/mission_clock.h"
#include "mission/state.h"

#include <cstring>

namespace {

constexpr UBYTE kStartingTax     = 30;
constexpr int kAllRegionsOwnedBy = 7; // owners 1..7: the computer players

void new_regions() {
    for (RegionRecord& r : regions) {
        r.owner      = UBYTE(random_number(kAllRegionsOwnedBy) + 1);
        r.unrest     = 0;
        r.tax        = kStartingTax;
        r.tax_chosen = kStartingTax;
        r.population = SLONG(random_number(20) + 40) * 1000000;
    }
}

} // namespace

void give_starting_regions() {
    for (int r = 0; r < kRegionCount; ++r)
        if (starting_regions[r]) regions[r].owner = UBYTE(local_player);
}

void new_game() {
    local_player = 0;
    new_game_players();
    new_regions();
    new_game_research();
    give_starting_regions();
    std::memset(&research_project, 0, sizeof research_project);
    research_project.status  = kProjectIdle;
    research_project.funding = -1;
    clear_mission_units();
}
