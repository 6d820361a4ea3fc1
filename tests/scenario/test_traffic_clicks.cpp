// A car and a door under the player's hand, in the game program itself on
// forged mission 1: a click on the car parked by the squad boards it and a
// click on the road ahead drives it there; a walk through the compound's
// doorway opens the door while the agent is in it and closes it after. At
// each picture the mission block is sampled too.
#include "mission/object.h"
#include "mission/state.h"
#include "mission/view.h"
#include "tests/support/main_in_process.h"
#include "tests/support/mission_road.h"
#include "tests/support/png_read.h"
#include "tools/forge/missions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kShotTop = 40; // the logical screen's first row in a shot

// Where things stand in mission 1's opening view.
constexpr int kCarX = 42, kCarY = 78, kDoorX = 39, kDoorY = 71;
constexpr UBYTE kDoorOpen = OBJECT_DOOR_CLOSED + 2;

struct Sample {
    std::string path;
    UWORD agent_vehicle = 0;
    int agent_cx = 0, agent_cy = 0;
    int car_cx = 0, car_cy = 0;
    UBYTE door_state = 0;
};
std::vector<Sample> samples;
UWORD car_handle = 0;

const ObjectRecord* door() {
    for (const ObjectRecord& o : mission_state.objects)
        if (o.type == THING_OBJECT && (o.x >> 8) == kDoorX && (o.y >> 8) == kDoorY) return &o;
    return nullptr;
}

void sample(const std::string& path) {
    Sample s;
    s.path                = path;
    const PersonRecord& a = mission_state.people[0];
    s.agent_vehicle       = a.vehicle;
    s.agent_cx            = a.x >> 8;
    s.agent_cy            = a.y >> 8;
    if (const VehicleRecord* v = vehicle_at(car_handle)) {
        s.car_cx = v->x >> 8;
        s.car_cy = v->y >> 8;
    }
    if (const ObjectRecord* d = door()) s.door_state = d->state;
    samples.push_back(s);
}

std::string shot(const fs::path& root, int tick) {
    return std::to_string(tick) + " shot " +
           (root / ("s" + std::to_string(tick) + ".png")).string() + "\n";
}

std::string click_at(int tick, ScreenPoint p) {
    return std::to_string(tick) + " mouse " + std::to_string(p.x) + " " + std::to_string(p.y) +
           "\n" + std::to_string(tick + 10) + " button left down\n" + std::to_string(tick + 12) +
           " button left up\n";
}

ScreenPoint cell_on_screen(int cx, int cy) {
    return thing_screen_position(SWORD(cx * 256 + 128), SWORD(cy * 256 + 128), 128);
}

int differing(const PngRgb& a, const PngRgb& b, ScreenPoint at, int w, int h) {
    int n = 0;
    for (int y = at.y - h; y < at.y + 8; ++y)
        for (int x = at.x - w; x < at.x + w; ++x)
            if (x >= 0 && x < a.w && y + kShotTop >= 0 && y + kShotTop < a.h)
                n += a.at(x, y + kShotTop) != b.at(x, y + kShotTop);
    return n;
}

class TrafficClicks : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string why = world.make();
        ASSERT_TRUE(why.empty()) << why;
        samples.clear();
        forge_game_image(1);
        set_opening_view(mission_state.people[0], mission_state.view_bounds);
        car_handle = 0;
        for (const VehicleRecord& v : mission_state.vehicles)
            if (v.type == THING_VEHICLE && (v.x >> 8) == kCarX && (v.y >> 8) == kCarY)
                car_handle = handle_of(&v);
        ASSERT_NE(car_handle, 0);
        car_at = thing_screen_position(vehicle_at(car_handle)->x, vehicle_at(car_handle)->y, 128);
    }

    // Shots every `every` ticks from `first` to `last`, then the program ends.
    std::string shots(int first, int last, int every) {
        std::string s;
        for (int t = first; t <= last; t += every)
            s += shot(world.root(), t);
        return s + std::to_string(last + 10) + " key 44 down\n";
    }

    WorldCopy world{"traffic_clicks"};
    ScreenPoint car_at{};
};

