// The multiplayer setup screen's choices: levels by click and by key, the
// player count wrapping both ways, the overlap of the two arrows, and what
// each way out leaves behind.
#include "frontend/campaign.h"
#include "frontend/front_end.h"
#include "frontend/mission_clock.h"
#include "frontend/screens.h"
#include "frontend/widgets.h"
#include "host/machine.h"
#include "library/input.h"
#include "library/pointer.h"
#include "library/screen.h"
#include "mission/state.h"
#include "tests/support/work_block.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr UBYTE kEnd = 14, kAccept = 12, kMenu = 13, kRight = 10, kLeft = 11;

UBYTE click(UWORD x, UWORD y) {
    MouseX = x;
    MouseY = y;
    return get_button(multiplayer_buttons(), kButtonsByClick, kEnd);
}

UBYTE key(UBYTE scan) {
    std::memset(KeyOn, 0, sizeof KeyOn);
    KeyOn[scan] = 1;
    return get_button(multiplayer_buttons(), kButtonsByKey, kEnd);
}

TEST(Multiplayer, LevelsByClickAndByKeyChooseTheirMissions) {
    struct Case {
        UBYTE id;
        UBYTE level;
        UWORD mission;
    } cases[] = {{key(0x0B), 10, 99},
                 {key(0x06), 5, 94},
                 {key(0x02), 1, 90},
                 {click(300, 101 + 24 * 2), 3, 92},
                 {click(537, 121 + 24 * 9), 10, 99}};
    for (const Case& c : cases) {
        EXPECT_EQ(multiplayer_press(c.id), kEnd);
        EXPECT_EQ(multi_level, c.level);
        EXPECT_EQ(mission_number, c.mission);
    }
    EXPECT_EQ(click(158, 110), kEnd) << "the box's edge is outside";
    EXPECT_EQ(key(0x1C), kAccept);
    EXPECT_EQ(key(0x01), kMenu);
}

TEST(Multiplayer, ThePlayerCountWrapsBothWays) {
    multi_players = 2;
    for (int i = 0; i < 6; ++i)
        multiplayer_press(kRight);
    EXPECT_EQ(multi_players, 8);
    multiplayer_press(key(0x4D));
    EXPECT_EQ(multi_players, 2);
    multiplayer_press(key(0x4B));
    EXPECT_EQ(multi_players, 8);
    multiplayer_press(kLeft);
    EXPECT_EQ(multi_players, 7);
    // x 453 lies in both arrows: the later record, the right arrow, wins.
    EXPECT_EQ(click(453, 360), kRight);
    EXPECT_EQ(click(430, 360), kLeft);
}

// Team selection's ACCEPT quartered the time of day before this screen; MENU
// multiplies it back once, with the remainder, as no debriefing follows, while
// ACCEPT keeps it for the mission. Either way the chosen level's mission and
// the network game stay.
TEST(Multiplayer, MenuHandsTheTimeOfDayBackInScreenUnitsAndAcceptKeepsItForTheMission) {
    host_reset();
    UBYTE* block = attach_work_block(0);
    ScreenMode   = kScreenMcga;
    const struct {
        UBYTE ending;
        UBYTE screen;
        SLONG time;
    } cases[] = {{kMenu, SCREEN_MAIN_MENU, 4031}, {kAccept, SCREEN_START_MISSION, 1007}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.ending));
        clear_mission_state();
        new_game();
        network_game                      = 0;
        multi_level                       = 4;
        players[local_player].time_of_day = 4031;
        clock_to_mission_units();
        EXPECT_EQ(multiplayer_leave(c.ending), c.screen);
        EXPECT_EQ(+players[local_player].time_of_day, c.time);
        EXPECT_EQ(+mission_number, 93);
        EXPECT_EQ(+network_game, 1);
    }
    clock_to_screen_units(); // the mission's debriefing; once only from here
    EXPECT_EQ(+players[local_player].time_of_day, 4031);
    network_game = 0;
    release_work_block(block);
}

} // namespace
