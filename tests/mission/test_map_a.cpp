// Edition A's own heights: half-high kind-12 blocks.
#include "map_fixture.h"
#include "mission/state.h"
#include "test_map_fixture.h"
#include <gtest/gtest.h>

namespace {

TEST_F(MapQueries, HeightsFollowTheTileKind) {
    struct Case {
        UBYTE kind;
        SWORD x, y;
        SWORD surface, ground;
    };
    // Level 0 (b = 0) unless z says otherwise; the block number equals its kind.
    const Case cases[] = {
        {0, 0x0310, 0x0310, 0, 0},      {1, 0x0310, 0x0300, 127, 127}, // y AND 255 = 0
        {1, 0x0310, 0x03FF, 0, 0}, // the low edge of the slope: height 0
        {2, 0x0310, 0x0364, 50, 50},    {3, 0x03C8, 0x0310, 100, 100},
        {4, 0x03C8, 0x0310, 27, 27},    {5, 0x0310, 0x0310, 128, 128},
        {6, 0x0310, 0x0310, 128, 256},  {9, 0x0310, 0x0310, 128, 256},
        {10, 0x0310, 0x0310, 128, 128}, {11, 0x0310, 0x0310, 128, 256},
        {12, 0x0310, 0x0310, 128, 128}, {13, 0x0310, 0x0310, 128, 128},
        {15, 0x0310, 0x0310, 128, 256}, {16, 0x0310, 0x0310, 0, 0}, // no vehicle in the cell
        {17, 0x0310, 0x0310, 0, 0},                                 // solid, but without a surface
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        map.put(3, 3, 0, c.kind);
        map.load();
        EXPECT_EQ(surface_height(c.x, c.y, 64), c.surface);
        EXPECT_EQ(ground_height(c.x, c.y, 64), c.ground);
    }
    map.put(3, 3, 2, 5);
    map.load();
    EXPECT_EQ(surface_height(0x0310, 0x0310, 300), 384); // level 2: b = 256
    EXPECT_EQ(surface_height(0x0310, 0x0310, 1536), 0);  // above the twelve levels
}

} // namespace
