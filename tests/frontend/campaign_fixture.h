// A small campaign for the clock, region and research tests: every region
// held by computer player 1 at unrest 30 and tax 30 with 50.5 million people,
// the local player 0 with 1,000,000 cash on day 1 of year 85 at midnight, no
// project under way, every research record as a new campaign finds it but
// locked and without progress.
#pragma once

#include "edition_a/campaign.h"
#include "frontend/campaign.h"
#include "frontend/campaign_clock.h"
#include "frontend/screens.h"
#include "library/input.h"
#include "mission/state.h"
#include "mission/statistics.h"

#include <cstring>

inline void small_campaign() {
    clear_mission_state();
    mission_state.random_seed = 1234;
    std::memset(players, 0, sizeof players);
    local_player     = 0;
    network_game     = 0;
    fast_clock_cheat = 0;
    players[0].cash  = 1000000;
    players[0].day   = 1;
    players[0].year  = 85;
    for (RegionRecord& r : regions)
        r = {30, 1, 30, 30, 0, 50500000};
    std::memcpy(weapon_research, initial_weapon_research, sizeof weapon_research);
    std::memcpy(mod_research, initial_mod_research, sizeof mod_research);
    for (WeaponResearch& w : weapon_research) {
        w.state = kResearchLocked;
        std::memset(w.graph, 0, sizeof w.graph);
    }
    for (ModResearch& m : mod_research) {
        m.state = kResearchLocked;
        std::memset(m.graph, 0, sizeof m.graph);
    }
    std::memset(&research_project, 0, sizeof research_project);
    research_project.status  = kProjectIdle;
    research_project.funding = kUnfunded;
    mission_duration         = 0;
    campaign_hour            = 0;
    frame_pace               = 0; // no waiting unless a test asks for it
}

// One frame of the clock after a frame that took a tick: at pace 0 it does not
// wait.
inline UBYTE clock_frame(ULONG ticks_per_day) {
    frame_ticks = 1;
    return tick_campaign_clock(ticks_per_day);
}
