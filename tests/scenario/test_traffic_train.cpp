// The type-2 line as a player sees it: the game program runs forged mission
// 1 headless, the view is scrolled by the pointer to the park where the
// line runs, and pictures are taken while the engine and the carriage
// coupled behind it shuttle along the rails between the stops. At each
// picture the mission block is sampled too.
#include "mission/state.h"
#include "mission/view.h"
#include "tests/support/main_in_process.h"
#include "tests/support/mission_road.h"
#include "tests/support/png_read.h"
#include "tools/forge/maps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kShotTop = 40; // the logical screen's first row in a shot

struct Sample {
    std::string path;
    SWORD engine_x = 0, engine_y = 0, carriage_x = 0, carriage_y = 0;
    UBYTE speed = 0;
    ScreenPoint engine_at{}, carriage_at{};
};
std::vector<Sample> samples;

const VehicleRecord* engine() {
    for (const VehicleRecord& v : mission_state.vehicles)
        if (v.type == THING_VEHICLE && (v.state == 5 || v.state == 6) && v.parent == 0 &&
            v.first_occupant != 0)
            return &v;
    return nullptr;
}
const VehicleRecord* carriage(const VehicleRecord* e) {
    for (const VehicleRecord& v : mission_state.vehicles)
        if (v.type == THING_VEHICLE && e != nullptr && v.parent == handle_of(e)) return &v;
    return nullptr;
}

void sample(const std::string& path) {
    Sample s;
    s.path = path;
    if (const VehicleRecord* e = engine()) {
        s.engine_x  = e->x;
        s.engine_y  = e->y;
        s.engine_at = thing_screen_position(e->x, e->y, e->z);
        if (const PersonRecord* d = person_at(e->first_occupant)) s.speed = d->speed;
        if (const VehicleRecord* c = carriage(e)) {
            s.carriage_x  = c->x;
            s.carriage_y  = c->y;
            s.carriage_at = thing_screen_position(c->x, c->y, c->z);
        }
    }
    samples.push_back(s);
}

bool on_view(ScreenPoint p) {
    return p.x >= 128 && p.x < 640 && p.y >= 0 && p.y < 400;
}

int differing(const PngRgb& a, const PngRgb& b, ScreenPoint at) {
    int n = 0;
    for (int y = at.y - 24; y < at.y + 8; ++y)
        for (int x = at.x - 32; x < at.x + 32; ++x)
            if (x >= 0 && x < a.w && y + kShotTop >= 0 && y + kShotTop < a.h)
                n += a.at(x, y + kShotTop) != b.at(x, y + kShotTop);
    return n;
}

TEST(TrafficTrain, TheTrainShuttlesAlongItsRailsAndHaltsAtItsStops) {
    WorldCopy world{"train"};
    ASSERT_TRUE(world.make().empty());
    samples.clear();
    // The pointer at the top edge, then at the right edge, scrolls the view
    // from the squad to the park where the line runs; then it rests.
    std::string script = "1 mouse 400 0\n33 mouse 638 200\n48 mouse 400 200\n";
    for (int t = 60; t <= 450; t += 10)
        script += std::to_string(t) + " shot " +
                  (world.root() / ("t" + std::to_string(t) + ".png")).string() + "\n";
    script += "460 key 44 down\n";
    ASSERT_EQ(run_main_in_process(world, through_mission_road(script), sample), 0);
    ASSERT_EQ(samples.size(), 40u);

    const City::Line line = make_city(1).line;
    std::set<int> halts, cells;
    const Sample *west = nullptr, *east = nullptr;
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.path);
        EXPECT_TRUE(on_view(s.engine_at) && on_view(s.carriage_at)) << "the train is out of view";
        EXPECT_EQ(s.engine_y >> 8, line.row) << "off the rails";
        EXPECT_GE(s.engine_x >> 8, line.west);
        EXPECT_LE(s.carriage_x >> 8, line.east);
        EXPECT_EQ(s.carriage_x, s.engine_x + 256);
        EXPECT_EQ(s.carriage_y, s.engine_y);
        cells.insert(s.engine_x >> 8);
        if (s.speed == 0) halts.insert(s.carriage_x >> 8);
        if (s.speed == 0 && (s.carriage_x >> 8) == line.west + 1 && west == nullptr) west = &s;
        if (s.speed == 0 && (s.carriage_x >> 8) == line.east && east == nullptr) east = &s;
    }
    // It drove the whole line both ways and halted in front of each stop.
    EXPECT_EQ(halts, (std::set<int>{line.west + 1, line.east}));
    EXPECT_EQ(*cells.begin(), line.west);
    EXPECT_EQ(*cells.rbegin(), line.east - 1);
    // The pictures: where the train halted at one end, the other shows it
    // gone, and the other way round.
    ASSERT_NE(west, nullptr);
    ASSERT_NE(east, nullptr);
    PngRgb a, b;
    ASSERT_TRUE(a.read(west->path));
    ASSERT_TRUE(b.read(east->path));
    EXPECT_GT(differing(a, b, west->engine_at), 200) << "no train shows at the west end";
    EXPECT_GT(differing(a, b, east->carriage_at), 200) << "no train shows at the east end";
}

} // namespace
