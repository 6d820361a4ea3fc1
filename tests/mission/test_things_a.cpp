// Edition A's own links and moves: wrapping coordinates and the 13-bit height.
#include "frontend/campaign.h"
#include "library/utils.h"
#include "mission/state.h"
#include "test_things_fixture.h"
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST_F(MissionState_, LinkAndMoveWrapCoordinatesAndMaskZ) {
    struct Case {
        bool move;
        SWORD x, y, z;
        SWORD ex, ey, ez;
    };
    const Case cases[] = {
        // link_thing reads x and y unsigned: -5 is column 255, past the end.
        {false, -5, 0x1010, 0x1345, 0x0200, 0x1010, 0x0345},
        {false, 0x0050, 0x1010, 0, 0x7E00, 0x1010, 0}, // column 0
        {false, 0x7F00, 0x1010, 0, 0x0200, 0x1010, 0}, // column 127
        {false, 0x7EFF, 0x00FF, 0, 0x7EFF, 0x5E00, 0}, // column 126 kept; row 0
        {false, 0x1010, 0x5F00, 0, 0x1010, 0x0200, 0}, // row 95
        {false, 0x1010, 0x5EFF, 0x0FFF, 0x1010, 0x5EFF, 0x0FFF},
        // move_thing reads them signed: -5 is below column 1.
        {true, -5, -5, 0x2345, 0x7E00, 0x5E00, 0x0345},
        {true, 0x7F00, 0x5F00, 0x1FFF, 0x0200, 0x0200, 0x1FFF},
        {true, 0x0100, 0x0100, 0x1000, 0x0100, 0x0100, 0x1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.z);
        clear_mission_state();
        Thing* t = thing(0);
        t->x     = 0x1010;
        t->y     = 0x1010;
        if (c.move)
            move_thing(t, c.x, c.y, c.z);
        else
            link_thing(t, UWORD(c.x), UWORD(c.y), UWORD(c.z));
        EXPECT_EQ(t->x, c.ex);
        EXPECT_EQ(t->y, c.ey);
        EXPECT_EQ(t->z, c.ez);
        EXPECT_TRUE(t->flags & kThingLinked);
        EXPECT_EQ(list_of(c.ex >> 8, c.ey >> 8), std::vector<UWORD>{person_handle(0)});
    }
}

} // namespace
