// The mission view as the player sees it. The game program runs headless into
// forged mission 1 with a script that scrolls the view by the pointer at the
// screen's edges and takes shots; the first shot is compared with a golden
// picture. A forged scene drawn by the view itself checks the depth order of
// people, a vehicle and a building.
//
// KALV_UPDATE_GOLDEN=1 rewrites the golden picture from the run.
#include "frontend/campaign.h"
#include "mission/anim.h"
#include "mission/map.h"
#include "mission/vehicles.h"
#include "mission/view.h"
#include "tests/support/forged_view.h"
#include "tests/support/map_memory.h"
#include "tests/support/mission_road.h"
#include "tests/support/png_read.h"
#include "tests/support/work_block.h"
#include "tests/support/world_run.h"
#include "tools/forge/maps.h"
#include "tools/forge/missions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

// Colours of the map view (x 128..639 of the logical screen at rows 40..439).
std::set<uint32_t> view_colours(const PngRgb& shot) {
    std::set<uint32_t> c;
    for (int y = 40; y < 440; ++y)
        for (int x = 128; x < 640; ++x)
            c.insert(shot.at(x, y));
    return c;
}

class ViewShots : public ::testing::Test {
  protected:
    WorldCopy world{"view"};
    const fs::path root = world.root();

    void SetUp() override {
        const std::string why = world.make();
        ASSERT_TRUE(why.empty()) << why;
    }

    int run_main(const std::string& script) {
        return run_world_program(world, "main", {"/s"}, through_mission_road(script)).exit_code;
    }
};

TEST_F(ViewShots, ScrollingByThePointerShowsTheCityAndItsPeople) {
    // The pointer rests mid-view, then pushes at the right edge, the bottom
    // edge and the top-left corner, resting between pushes.
    const fs::path out = root / "shots";
    fs::create_directories(out);
    const std::string script = "1 mouse 400 200\n"
                               "60 shot " +
                               (out / "start.png").string() +
                               "\n"
                               "61 mouse 638 200\n"
                               "66 mouse 400 200\n"
                               "80 shot " +
                               (out / "right.png").string() +
                               "\n"
                               "81 mouse 400 398\n"
                               "86 mouse 400 200\n"
                               "100 shot " +
                               (out / "down.png").string() +
                               "\n"
                               "101 mouse 0 0\n"
                               "106 mouse 400 200\n"
                               "120 shot " +
                               (out / "back.png").string() +
                               "\n"
                               "130 exit\n";
    ASSERT_EQ(run_main(script), 0);
    PngRgb start, right, down, back;
    ASSERT_TRUE(start.read(out / "start.png"));
    ASSERT_TRUE(right.read(out / "right.png"));
    ASSERT_TRUE(down.read(out / "down.png"));
    ASSERT_TRUE(back.read(out / "back.png"));
    ASSERT_EQ(start.w, 640);
    ASSERT_EQ(start.h, 480);
    // Each push moved the view: the pictures differ.
    EXPECT_NE(start.rgb, right.rgb);
    EXPECT_NE(right.rgb, down.rgb);
    EXPECT_NE(down.rgb, back.rgb);
    // The city: ground, roads with their marks, walls with windows and roofs
    // in many colours; the squad in the owner's coat colour.
    for (const PngRgb* s : {&start, &right, &down, &back})
        EXPECT_GE(view_colours(*s).size(), 6u);

    const fs::path golden = fs::path(KALV_SOURCE_DIR) / "tests/scenario/golden/view_start.png";
    if (std::getenv("KALV_UPDATE_GOLDEN")) {
        fs::create_directories(golden.parent_path());
        fs::copy_file(out / "start.png", golden, fs::copy_options::overwrite_existing);
    }
    PngRgb expected;
    ASSERT_TRUE(expected.read(golden)) << "no golden picture at " << golden;
    EXPECT_TRUE(start.rgb == expected.rgb)
        << "the start of mission 1 no longer looks as " << golden
        << " shows; look at the new picture and rerun with KALV_UPDATE_GOLDEN=1 if it is right";
}

// ---- A forged scene drawn by the view ------------------------------------------

class ForgedScene : public ::testing::Test {
  protected:
    UBYTE* block = nullptr;
    ForgedMap map;
    ForgedBlocks blocks;
    ForgedViewArt art;

    void SetUp() override {
        block = attach_work_block(64);
        forge_game_image(1);
        ASSERT_EQ(map.load(make_city(forged_map_number(1))), nullptr);
        blocks.load();
        art.load();
    }
    void TearDown() override {
        art.unload();
        blocks.unload();
        map.unload();
        release_work_block(block);
    }

    static int pixel(int x, int y) { return planar_pixel(WScreen, x, y); }
    // A free person of the city's crowd, placed by the view's position.
    PersonRecord* person_at(int n, int x, int y) {
        PersonRecord* p = &mission_state.people[n];
        unlink_thing(reinterpret_cast<Thing*>(p));
        p->type   = THING_PERSON;
        p->flags  = 0;
        p->flags2 = 0;
        p->class_ = kClassCivilian;
        p->pose   = kBodyCivilian;
        p->state  = PERSON_IDLE;
        p->facing = 0;
        p->weapon = 0;
        p->anim   = kNoAnim;
        link_thing(reinterpret_cast<Thing*>(p), UWORD(x), UWORD(y), 128);
        set_person_anim(p);
        return p;
    }
    // The point where the coat of a person standing at (x, y) on the ground
    // shows: two rows above the belt.
    static ScreenPoint coat_point(int x, int y) {
        ScreenPoint at = thing_screen_position(SWORD(x), SWORD(y), 128);
        at.y           = SWORD(at.y - 13);
        return at;
    }
    static ScreenPoint coat(const PersonRecord* p) { return coat_point(p->x, p->y); }
    static constexpr int kCoat = 10; // the civilians' green coat
};

