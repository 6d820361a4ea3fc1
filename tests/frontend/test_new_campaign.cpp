// A new campaign in either edition: a campaign lost with no agent left starts
// afresh while a mission had the time of day in mission units; the new
// campaign's time of day must not inherit the old one's units or remainder.
#include "frontend/campaign.h"
#include "frontend/mission_clock.h"
#include "mission/state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(NewCampaign, StartsItsTimeOfDayInScreenUnitsWhateverTheLastMissionLeft) {
    // The old campaign's times of day as a mission took them over, and so the
    // remainders their division left.
    for (const SLONG old_time : {4031, 4029, 4}) {
        SCOPED_TRACE(old_time);
        clear_mission_state();
        std::memset(players, 0, sizeof players);
        mission_state.random_seed = 4711;
        local_player              = 0;
        players[0].time_of_day    = old_time;
        clock_to_mission_units();
        new_game();
        EXPECT_EQ(+clock_in_mission_units, 0);
        clock_to_screen_units(); // the way back to the screens
        EXPECT_EQ(players[local_player].time_of_day, 0);
    }
}

// After the player records' draws, each region draws its owner and then its
// population, region by region, so that a seed gives one world map.
TEST(NewCampaign, RegionsDrawTheirOwnerThenTheirPopulation) {
    clear_mission_state();
    mission_state.random_seed = 2024;
    local_player              = 0;
    new_game_players();
    struct Drawn {
        int owner, population;
    };
    std::vector<Drawn> want;
    for (int r = 0; r < kRegionCount; ++r) {
        const int owner = random_number(7) + 1;
        want.push_back({owner, (random_number(20) + 40) * 1000000});
    }
    mission_state.random_seed = 2024;
    new_game();
    for (int r = 0; r < kRegionCount; ++r) {
        EXPECT_EQ(+regions[r].owner, starting_regions[r] ? 0 : want[size_t(r)].owner) << r;
        EXPECT_EQ(+regions[r].population, want[size_t(r)].population) << r;
    }
}
