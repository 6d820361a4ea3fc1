// Traffic as a player sees it: the game program runs forged mission 1
// headless with no input, a picture every half second, and at each picture
// the machine's mission block is looked at too. Cars keep to the lanes, the
// signal in the opening view goes through its four phases, the sides it stops
// queue while the free side passes, and the pictures show it.
#include "frontend/entry.h"
#include "host/machine.h"
#include "host/script.h"
#include "mission/map.h"
#include "mission/state.h"
#include "mission/traffic.h"
#include "mission/view.h"
#include "tests/support/main_in_process.h"
#include "tests/support/mission_road.h"
#include "tests/support/png_read.h"
#include "tests/support/world_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kShotTop = 40; // the logical screen's first row in a shot
constexpr int kShots   = 48;
constexpr int kEvery   = 36; // half a second of 72 Hz ticks

struct CarSample {
    int cx, cy;
    UBYTE kind, speed, facing;
    bool stop_pending;
};
struct Sample {
    std::string path;
    UBYTE signal_state  = 0;
    UBYTE signal_facing = 0;
    ScreenPoint signal_at{};
    int signal_cx = 0, signal_cy = 0;
    std::vector<CarSample> cars;
};
std::vector<Sample> samples;

const ObjectRecord* opening_signal() {
    for (const ObjectRecord& o : mission_state.objects)
        if (o.type == THING_OBJECT && o.state >= 4 && o.state <= 8 && (o.x >> 8) == 36 &&
            (o.y >> 8) == 78)
            return &o;
    return nullptr;
}

void sample(const std::string& path) {
    Sample s;
    s.path = path;
    if (const ObjectRecord* o = opening_signal()) {
        s.signal_state  = o->state;
        s.signal_facing = o->facing;
        s.signal_at     = thing_screen_position(o->x, o->y, o->z);
        s.signal_cx     = o->x >> 8;
        s.signal_cy     = o->y >> 8;
    }
    for (const VehicleRecord& v : mission_state.vehicles) {
        const PersonRecord* d = person_at(v.first_occupant);
        // Lane cars only: the type-2 line's train drives by cells on its rails.
        if (v.type != THING_VEHICLE || d == nullptr || !(d->class_ & kClassCivilian) ||
            v.state == 5 || v.state == 6)
            continue;
        s.cars.push_back({v.x >> 8, v.y >> 8, tile_kind(block_at(v.x, v.y, SWORD(v.z - 1))),
                          d->speed, v.facing, (v.hits & kHitStopSignal) != 0});
    }
    samples.push_back(s);
}

class TrafficRun : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string why = world.make();
        ASSERT_TRUE(why.empty()) << why;
        previous = fs::current_path();
        samples.clear();
    }
    void TearDown() override {
        script_observe_shots(nullptr);
        fs::current_path(previous);
    }

    int run_main(const std::string& script) { return run_main_in_process(world, script, sample); }

    WorldCopy world{"traffic"};
    fs::path previous;
};

// A car waiting for the crossing centred on (sx, sy) on the lane that comes
// in from side a (+y), b (+x), c (-y) or d (-x): on the lane's first cell
// or, as a car's length reaches into the box from behind, the one before.
bool in_box(const CarSample& c, int sx, int sy, int side) {
    static constexpr int kLane[4][4] = {
        {1, 2, 0, 1}, {2, -1, 1, 0}, {-1, -2, 0, -1}, {-2, 1, -1, 0}}; // first cell, outward
    const int* l = kLane[side];
    for (int k = 0; k < 2; ++k)
        if (c.cx == sx + l[0] + k * l[2] && c.cy == sy + l[1] + k * l[3]) return true;
    return false;
}

TEST_F(TrafficRun, CarsFollowTheLanesAndQueueAtTheSignalWhileTheFreeSidePasses) {
    std::string script = "1 mouse 320 200\n";
    for (int i = 1; i <= kShots; ++i)
        script += std::to_string(i * kEvery) + " shot " +
                  (world.root() / ("t" + std::to_string(i) + ".png")).string() + "\n";
    script += std::to_string(kShots * kEvery + 10) + " key 44 down\n";
    ASSERT_EQ(run_main(through_mission_road(script)), 0);
    ASSERT_EQ(samples.size(), size_t(kShots));

    std::set<UBYTE> phases;
    int queued = 0, passing = 0, moved = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const Sample& s = samples[i];
        SCOPED_TRACE(s.path);
        ASSERT_GE(s.signal_state, 5) << "no signal at the opening crossing";
        phases.insert(s.signal_state);
        const int free_side = s.signal_state - 5;
        for (const CarSample& c : s.cars) {
            EXPECT_TRUE((c.kind >= KIND_LANE_MINUS_X && c.kind <= KIND_LANE_MINUS_Y) ||
                        c.kind == KIND_CROSSING)
                << "a car at " << c.cx << "," << c.cy << " on kind " << int(c.kind);
            for (int side = 0; side < 4; ++side)
                if (in_box(c, s.signal_cx, s.signal_cy, side)) {
                    if (side != free_side) queued += c.speed == 0;
                    if (side == free_side) passing += c.speed > 0;
                }
        }
        if (i > 0 && s.cars.size() == samples[i - 1].cars.size())
            for (size_t k = 0; k < s.cars.size(); ++k)
                moved += s.cars[k].cx != samples[i - 1].cars[k].cx ||
                         s.cars[k].cy != samples[i - 1].cars[k].cy;
    }
    EXPECT_EQ(phases, (std::set<UBYTE>{5, 6, 7, 8}));
    EXPECT_GT(queued, 0) << "no car waited at a stopped side";
    EXPECT_GT(moved, int(samples.size())) << "the traffic hardly moved";
    EXPECT_GT(passing, 0) << "no car passed on the free side";

    // The pictures: the signal shows another light in another phase.
    const Sample* first = &samples[0];
    const Sample* other = nullptr;
    for (const Sample& s : samples)
        if (other == nullptr && s.signal_state != first->signal_state &&
            s.signal_at.x == first->signal_at.x)
            other = &s;
    ASSERT_NE(other, nullptr);
    PngRgb a, b;
    ASSERT_TRUE(a.read(first->path));
    ASSERT_TRUE(b.read(other->path));
    int differ           = 0;
    const ScreenPoint at = first->signal_at;
    for (int y = at.y - 40; y < at.y; ++y)
        for (int x = at.x - 8; x < at.x + 8; ++x)
            if (x >= 0 && x < a.w && y + kShotTop >= 0 && y + kShotTop < a.h)
                differ += a.at(x, y + kShotTop) != b.at(x, y + kShotTop);
    EXPECT_GT(differ, 0) << "the signal looks the same in phases " << int(first->signal_state)
                         << " and " << int(other->signal_state);
}

} // namespace
