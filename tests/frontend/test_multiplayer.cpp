// The multiplayer setup screen's choices: levels by click and by key, the
// player count wrapping both ways, and the overlap of the two arrows.
#include "frontend/campaign.h"
#include "frontend/screens.h"
#include "frontend/widgets.h"
#include "library/input.h"
#include "library/pointer.h"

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

} // namespace