TEST_F(TrafficClicks, AClickOnTheParkedCarBoardsItAndAClickAheadDrivesItThere) {
    const ScreenPoint ahead  = cell_on_screen(kCarX + 4, kCarY);
    const std::string script = "1 mouse 320 200\n" + shot(world.root(), 20) +
                               click_at(40, {car_at.x, SWORD(car_at.y - 4)}) +
                               shot(world.root(), 480) + click_at(500, ahead) +
                               shots(520, 1400, 40);
    ASSERT_EQ(run_main_in_process(world, through_mission_road(script), sample), 0);
    ASSERT_GT(samples.size(), 10u);

    // Aboard before the second click, the car parked where it was.
    const Sample* boarded = nullptr;
    for (const Sample& s : samples)
        if (boarded == nullptr && s.agent_vehicle == car_handle) boarded = &s;
    ASSERT_NE(boarded, nullptr) << "the agent never boarded the car";
    EXPECT_EQ(samples[1].agent_vehicle, car_handle) << samples[1].path;
    EXPECT_EQ(samples[1].car_cx, kCarX);
    // Driven there and stopped in that cell, the agent still at the wheel.
    const VehicleRecord* car = vehicle_at(car_handle);
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->x >> 8, kCarX + 4);
    EXPECT_EQ(car->y >> 8, kCarY);
    EXPECT_EQ(car->first_occupant, handle_of(&mission_state.people[0]));
    EXPECT_EQ(mission_state.people[0].speed, 0);
    // The pictures: the car has left its place and shows where it stopped.
    PngRgb before, after;
    ASSERT_TRUE(before.read(samples.front().path));
    ASSERT_TRUE(after.read(samples.back().path));
    EXPECT_GT(differing(before, after, car_at, 24, 16), 100) << "the car still shows where it was";
    EXPECT_GT(differing(before, after, ahead, 24, 16), 100) << "no car shows where it stopped";
}

TEST_F(TrafficClicks, TheDoorOpensWhileTheAgentWalksThroughAndClosesAfter) {
    // The doorway is in the compound's west wall, the squad outside its
    // south-west corner: a click on the courtyard floor beyond the doorway
    // walks the agent up the sidewalk and in through it.
    const PersonRecord& agent = mission_state.people[0];
    const ScreenPoint inside  = cell_on_screen(kDoorX + 2, kDoorY);
    const std::string script  = "1 mouse 320 200\n" + click_at(40, inside) + shots(60, 260, 2);
    ASSERT_EQ(run_main_in_process(world, through_mission_road(script), sample), 0);
    ASSERT_GT(samples.size(), 10u);

    // Closed before, never closed while the agent stands in the doorway,
    // open while it passes, closed again once it has gone on in.
    EXPECT_EQ(samples.front().door_state, OBJECT_DOOR_CLOSED);
    const Sample* open = nullptr; // open, the agent beside the doorway
    bool in_doorway    = false;
    for (const Sample& s : samples) {
        if (s.agent_cx == kDoorX && s.agent_cy == kDoorY) {
            in_doorway = true;
            EXPECT_NE(s.door_state, OBJECT_DOOR_CLOSED) << s.path;
        } else if (open == nullptr && s.door_state == kDoorOpen) {
            open = &s;
        }
    }
    EXPECT_TRUE(in_doorway) << "the agent never went through the doorway";
    ASSERT_NE(open, nullptr) << "the door never stood open";
    EXPECT_EQ(samples.back().door_state, OBJECT_DOOR_CLOSED);
    EXPECT_EQ(agent.x >> 8, kDoorX + 2);
    EXPECT_EQ(agent.y >> 8, kDoorY);
    // The pictures: the open door looks other than the closed one.
    PngRgb opened, closed;
    ASSERT_TRUE(opened.read(open->path));
    ASSERT_TRUE(closed.read(samples.back().path));
    EXPECT_GT(differing(opened, closed, cell_on_screen(kDoorX, kDoorY), 12, 40), 20);
}

} // namespace
