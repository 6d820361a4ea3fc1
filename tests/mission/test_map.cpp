// Map queries: the map file's check, heights and blocking by tile kind, the
// height searches, and the point on a picked block.
#include "map_fixture.h"
#include "mission/state.h"

#include "test_map_fixture.h"
#include <gtest/gtest.h>

namespace {

TEST_F(MapQueries, KindSixteenCountsOnlyUnderARaisedVehicle) {
    map.put(3, 3, 0, 16);
    map.load();
    VehicleRecord& v = mission_state.vehicles[0];
    v.type           = THING_VEHICLE;
    v.state          = 7; // burning: not raised
    link_thing(reinterpret_cast<Thing*>(&v), 0x0380, 0x0380, 0);
    EXPECT_EQ(surface_height(0x0310, 0x0310, 64), 0);
    for (UBYTE state : {5, 6, 9, 10}) {
        v.state = state;
        EXPECT_EQ(surface_height(0x0310, 0x0310, 64), 128) << int(state);
    }
}

TEST_F(MapQueries, BoxSolidityLooksAtFourCornersOfTheLevelOfZ) {
    for (int kind = 0; kind < 24; ++kind) {
        map.put(3, 3, 0, UBYTE(kind));
        map.load();
        const bool solid = (kind >= 5 && kind <= 11) || (kind >= 13 && kind <= 22);
        EXPECT_EQ(map_box_solid(0x0310, 0x0310, 64), solid ? 1 : 0) << kind;
    }
    map.put(3, 3, 0, 0);
    map.put(4, 3, 11, 5);
    map.load();
    EXPECT_EQ(map_box_solid(0x03F5, 0x0310, 1535), 1); // x + 16 reaches cell 4
    EXPECT_EQ(map_box_solid(0x03E0, 0x0310, 1535), 0);
    EXPECT_EQ(map_box_solid(0x03F5, 0x0310, 1536), 0); // no lookup above the levels
}

TEST_F(MapQueries, HeightSearchesProbeAboveBelowAndOneLevelDown) {
    map.put(3, 3, 0, 5);
    map.put(5, 5, 0, 1); // a slope whose low edge is height 0
    map.load();
    EXPECT_EQ(find_surface_height(0x0910, 0x0910, 100), -128); // nothing anywhere
    EXPECT_EQ(find_surface_height(0x0310, 0x0310, 128), 128);  // just below
    EXPECT_EQ(find_surface_height(0x0310, 0x0310, 200), 128);  // one level down
    EXPECT_EQ(find_surface_height(0x0310, 0x0310, 0), 128);    // just above
    EXPECT_EQ(find_surface_height(0x0910, 0x0910, 400), 256);  // z - 129 = 271, low bits cleared
    // A surface at height 0 counts as none, and the search goes on.
    EXPECT_EQ(find_surface_height(0x0510, 0x05FF, 100), -128);
    EXPECT_EQ(find_ground_height(0x0310, 0x0310, 128), 128);
}

TEST_F(MapQueries, MapFileCheckKeepsEveryColumnInsideTheFile) {
    std::vector<UBYTE> bytes = map.file_bytes();
    EXPECT_EQ(check_map_file(bytes.data(), ULONG(bytes.size())), nullptr);
    EXPECT_NE(check_map_file(bytes.data(), kMapColumnsStart - 1), nullptr);
    // The last column must fit: offset + 12 bytes inside the file after the header.
    const ULONG limit = ULONG(bytes.size()) - kMapHeaderBytes - kMapColumnBytes;
    std::memcpy(bytes.data() + kMapHeaderBytes + 4 * 500, &limit, 4);
    EXPECT_EQ(check_map_file(bytes.data(), ULONG(bytes.size())), nullptr);
    const ULONG past = limit + 1;
    std::memcpy(bytes.data() + kMapHeaderBytes + 4 * 500, &past, 4);
    EXPECT_NE(check_map_file(bytes.data(), ULONG(bytes.size())), nullptr);
}

TEST_F(MapQueries, LookupsWithoutAMapOrOutsideItFindNoBlock) {
    EXPECT_EQ(block_at(0x0310, 0x0310, 64), 0);
    map.put(3, 3, 0, 5);
    map.load();
    EXPECT_EQ(block_at(0x0310, 0x0310, 64), 5);
    EXPECT_EQ(block_at(-5, 0x0310, 64), 0);
    EXPECT_EQ(block_at(0x0310, -5, 64), 0);
    EXPECT_EQ(block_at(0x0310, 0x0310, -1), 0);
    // y wraps modulo 96 rows.
    EXPECT_EQ(block_at(0x0310, SWORD(0x0310 + 24576), 64), 5);
}

TEST_F(MapQueries, PickedPointLiesOnTheFaceOfThePickedPart) {
    map.put(3, 2, 0, 5);
    map.put(6, 2, 1, 16);
    map.load();
    struct Case {
        ULONG block;
        UWORD part;
        SWORD fx, fy;
        SWORD x, y, z;
    };
    const Case cases[] = {
        {2 * 128 + 3, 3, 10, 4, 768 + 18 * 4, 512 - 2 * 4, 128},
        {2 * 128 + 3, 0, 10, 4, 768 + (-22 + 8) * 4, 512 + (8 + 22) * 4, 128},
        {2 * 128 + 3, 5, 10, 4, 768 + (10 + 72) * 4, 512 + (72 - 10) * 4, 128},
        {12288 + 2 * 128 + 6, 1, 10, 4, 1536, 512, 256}, // kind 16: the cell's corner
        {0, 0, 10, 4, 0, 0, 128},                        // nothing picked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        pick_point_on_block(c.block, c.part, c.fx, c.fy);
        EXPECT_EQ(pick_x, c.x);
        EXPECT_EQ(pick_y, c.y);
        EXPECT_EQ(pick_z, c.z);
    }
}

} // namespace
