// Traffic: driving a vehicle for its driver, and the look along a road for
// approaching vehicles.
#pragma once

#include "mission/person.h"
#include "mission/vehicle.h"

// One driving step; leaves the vehicle's new position in move_x, move_y,
// move_z.
void drive_vehicle(PersonRecord* driver, VehicleRecord* vehicle);
// 1 when a vehicle comes along the road at the point.
UBYTE vehicle_approaching(SWORD x, SWORD y, SWORD z);
