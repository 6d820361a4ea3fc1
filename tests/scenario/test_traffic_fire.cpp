// The squad firing at a car, in the game program itself on forged mission 1
// with a game file the test writes: the car parked by the squad is a light
// one (type 4, 30 health, which the mini-gun's bullets wear down one by one)
// with a civilian and a criminal aboard. The selected agent takes its
// mini-gun and holds the fire on the car: the civilian gets out at the first
// hit and runs, the car explodes and burns, and the criminal, who sat tight,
// is thrown out burning. At each picture the mission block is sampled too.
#include "mission/effect.h"
#include "mission/person.h"
#include "mission/state.h"
#include "mission/view.h"
#include "tests/support/main_in_process.h"
#include "tests/support/mission_road.h"
#include "tests/support/png_read.h"
#include "tools/forge/missions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kShotTop = 40; // the logical screen's first row in a shot
constexpr int kCarX = 42, kCarY = 78;
constexpr UBYTE kLightCar = 13, kLightCarBurning = 15; // type 4's live and burning states

struct Sample {
    std::string path;
    UBYTE car_state      = 0;
    SWORD car_health     = 0;
    UBYTE civilian_state = 0, criminal_state = 0;
    UWORD civilian_vehicle = 0, criminal_vehicle = 0;
    bool explosion = false;
};
std::vector<Sample> samples;
UWORD car_handle = 0;
int civilian = -1, criminal = -1;

void sample(const std::string& path) {
    Sample s;
    s.path = path;
    if (const VehicleRecord* v = vehicle_at(car_handle)) {
        s.car_state  = v->state;
        s.car_health = v->health;
        for (const EffectRecord& e : mission_state.effects)
            s.explosion |= e.type == THING_EFFECT && e.state == 13 && std::abs(e.x - v->x) < 256 &&
                           std::abs(e.y - v->y) < 256;
    }
    s.civilian_state   = mission_state.people[civilian].state;
    s.criminal_state   = mission_state.people[criminal].state;
    s.civilian_vehicle = mission_state.people[civilian].vehicle;
    s.criminal_vehicle = mission_state.people[criminal].vehicle;
    samples.push_back(s);
}

// A person of the city of the class after number `after`, on foot and away
// from the opening view.
int city_person(UBYTE class_bits, int after = 63) {
    for (int n = after + 1; n < kPeopleCount; ++n) {
        const PersonRecord& p = mission_state.people[n];
        if (p.type == THING_PERSON && p.class_ == class_bits && p.vehicle == 0 &&
            (std::abs((p.x >> 8) - kCarX) > 20 || std::abs((p.y >> 8) - kCarY) > 20))
            return n;
    }
    return -1;
}

// Seats `p` in the car behind `last` (0: as its first occupant), riding and
// hidden as boarding leaves a passenger.
void seat(PersonRecord& p, VehicleRecord& car, PersonRecord* last) {
    move_thing(reinterpret_cast<Thing*>(&p), car.x, car.y, car.z);
    p.state = p.order = PERSON_RIDING;
    p.flags16         = UWORD((p.flags16 & ~kPersonWanderer) | kPersonHidden | kPersonBusy);
    p.first_order = p.current_order = 0;
    if (last == nullptr) {
        car.first_occupant = handle_of(&p);
        p.vehicle          = handle_of(&car);
    } else {
        last->next_occupant = handle_of(&p);
        p.vehicle           = handle_of(last);
    }
}

int differing(const PngRgb& a, const PngRgb& b, ScreenPoint at) {
    int n = 0;
    for (int y = at.y - 24; y < at.y + 8; ++y)
        for (int x = at.x - 32; x < at.x + 32; ++x)
            if (x >= 0 && x < a.w && y + kShotTop >= 0 && y + kShotTop < a.h)
                n += a.at(x, y + kShotTop) != b.at(x, y + kShotTop);
    return n;
}

std::string shot(const fs::path& root, int tick) {
    return std::to_string(tick) + " shot " +
           (root / ("f" + std::to_string(tick) + ".png")).string() + "\n";
}

