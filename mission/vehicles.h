// Vehicles: the per-frame vehicle update. A vehicle has no will of its own:
// its first occupant drives it (traffic moves it for the driver), coupled
// vehicles follow the one they are coupled to, and this update takes damage,
// runs people over, burns a destroyed vehicle out, throws its burning
// occupants out and chooses the picture of its type, state and direction.
#pragma once

#include "mission/person.h"
#include "mission/vehicle.h"

// Once per frame, after the scenery objects: every vehicle in use.
void update_vehicles();
// A live vehicle's frame; `burning` is its type's burning state.
void drive_live_vehicle(VehicleRecord* vehicle, UBYTE burning);
void burn_vehicle(VehicleRecord* vehicle);
// Takes the pending hit bits (the stop signal stays for the driver).
void vehicle_hits(VehicleRecord* vehicle);
// Civilians aboard get out and flee, police and guards get out and attack.
void passengers_react(VehicleRecord* vehicle);
// Everyone aboard gets out, on fire.
void eject_burning_occupants(VehicleRecord* vehicle);
// The animation that the vehicle's type, state, facing and pose call for;
// 0 when they call for none (the current one stays).
UWORD vehicle_anim_for(const VehicleRecord* vehicle);
