// Traffic: the lane choice, the pedestrians' look along a road, the look
// ahead and its braking, lane driving with stop signals and arrival, and the
// type-2 vehicle's driving by cells.
#include "test_traffic_fixture.h"

namespace {

using Traffic = TrafficWorld;

TEST_F(Traffic, NextLaneDirectionTurnsTowardTheTargetElseGoesOnElseTurnsAside) {
    // The probe cell is (20, 20); each case lays the kinds of its four
    // neighbours (+y, +x, -y, -x) and puts the target in a cell.
    struct Case {
        UBYTE c;
        UBYTE south, east, north, west; // kinds at (20,21), (21,20), (20,19), (19,20)
        int tx, ty;
        UBYTE expected;
    } const cases[] = {
        {0, kPlusY, 0, 0, 0, 20, 30, 0},                    // straight on
        {0, kPlusY, kPlusX, 0, 0, 25, 30, 64},              // a lane toward the target's column
        {0, kPlusY, kPlusX, 0, 0, 15, 30, 0},               // the lane leads away: straight
        {0, kPlusY, kPlusX, 0, kMinusX, 20, 30, 0},         // same column: straight on
        {0, 0, 0, 0, kMinusX, 20, 30, 192},                 // no lane ahead: c - 64
        {0, 0, kPlusX, 0, 0, 20, 30, 64},                   // then c + 64
        {0, kCrossing, 0, 0, 0, 25, 30, 0},                 // a crossing is no lane: keeps c
        {0, kMinusY, 0, 0, 0, 20, 30, 0},                   // a lane the other way: keeps c
        {64, 0, kPlusX, 0, 0, 30, 20, 64},                  // along x: straight on
        {64, kPlusY, kPlusX, 0, 0, 30, 25, 0},              // toward the target's row
        {192, 0, 0, kMinusY, kMinusX, 10, 10, 128},         // toward a row with smaller y
        {128, 0, 0, 0, 0, 20, 10, 128},                     // nothing anywhere
        {32, kPlusY, kPlusX, kMinusY, kMinusX, 30, 30, 32}, // not a quarter direction
    };
    for (const Case& k : cases) {
        map.reset(kGround);
        ground(20, 21, k.south ? k.south : kGround);
        ground(21, 20, k.east ? k.east : kGround);
        ground(20, 19, k.north ? k.north : kGround);
        ground(19, 20, k.west ? k.west : kGround);
        reload_map();
        probe_x        = centre(20);
        probe_y        = centre(20);
        probe_z        = kFloor;
        route_target_x = centre(k.tx);
        route_target_y = centre(k.ty);
        EXPECT_EQ(next_lane_direction(k.c), k.expected)
            << "c " << int(k.c) << " target " << k.tx << "," << k.ty;
    }
}

TEST_F(Traffic, LaneAlignMovesTheInCellPartByAtMost32) {
    struct Case {
        SWORD v, offset, expected;
    } const cases[] = {
        {0x0310, 192, 0x0330}, {0x03F0, 192, 0x03D0}, {0x03C0, 192, 0x03C0},
        {0x03B0, 192, 0x03C0}, {0x0380, 64, 0x0360},  {0x0000, 128, 0x0020},
    };
    for (const Case& k : cases)
        EXPECT_EQ(lane_align(k.v, k.offset), k.expected) << std::hex << k.v;
}

TEST_F(Traffic, APedestrianSeesOnlyMovingVehiclesComingAlongItsLane) {
    lane(10, 20, 1, 0, 20, kPlusX);
    reload_map();
    VehicleRecord* v = car(0, SWORD(centre(17)), centre(20), 1, 64);
    PersonRecord* d  = aboard(100, kClassCivilian, v, 40);
    const SWORD x = centre(20), y = centre(20);
    EXPECT_EQ(vehicle_approaching(x, y, kFloor), 1); // three cells to its -x side
    d->speed = 0;
    EXPECT_EQ(vehicle_approaching(x, y, kFloor), 0); // parked
    d->speed  = 40;
    v->facing = 192;
    EXPECT_EQ(vehicle_approaching(x, y, kFloor), 0); // driving the other way
    v->facing = 64;
    move_thing(thing(v), SWORD(centre(15)), centre(20), kFloor);
    EXPECT_EQ(vehicle_approaching(x, y, kFloor), 0); // five cells off: out of sight
    move_thing(thing(v), SWORD(centre(21)), centre(20), kFloor);
    EXPECT_EQ(vehicle_approaching(x, y, kFloor), 1);                   // one cell past still counts
    EXPECT_EQ(vehicle_approaching(centre(20), centre(25), kFloor), 0); // pavement
}

TEST_F(Traffic, TheLookAlongALaneEndsAtTheMapsEdge) {
    // A lane toward -x near the east edge looks at columns 125..130; the
    // columns past 127 hold nothing (a car at column 1 of the same row, which
    // a wrapped look would find, is not seen).
    lane(100, 20, 1, 0, 28, kMinusX);
    reload_map();
    VehicleRecord* v = car(0, SWORD(centre(1)), centre(20), 1, 192);
    aboard(100, kClassCivilian, v, 40);
    EXPECT_EQ(vehicle_approaching(centre(126), centre(20), kFloor), 0);
    // Nor does a probe outside the map find anything.
    probe_x = SWORD(128 * 256 + 128);
    probe_y = centre(20);
    probe_z = kFloor;
    EXPECT_EQ(thing_at_probe(), nullptr);
    probe_x = -128;
    EXPECT_EQ(thing_at_probe(), nullptr);
}

TEST_F(Traffic, TheLookAheadBrakesForWhatStandsInTheNextThreeCells) {
    struct Case {
        UBYTE driver_class;
        int cells_ahead;   // where the obstacle stands (0: nothing)
        bool obstacle_car; // else a person
        UBYTE speed, expected;
    } const cases[] = {
        {kClassCivilian, 1, false, 60, 0},  // a person in the next cell: stops dead
        {kClassAgent, 1, false, 60, 64},    // agents do not brake for people
        {kClassCivilian, 2, false, 60, 44}, // a person further on: -16
        {kClassCivilian, 1, true, 60, 0},   // a car in the next cell: stops
        {kClassCivilian, 2, true, 60, 32},  // a car further on: its driver's 40 less 8
        {kClassCivilian, 4, true, 60, 64},  // beyond three cells: not looked at
        {kClassCivilian, 0, false, 78, 80}, // a clear lane: +4 up to the base speed
    };
    for (const Case& k : cases) {
        SetUp();
        lane(10, 20, 1, 0, 20, kPlusX);
        reload_map();
        VehicleRecord* v = car(0, centre(12), centre(20), 1, 64);
        PersonRecord* d  = aboard(100, k.driver_class, v, k.speed);
        if (k.cells_ahead != 0) {
            const SWORD x = centre(12 + k.cells_ahead);
            if (k.obstacle_car)
                aboard(101, kClassCivilian, car(1, x, centre(20)), 40);
            else
                person(101, kClassCivilian, x, centre(20));
        }
        probe_x        = v->x;
        probe_y        = v->y;
        probe_z        = v->z;
        route_target_x = centre(28);
        route_target_y = centre(20);
        look_ahead(v, d, 6);
        EXPECT_EQ(d->speed, k.expected)
            << "class " << int(k.driver_class) << " at " << k.cells_ahead;
    }
}

TEST_F(Traffic, ACarSlowsForATurnDownToHalfItsBaseSpeed) {
    lane(10, 20, 1, 0, 4, kPlusX); // cells 10..13, then a lane toward +y at 14
    lane(14, 20, 0, 1, 10, kPlusY);
    reload_map();
    VehicleRecord* v = car(0, centre(10), centre(20), 1, 64);
    PersonRecord* d  = aboard(100, kClassCivilian, v, 70);
    UBYTE seen[4];
    for (UBYTE& s : seen) {
        probe_x        = v->x;
        probe_y        = v->y;
        probe_z        = v->z;
        route_target_x = centre(14);
        route_target_y = centre(29);
        look_ahead(v, d, 6);
        s = d->speed;
    }
    EXPECT_EQ(seen[0], 62);
    EXPECT_EQ(seen[1], 54);
    EXPECT_EQ(seen[2], 46);
    EXPECT_EQ(seen[3], 40); // half of 80
}

TEST_F(Traffic, ACarFollowsTheLanesToItsTargetAndStopsThere) {
    lane(10, 20, 1, 0, 6, kPlusX);
    lane(16, 20, 0, 1, 8, kPlusY);
    reload_map();
    VehicleRecord* v = car(0, SWORD(centre(10)), SWORD(20 * 256 + 200), 1, 64);
    PersonRecord* d  = aboard(100, kClassCivilian, v);
    drive_to(d, 16, 26);
    const int took = frames_until([&] { return d->state != PERSON_GOING; }, 400);
    ASSERT_LT(took, 400);
    EXPECT_EQ(v->x >> 8, 16);
    EXPECT_EQ(v->y >> 8, 26);
    EXPECT_EQ(v->facing, 0);
    EXPECT_EQ(v->x & 255, 192); // the lane side of travel along +y
    world_frames(5);
    EXPECT_EQ(d->speed, 0); // stands still once arrived
    EXPECT_EQ(v->y >> 8, 26);
}

TEST_F(Traffic, AStopSignalStopsCiviliansButNotAgents) {
    for (UBYTE cls : {kClassCivilian, kClassAgent}) {
        SetUp();
        lane(10, 20, 1, 0, 20, kPlusX);
        reload_map();
        VehicleRecord* v = car(0, centre(12), SWORD(20 * 256 + 64), 1, 64);
        PersonRecord* d  = aboard(100, cls, v, 40);
        drive_to(d, 28, 20);
        v->hits        = kHitStopSignal;
        move_x         = d->x;
        move_y         = d->y;
        move_z         = d->z;
        const SWORD x0 = v->x;
        drive_vehicle(d, v);
        if (cls == kClassCivilian) {
            EXPECT_EQ(d->speed, 0);
            EXPECT_EQ(v->hits, 0);
            EXPECT_EQ(v->x, x0);
        } else {
            EXPECT_EQ(v->hits, kHitStopSignal); // stays pending
            EXPECT_GT(v->x, x0);
        }
    }
}

TEST_F(Traffic, ATypeTwoVehicleDrivesByCellsAndStopsInItsTargetCell) {
    VehicleRecord* v = car(0, centre(10), SWORD(20 * 256 + 60), 5, 64);
    PersonRecord* d  = aboard(100, kClassCivilian, v, 0);
    d->base_speed    = 80;
    drive_to(d, 16, 20);
    struct Step {
        int cell; // the vehicle's cell before the step
        UBYTE speed_before, speed_after;
        SWORD y_after; // in the cell: pulled toward its middle, 32 a step
    };
    // Six cells: speed up by 4; three: half the base speed; two or one: -12,
    // at least 12.
    const Step steps[] = {{10, 0, 4, 92}, {13, 50, 40, 124}, {14, 40, 28, 128}, {15, 10, 12, 128}};
    for (const Step& s : steps) {
        move_thing(thing(v), centre(s.cell), v->y, v->z);
        move_x   = v->x;
        move_y   = v->y;
        move_z   = v->z;
        d->speed = s.speed_before;
        drive_vehicle(d, v);
        EXPECT_EQ(d->speed, s.speed_after) << "cell " << s.cell;
        EXPECT_EQ(v->heading, 64);
        EXPECT_EQ(v->y & 255, s.y_after);
    }
    move_thing(thing(v), centre(16), v->y, v->z);
    move_x = v->x;
    move_y = v->y;
    drive_vehicle(d, v);
    EXPECT_EQ(d->speed, 0);
    EXPECT_NE(d->state, PERSON_GOING); // arrived
}

} // namespace