TEST(TrafficFire, TheSquadFiresAtACarItExplodesAndItsOccupantsAreThrownOut) {
    WorldCopy world{"traffic_fire"};
    ASSERT_TRUE(world.make().empty());
    samples.clear();
    forge_game_image(1);
    MissionState& m            = mission_state;
    m.ai_settings.player_count = 0; // no rivals walking into the scene
    VehicleRecord* car         = nullptr;
    for (VehicleRecord& v : m.vehicles)
        if (v.type == THING_VEHICLE && (v.x >> 8) == kCarX && (v.y >> 8) == kCarY) car = &v;
    ASSERT_NE(car, nullptr);
    car->state = kLightCar;
    civilian   = city_person(kClassCivilian);
    criminal   = city_person(kClassCivilian, civilian);
    ASSERT_GE(civilian, 0);
    ASSERT_GE(criminal, 0);
    m.people[criminal].class_ = kClassCriminal;
    seat(m.people[civilian], *car, nullptr);
    seat(m.people[criminal], *car, &m.people[civilian]);
    car_handle = handle_of(car);
    std::ofstream(world.install() / "data/game01.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(&m), std::streamsize(sizeof m));
    set_opening_view(m.people[0], m.view_bounds);
    const ScreenPoint at = thing_screen_position(car->x, car->y, car->z);

    // Weapon button 1 takes the mini-gun in hand; the right button held on
    // the car fires it.
    std::string script = "1 mouse 16 224\n20 button left down\n22 button left up\n" +
                         shot(world.root(), 30) + "40 mouse " + std::to_string(at.x) + " " +
                         std::to_string(at.y - 8) + "\n50 button right down\n";
    for (int t = 51; t <= 69; ++t)
        script += shot(world.root(), t);
    script += "70 button right up\n";
    for (int t = 80; t <= 260; t += 20)
        script += shot(world.root(), t);
    script += "270 key 44 down\n";
    ASSERT_EQ(run_main_in_process(world, through_mission_road(script), sample), 0);
    ASSERT_GT(samples.size(), 20u);

    // Both aboard and the car whole before the fire.
    const Sample& before = samples.front();
    EXPECT_EQ(before.car_state, kLightCar);
    EXPECT_NE(before.civilian_vehicle, 0);
    EXPECT_NE(before.criminal_vehicle, 0);
    // The civilian got out while the car was still whole and ran; the car
    // exploded (effect 13 at it) and burned; the criminal, still aboard
    // until then, was thrown out catching fire.
    const Sample *fled = nullptr, *exploded = nullptr, *thrown = nullptr;
    for (const Sample& s : samples) {
        if (fled == nullptr && s.civilian_vehicle == 0 && s.civilian_state == PERSON_RUNNING_AWAY)
            fled = &s;
        if (exploded == nullptr && s.explosion && s.car_state == kLightCarBurning) exploded = &s;
        if (thrown == nullptr && s.criminal_vehicle == 0) thrown = &s;
    }
    ASSERT_NE(fled, nullptr) << "the civilian never got out and ran";
    ASSERT_NE(exploded, nullptr) << "no explosion at the car";
    ASSERT_NE(thrown, nullptr) << "the criminal was never thrown out";
    EXPECT_EQ(fled->car_state, kLightCar) << fled->path;
    EXPECT_NE(exploded->criminal_vehicle, 0) << "the criminal left before the car burned";
    EXPECT_EQ(thrown->criminal_state, PERSON_CATCH_FIRE) << thrown->path;
    EXPECT_EQ(samples.back().car_state, kLightCarBurning + 1) << "the car did not burn out";
    EXPECT_EQ(vehicle_at(car_handle)->first_occupant, 0);
    // The pictures: the car looks other burning than whole, and other again
    // burnt out.
    PngRgb whole, burning, burnt;
    ASSERT_TRUE(whole.read(before.path));
    ASSERT_TRUE(burning.read(exploded->path));
    ASSERT_TRUE(burnt.read(samples.back().path));
    EXPECT_GT(differing(whole, burning, at), 100);
    EXPECT_GT(differing(burning, burnt, at), 100);
}

} // namespace
