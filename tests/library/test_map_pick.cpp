// Map picking: the block and part that the player sees at a pixel, roofs over
// streets, transparent pixels, the mask bit order and the never-drawn blocks.
#include "library/map_pick.h"
#include "test_tile_cache_support.h"

namespace {

constexpr int kStreet = 6, kRoof = 40, kLowBlock = 2, kSee = 7;
constexpr ULONG kUntouched = 0xDEADBEEF;

class MapPick : public TileWorld {
  protected:
    void SetUp() override {
        TileWorld::SetUp();
        set_block(kStreet, [](int) { return PartPicture::filled(8); });
        set_block(kRoof, [](int) { return PartPicture::filled(4); });
        set_block(kLowBlock, [](int) { return PartPicture::filled(1); });
        PickedBlock = kUntouched;
        PickedPart  = 99;
    }
    // The world point at the top of level 0 of the phase-A screen cell of
    // base (x, y): its top-left corner.
    static SWORD corner(int cell) { return SWORD(cell * 256); }
    void pick_a(int x, int y, UWORD bit, UWORD row) {
        PickMapBlock(corner(x), SWORD(corner(y) + 128), bit, row);
    }
};

TEST_F(MapPick, ARoofOverAStreetIsPickedAndTheStreetWithoutIt) {
    // Phase-A cell of base (30, 20) (the world point (30, 20.5) cells): level
    // 0 of the base cell holds the street (part 0 there); a roof at level 5
    // standing two cells further on covers the cell with its part 3.
    level_of(30, 20, 0) = kStreet;
    pick_a(30, 20, 5, 7);
    EXPECT_EQ(PickedBlock, ULONG(20 * 128 + 30));
    EXPECT_EQ(PickedPart, 0);
    level_of(32, 23, 5) = kRoof;
    pick_a(30, 20, 5, 7);
    EXPECT_EQ(PickedBlock, ULONG(5 * 12288 + 23 * 128 + 32));
    EXPECT_EQ(PickedPart, 3);
}

TEST_F(MapPick, TransparentPixelsLetTheSearchGoOnAndEmptyAreasWriteNothing) {
    // A part that is opaque only in its first and last pixel of row 3.
    set_part(kSee, 0, PartPicture::drawn([](int x, int y) {
                 return y == 3 && (x == 0 || x == 31) ? 5 : -1;
             }));
    level_of(40, 30, 0) = kSee;
    struct Case {
        UWORD bit, row;
        bool hit;
    } cases[] = {{0, 3, true}, {31, 3, true}, {1, 3, false}, {30, 3, false}, {0, 4, false}};
    for (const Case& c : cases) {
        PickedBlock = kUntouched;
        pick_a(40, 30, c.bit, c.row);
        EXPECT_EQ(PickedBlock, c.hit ? ULONG(30 * 128 + 40) : kUntouched)
            << "bit " << c.bit << " row " << c.row;
    }
    // Behind the transparent pixels: the street one level down in the cell
    // behind (probe (X - 1, Y - 1) level 0 part 2).
    level_of(39, 29, 0) = kStreet;
    pick_a(40, 30, 1, 3);
    EXPECT_EQ(PickedBlock, ULONG(29 * 128 + 39));
    EXPECT_EQ(PickedPart, 2);
}

TEST_F(MapPick, LowBlockNumbersAreNeverPickedAndOtherModesWriteNothing) {
    for (int l = 0; l < 12; ++l)
        level_of(50, 50, l) = kLowBlock;
    pick_a(50, 50, 8, 8);
    EXPECT_EQ(PickedBlock, kUntouched);
    level_of(50, 50, 0) = kStreet;
    for (UBYTE mode : {kScreenMcga, kScreenLowres}) {
        ScreenMode = mode;
        pick_a(50, 50, 8, 8);
        EXPECT_EQ(PickedBlock, kUntouched);
        EXPECT_EQ(PickedPart, 99);
    }
}

} // namespace
