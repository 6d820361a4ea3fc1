// Traffic in lockstep: the vehicles and objects depend only on the mission
// block and the command records. Two runs of mission 1 in which an agent
// boards the parked car, drives it and is blown out of it end alike; and a
// small traffic world (a signalled crossing with cars, a door with walkers, a
// burning car) follows its recorded hash trace, animation words included.
#include "forged_mission_fixture.h"
#include "mission/game_loop.h"
#include "test_traffic_fixture.h"

#include <cstdint>
#include <set>
#include <vector>

namespace {

uint64_t block_hash() {
    uint64_t h    = 1469598103934665603ull;
    const auto* b = reinterpret_cast<const UBYTE*>(&mission_state);
    for (size_t i = 0; i < sizeof mission_state; ++i)
        h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

class TrafficLockstep : public ForgedMissionWorld {
  protected:
    VehicleRecord* vehicle_in(int cx, int cy) {
        for (VehicleRecord& v : mission_state.vehicles)
            if (v.type == THING_VEHICLE && (v.x >> 8) == cx && (v.y >> 8) == cy) return &v;
        return nullptr;
    }
    void order(UBYTE code, UWORD p1, UWORD p2 = 0, UWORD p3 = 0) {
        CommandRecord& r = command_records[0];
        r.command_code   = code;
        r.param1         = p1;
        r.param2         = p2;
        r.param3         = p3;
    }
    // Mission 1: the first agent boards the car parked by the squad, drives
    // it four cells on along the road's middle, and the car is blasted (as an
    // explosion's area hit would) until it is destroyed. Checks each step
    // when `check` is set.
    uint64_t run(int frames, bool check) {
        load_forged(1);
        deploy_squad();
        VehicleRecord* car = vehicle_in(42, 78);
        EXPECT_NE(car, nullptr);
        if (car == nullptr) return 0;
        PersonRecord* agent = &mission_state.people[0];
        int destroyed_at    = -1;
        for (int f = 1; f <= frames; ++f) {
            if (f == 1) order(CMD_ENTER_VEHICLE, handle_of(car));
            if (f == 400) order(CMD_WALK, UWORD(46 * 256 + 128), UWORD(78 * 256 + 128), 128);
            if (f >= 1000 && !(car->flags2 & kThingDead)) car->hits |= kHitBlast;
            execute_player_commands();
            update_world();
            if (!check) continue;
            if (f == 399) {
                EXPECT_EQ(agent->vehicle, handle_of(car)); // aboard, at the wheel
                EXPECT_EQ(car->first_occupant, handle_of(agent));
            }
            if (f == 999) {
                EXPECT_EQ(car->x >> 8, 46); // driven there and stopped in the cell
                EXPECT_EQ(car->y >> 8, 78);
                EXPECT_EQ(agent->speed, 0);
            }
            if (destroyed_at < 0 && (car->flags2 & kThingDead)) {
                destroyed_at = f;
                EXPECT_EQ(car->state, 3);
                bool explosion = false;
                for (const EffectRecord& e : mission_state.effects)
                    explosion |= e.type == THING_EFFECT && e.state == 13 && e.x == car->x + 1;
                EXPECT_TRUE(explosion);
            }
            if (destroyed_at > 0 && f == destroyed_at + 1) {
                EXPECT_EQ(agent->vehicle, 0); // thrown out, on fire
                EXPECT_EQ(agent->state, PERSON_CATCH_FIRE);
                EXPECT_EQ(car->first_occupant, 0);
            }
            if (destroyed_at > 0 && f == destroyed_at + 100) {
                EXPECT_EQ(car->state, 3);
            }
            if (destroyed_at > 0 && f == destroyed_at + 101) {
                EXPECT_EQ(car->state, 4);
            }
        }
        if (check) {
            EXPECT_GT(destroyed_at, 0);
        }
        return block_hash();
    }
};

TEST_F(TrafficLockstep, TwoRunsOfBoardingDrivingAndTheBlastEndAlike) {
    const uint64_t first  = run(10000, true);
    const uint64_t second = run(10000, false);
    EXPECT_EQ(first, second);
}

class TrafficTrace : public TrafficWorld {};

TEST_F(TrafficTrace, ASmallTrafficWorldFollowsItsRecordedTrace) {
    // A crossing of three-cell roads centred on (40, 40) with a signal; cars
    // coming in on its four lanes and driving on; a door with people walking
    // to and fro through it; a car set on fire.
    for (int i = 20; i < 60; ++i) {
        ground(39, i, kPlusY);
        ground(41, i, kMinusY);
        ground(i, 39, kMinusX);
        ground(i, 41, kPlusX);
    }
    ground(40, 40, 118);
    reload_map();
    ObjectRecord* signal = object(0, 4, centre(40), centre(40));
    ObjectRecord* door   = object(1, OBJECT_DOOR_CLOSED, centre(30), centre(30));
    door->pose           = 1000;
    struct Start {
        int cx, cy;
        UBYTE facing;
        int tx, ty;
    } const starts[] = {{39, 24, 0, 39, 58},  {41, 56, 128, 41, 22}, {56, 39, 192, 22, 39},
                        {24, 41, 64, 58, 41}, {39, 30, 0, 39, 55},   {44, 41, 64, 57, 41}};
    int slot         = 0;
    for (const Start& s : starts) {
        VehicleRecord* v = car(slot, SWORD(s.cx * 256 + 128), SWORD(s.cy * 256 + 128), 1, s.facing);
        drive_to(aboard(100 + slot, kClassCivilian, v), s.tx, s.ty);
        ++slot;
    }
    VehicleRecord* wreck = car(slot, centre(50), centre(30));
    aboard(120, kClassCivilian, wreck);
    wreck->health = -1;
    for (int i = 0; i < 4; ++i) {
        PersonRecord* p = person(130 + i, kClassCivilian, SWORD(centre(28 + i)), centre(28));
        p->state        = PERSON_GOING;
        p->order        = PERSON_GOING;
        p->target_x     = centre(30);
        p->target_y     = centre(33);
        p->target_z     = kFloor;
    }
    std::vector<uint64_t> trace;
    std::set<UBYTE> door_states, signal_states, thrown_out_states;
    bool explosion = false;
    const SWORD x0 = mission_state.vehicles[0].y;
    // The whole world update, so the wreck's explosion, its flames and the
    // burning occupant run as in a mission.
    for (int f = 1; f <= 1000; ++f) {
        execute_player_commands();
        update_world();
        door_states.insert(door->state);
        signal_states.insert(signal->state);
        for (const EffectRecord& e : mission_state.effects)
            explosion |= e.type == THING_EFFECT && e.state == 13 && e.x == wreck->x + 1;
        thrown_out_states.insert(mission_state.people[120].state);
        if (f % 100 == 0) trace.push_back(block_hash());
    }
    // What the trace stands for: the signal cycled, the door opened and
    // closed, the cars drove, the wreck exploded and burnt out.
    EXPECT_EQ(signal_states, (std::set<UBYTE>{5, 6, 7, 8}));
    EXPECT_TRUE(door_states.count(14) && door_states.count(12));
    EXPECT_GT(mission_state.vehicles[0].y - x0, 10 * 256);
    EXPECT_EQ(wreck->state, 4);
    EXPECT_TRUE(explosion);
    EXPECT_EQ(wreck->first_occupant, 0);
    EXPECT_EQ(mission_state.people[120].vehicle, 0);
    // The occupant was thrown out burning, and burnt to death.
    EXPECT_TRUE(thrown_out_states.count(PERSON_CATCH_FIRE) &&
                thrown_out_states.count(PERSON_ON_FIRE));
    EXPECT_EQ(mission_state.people[120].state, PERSON_REMAINS);
    const std::vector<uint64_t> recorded = {4814117419796961859ull,  15619307941577447804ull,
                                            8873998938635161842ull,  609982171189690956ull,
                                            2025775094954694630ull,  3904564647901955479ull,
                                            2911455327202802341ull,  13923668886807141582ull,
                                            14349518070635250359ull, 3249300555129896096ull};
    EXPECT_EQ(trace, recorded);
}

} // namespace