TEST_F(ForgedScene, PeopleAVehicleAndABuildingAreDrawnInDepthOrder) {
    // A building of two levels or more with open ground in front of it that
    // no other building hides, and in view round it a low car of mission 1
    // (type 1), parked along y on open ground (where nothing built hides it).
    const City city = make_city(forged_map_number(1));
    int bx = -1, by = -1;
    for (int y = 4; y < 90 && bx < 0; ++y)
        for (int x = 4; x < 120 && bx < 0; ++x)
            if (city.at(x, y).use == CellUse::Building && city.at(x, y).blocks[2] != 0 &&
                walkable(city.at(x + 1, y + 1).use) &&
                city.at(x + 2, y + 1).use != CellUse::Building &&
                city.at(x + 1, y + 2).use != CellUse::Building &&
                city.at(x + 2, y + 2).use != CellUse::Building)
                bx = x, by = y;
    ASSERT_GE(bx, 0);
    set_view(SWORD((bx * 256 - 2560 + 128 * 6) >> 7), SWORD((by * 256 - 512 - 128 * 6) >> 7));
    const ScreenPoint house = thing_screen_position(SWORD(bx * 256), SWORD(by * 256), 128);
    ASSERT_TRUE(house.x >= 200 && house.x < 580 && house.y >= 80 && house.y < 340);
    int cx = -1, cy = -1;
    for (int y = 2; y < 94 && cx < 0; ++y)
        for (int x = 2; x < 126 && cx < 0; ++x) {
            const ScreenPoint at = thing_screen_position(SWORD(x * 256), SWORD(y * 256), 128);
            bool open            = at.x >= 200 && at.x < 580 && at.y >= 80 && at.y < 340;
            for (int d = -1; d <= 2 && open; ++d)
                for (int e = -1; e <= 2 && open; ++e)
                    open = walkable(city.at(x + d, y + e).use);
            if (open) cx = x, cy = y;
        }
    ASSERT_GE(cx, 0);
    VehicleRecord* car = nullptr;
    for (VehicleRecord& v : mission_state.vehicles)
        if (car == nullptr && v.type == THING_VEHICLE && v.state == 1 && v.first_occupant == 0)
            car = &v;
    ASSERT_NE(car, nullptr);
    car->facing = 128;
    move_thing(reinterpret_cast<Thing*>(car), SWORD(cx * 256 + 128), SWORD(cy * 256 + 128), 128);
    // Shown as its update shows it.
    car->anim  = vehicle_anim_for(car);
    car->frame = anim_start(car->anim);
    // Everyone and everything else out of the way.
    for (PersonRecord& p : mission_state.people)
        if (p.type == THING_PERSON) p.flags |= kThingHidden;
    for (VehicleRecord& v : mission_state.vehicles)
        if (&v != car) v.flags |= kThingHidden;
    for (ObjectRecord& o : mission_state.objects)
        o.flags |= kThingHidden;
    draw_map_view();
    draw_things();
    // Where the car stands, and the wall of the building, as they look alone.
    ScreenPoint car_roof   = thing_screen_position(SWORD(car->x - 40), SWORD(car->y - 40), 128);
    car_roof.y             = SWORD(car_roof.y - 2);
    const ScreenPoint wall = coat_point(bx * 256 - 60, by * 256 - 60);
    const int car_alone = pixel(car_roof.x, car_roof.y), wall_alone = pixel(wall.x, wall.y);
    // People just behind and just in front of the car, and just behind and
    // just in front of the building. Behind, only what stands in front shows
    // at their place; in front, their green coat (nothing else is green).
    PersonRecord* behind_car   = person_at(100, car->x - 60, car->y - 20);
    PersonRecord* before_car   = person_at(101, car->x + 80, car->y + 20);
    PersonRecord* behind_house = person_at(102, bx * 256 - 60, by * 256 - 60);
    PersonRecord* before_house = person_at(103, (bx + 1) * 256 + 128, (by + 1) * 256 + 128);
    draw_map_view();
    draw_things();
    EXPECT_EQ(pixel(car_roof.x, car_roof.y), car_alone); // the feet behind the car
    EXPECT_EQ(pixel(wall.x, wall.y), wall_alone);        // the coat behind the wall
    EXPECT_NE(wall_alone, kCoat);
    EXPECT_EQ(pixel(coat(before_car).x, coat(before_car).y), kCoat);
    EXPECT_EQ(pixel(coat(before_house).x, coat(before_house).y), kCoat);
    EXPECT_EQ(pixel(coat(behind_car).x, coat(behind_car).y), kCoat); // its top above the car
    (void)behind_house;
}

} // namespace
