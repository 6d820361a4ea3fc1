// Traffic: road blocks are one-way lanes. A driver moves its vehicle with
// drive_vehicle: lane vehicles follow the lanes toward the driver's walk
// target, keep to their side of the cell, look six cells ahead and obey stop
// signals; vehicles of type 2 drive from cell to cell in straight lines.
// Pedestrians ask vehicle_approaching before they step onto a road.
#pragma once

#include "mission/person.h"
#include "mission/vehicle.h"

// Road tile kinds: one-way lanes and the crossing.
enum : UBYTE {
    KIND_LANE_MINUS_X = 6,
    KIND_LANE_PLUS_X  = 7,
    KIND_LANE_PLUS_Y  = 8,
    KIND_LANE_MINUS_Y = 9,
    KIND_CROSSING     = 11,
};

// The point from which lanes are looked up, and the driver's walk target,
// copied in at the start of each lane-driving step. Scratch of the traffic
// routines, outside the mission-state block.
extern SWORD probe_x, probe_y, probe_z;
extern SWORD route_target_x, route_target_y, route_target_z;

// 1 when a moving vehicle comes along the road at the point toward it.
UBYTE vehicle_approaching(SWORD x, SWORD y, SWORD z);
// 1 when the block at the point (level z / 128) is a lane or a crossing.
UBYTE road_at(SWORD x, SWORD y, SWORD z);
// 1 when d is a quarter direction and the neighbour cell that way holds the
// lane that drives toward d (crossings do not count).
UBYTE lane_ok(SWORD x, SWORD y, SWORD z, UBYTE d);
// The direction to leave the probe cell in when arriving along c: toward the
// route target where a lane leads that way, else straight on, else to
// either side, else c.
UBYTE next_lane_direction(UBYTE c);
// The first vehicle or person in the probe cell on the probe's level that is
// neither destroyed, dead nor hidden; null when none.
Thing* thing_at_probe();
// v with its in-cell part moved toward offset by at most 32.
SWORD lane_align(SWORD v, SWORD offset);
// The driver's speed: the speed of the thing's driver less a, at least 0
// (0 when the thing has nobody aboard).
void slow_for_thing(PersonRecord* driver, const Thing* thing, UBYTE a);
void slow_down(PersonRecord* driver, UBYTE a);
// Walks the route n cells ahead of the probe and sets the driver's speed:
// brakes for what stands in the next three cells, slows for turns, else
// speeds up to its base speed.
void look_ahead(VehicleRecord* vehicle, PersonRecord* driver, int n);
// One driving step; leaves the vehicle's new position in move_x, move_y,
// move_z (the caller moves the driver there).
void drive_vehicle(PersonRecord* driver, VehicleRecord* vehicle);
