// The forged cities' traffic over a long run without input: one mission per
// map, 5,000 frames of the whole world update. Every civilian-driven lane
// vehicle stays on the road in every frame, and the city never jams: most
// cars drive on for many cells.
#include "forged_mission_fixture.h"

#include "mission/game_loop.h"
#include "mission/mission_files.h"
#include "mission/traffic.h"
#include "tools/forge/maps.h"
#include "tools/forge/missions.h"

#include <cstdlib>
#include <map>
#include <set>

namespace {

constexpr int kFrames = 5000;

class ForgedTraffic : public ForgedMissionWorld {
  protected:
    // The lane vehicles driven by civilians (type 2 drives by cells).
    static bool civilian_lane_car(const VehicleRecord& v) {
        if (v.type != THING_VEHICLE || v.state == 5 || v.state == 6 || v.parent != 0) return false;
        const PersonRecord* d = person_at(v.first_occupant);
        return d != nullptr && d->type == THING_PERSON && (d->class_ & kClassCivilian);
    }
};

TEST_F(ForgedTraffic, CarsKeepToTheRoadsAndTheCityNeverJams) {
    for (int mission = 1; mission <= kForgedMaps; ++mission) {
        SCOPED_TRACE(testing::Message() << "mission " << mission);
        load_forged(mission);
        if (HasFatalFailure()) return;
        std::map<const VehicleRecord*, int> cells_driven;
        std::map<const VehicleRecord*, std::pair<int, int>> last_cell;
        int off_road = 0;
        for (int f = 0; f < kFrames; ++f) {
            update_world();
            for (const VehicleRecord& v : mission_state.vehicles) {
                if (!civilian_lane_car(v)) continue;
                const UBYTE kind = tile_kind(block_at(v.x, v.y, SWORD(v.z - 1)));
                if (!(kind >= KIND_LANE_MINUS_X && kind <= KIND_LANE_MINUS_Y) &&
                    kind != KIND_CROSSING && off_road++ < 5)
                    ADD_FAILURE() << "frame " << f << ": vehicle " << handle_of(&v) << " at "
                                  << (v.x >> 8) << "," << (v.y >> 8) << " on kind " << int(kind);
                const std::pair<int, int> cell{v.x >> 8, v.y >> 8};
                auto [it, fresh] = last_cell.emplace(&v, cell);
                if (!fresh && it->second != cell) {
                    ++cells_driven[&v];
                    it->second = cell;
                }
            }
        }
        EXPECT_EQ(off_road, 0);
        int cars = 0, far = 0;
        for (const auto& [v, start] : last_cell) {
            ++cars;
            const int n = cells_driven[v];
            far += n >= 20;
            if (n < 20)
                std::printf("mission %d: vehicle %d drove %d cells, now at %d,%d facing %d\n",
                            mission, handle_of(v), n, v->x >> 8, v->y >> 8, v->facing);
        }
        EXPECT_GE(cars, 8);
        EXPECT_GE(far * 4, cars * 3) << far << " of " << cars << " drove 20 cells or more";
    }
}

// The forged type-2 line of mission 1 over a long run: the carriage follows
// the engine at its offset in every frame, halts in front of each stop while
// the driver waits there, and the riders waiting on the stops board it.
TEST_F(ForgedTraffic, TheTrainShuttlesBetweenItsStopsAndTakesRiders) {
    load_forged(1);
    if (HasFatalFailure()) return;
    const City::Line line = make_city(1).line;
    VehicleRecord *engine = nullptr, *carriage = nullptr;
    for (VehicleRecord& v : mission_state.vehicles)
        if (v.type == THING_VEHICLE && v.parent != 0) {
            carriage = &v;
            engine   = vehicle_at(v.parent);
        }
    ASSERT_NE(carriage, nullptr);
    ASSERT_NE(engine, nullptr);
    const PersonRecord* driver = person_at(engine->first_occupant);
    ASSERT_NE(driver, nullptr);
    std::set<int> halts; // the carriage's cells while the driver stands at a stop
    int apart = 0, rode = 0;
    for (int f = 0; f < kFrames; ++f) {
        update_world();
        apart += carriage->x != engine->x + 256 || carriage->y != engine->y;
        if ((carriage->y >> 8) != line.row && apart++ < 3) ADD_FAILURE() << "off the rails";
        if (driver->state == PERSON_AT_STOP) halts.insert(carriage->x >> 8);
        for (const PersonRecord& p : mission_state.people)
            rode += p.type == THING_PERSON && p.vehicle == handle_of(carriage);
    }
    EXPECT_EQ(apart, 0);
    EXPECT_EQ(halts, (std::set<int>{line.west + 1, line.east}));
    EXPECT_GT(rode, 0);
}

// A rider who boards the carriage at one stop rides with it and steps off
// beside it at the other, not where it got on.
TEST_F(ForgedTraffic, ARiderStepsOffBesideTheCarriageAtTheOtherStop) {
    load_forged(1);
    if (HasFatalFailure()) return;
    const City::Line line   = make_city(1).line;
    VehicleRecord* carriage = nullptr;
    for (VehicleRecord& v : mission_state.vehicles)
        if (v.type == THING_VEHICLE && v.parent != 0) carriage = &v;
    ASSERT_NE(carriage, nullptr);
    const UWORD aboard  = handle_of(carriage);
    const int stops[2]  = {line.west + 1, line.east};
    PersonRecord* rider = nullptr;
    int boarded_at      = -1;
    bool stepped_off    = false;
    for (int f = 0; f < kFrames && !stepped_off; ++f) {
        update_world();
        if (rider == nullptr) {
            rider = person_at(carriage->first_occupant);
            if (rider != nullptr) boarded_at = carriage->x >> 8;
            continue;
        }
        if (rider->vehicle == aboard) continue;
        stepped_off = true;
        SCOPED_TRACE(testing::Message() << "frame " << f);
        const int off_at = carriage->x >> 8;
        EXPECT_EQ(boarded_at, off_at == stops[0] ? stops[1] : stops[0]);
        EXPECT_TRUE(off_at == stops[0] || off_at == stops[1]) << off_at;
        EXPECT_LT(std::abs(rider->x - carriage->x), 64);
        EXPECT_LT(std::abs(rider->y - carriage->y), 64);
    }
    EXPECT_TRUE(stepped_off);
}

} // namespace
