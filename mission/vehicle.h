// Vehicles: the 42-byte vehicle record and its states.
#pragma once

#include "mission/thing.h"

#pragma pack(push, 1)
struct KALV_RECORD VehicleRecord {
    KALV_THING_HEAD; // extra: first_occupant
    UWORD unused30;  // 30
    UWORD parent;    // 32: vehicle it is coupled behind
    SWORD offset_x;  // 34
    SWORD offset_y;  // 36
    SWORD offset_z;  // 38
    UBYTE top_speed; // 40
    UBYTE heading;   // 41
};
#pragma pack(pop)

static_assert(sizeof(VehicleRecord) == 42);
KALV_CHECK_HEAD(VehicleRecord);
static_assert(offsetof(VehicleRecord, first_occupant) == 28);
static_assert(offsetof(VehicleRecord, parent) == 32);
static_assert(offsetof(VehicleRecord, offset_x) == 34);
static_assert(offsetof(VehicleRecord, offset_z) == 38);
static_assert(offsetof(VehicleRecord, top_speed) == 40);
static_assert(offsetof(VehicleRecord, heading) == 41);

// Destroyed: `flags` bit 3 and `flags2` bit 0 read as one word.
constexpr UWORD kVehicleDestroyed = 0x0108;

// The first live state of each vehicle type 1..8 (the second live state, the
// burning and the burnt-out state follow it).
constexpr UBYTE kVehicleTypeFirstState[9] = {0, 1, 5, 9, 13, 17, 28, 36, 40};
