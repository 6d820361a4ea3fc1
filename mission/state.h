// The mission-state block: everything that a running mission simulates, in one
// fixed 116,010-byte block that is also the unpacked image of the mission's
// game file. Things are named by 16-bit handles (byte offsets from
// `thing_base`) and found by position through 128 x 128 cell lists.
#pragma once

#include "mission/ai_data.h"
#include "mission/effect.h"
#include "mission/item.h"
#include "mission/object.h"
#include "mission/objective.h"
#include "mission/person.h"
#include "mission/vehicle.h"

constexpr int kMapColumns   = 128;
constexpr int kMapRows      = 96;
constexpr int kMapLevels    = 12;
constexpr int kCellListSide = 128;

constexpr int kPeopleCount    = 256;
constexpr int kVehicleCount   = 64;
constexpr int kObjectCount    = 400;
constexpr int kItemCount      = 512;
constexpr int kEffectCount    = 256;
constexpr int kOrderCount     = 2048;
constexpr int kObjectiveSlots = 8;

// A walk along a handle list stops after this many steps, whatever the links say.
constexpr int kListWalkLimit = 1024;

#pragma pack(push, 1)
struct MissionWind {
    SWORD dx;
    SWORD dy;
    UWORD unread3400;
    UBYTE unread20;
    UBYTE speed;
    UBYTE direction;
    UBYTE unread1;
    UBYTE unread40;
    UBYTE unread10;
};

struct MissionState {
    UWORD random_seed;
    UWORD reaction_index;
    UWORD mission_ticks;
    UWORD cell_heads[kCellListSide * kCellListSide];
    UBYTE thing_base[2]; // the origin of handles; holds no thing
    PersonRecord people[kPeopleCount];
    VehicleRecord vehicles[kVehicleCount];
    ObjectRecord objects[kObjectCount];
    ItemRecord items[kItemCount];
    EffectRecord effects[kEffectCount];
    OrderEntry orders[kOrderCount];
    MissionWind mission_wind;
    UBYTE reserved[436];
    UWORD map_number;
    UWORD view_bounds[4]; // smallest x, smallest y, largest x, largest y (half cells)
    Objective objectives[kObjectiveSlots];
    AiSettings ai_settings;
    AiStep ai_steps[kAiStepCount];
};
#pragma pack(pop)

static_assert(sizeof(MissionWind) == 12);
static_assert(offsetof(MissionWind, speed) == 7);
static_assert(offsetof(MissionWind, direction) == 8);
static_assert(sizeof(MissionState) == 116010);
static_assert(offsetof(MissionState, random_seed) == 0);
static_assert(offsetof(MissionState, reaction_index) == 2);
static_assert(offsetof(MissionState, mission_ticks) == 4);
static_assert(offsetof(MissionState, cell_heads) == 6);
static_assert(offsetof(MissionState, thing_base) == 0x8006);
static_assert(offsetof(MissionState, people) == 0x8008);
static_assert(offsetof(MissionState, vehicles) == 0xDC08);
static_assert(offsetof(MissionState, objects) == 0xE688);
static_assert(offsetof(MissionState, items) == 71016);
static_assert(offsetof(MissionState, effects) == 89448);
static_assert(offsetof(MissionState, orders) == 97128);
static_assert(offsetof(MissionState, mission_wind) == 113512);
static_assert(offsetof(MissionState, reserved) == 113524);
static_assert(offsetof(MissionState, map_number) == 113960);
static_assert(offsetof(MissionState, view_bounds) == 113962);
static_assert(offsetof(MissionState, objectives) == 113970);
static_assert(offsetof(MissionState, ai_settings) == 114082);
static_assert(offsetof(MissionState, ai_steps) == 114090);

extern MissionState mission_state;

// Handle space: byte offsets from `thing_base`, one range per array.
constexpr ULONG kThingBaseOffset = offsetof(MissionState, thing_base);
constexpr UWORD kPeopleHandles   = UWORD(offsetof(MissionState, people) - kThingBaseOffset);
constexpr UWORD kVehicleHandles  = UWORD(offsetof(MissionState, vehicles) - kThingBaseOffset);
constexpr UWORD kObjectHandles   = UWORD(offsetof(MissionState, objects) - kThingBaseOffset);
constexpr UWORD kItemHandles     = UWORD(offsetof(MissionState, items) - kThingBaseOffset);
constexpr UWORD kEffectHandles   = UWORD(offsetof(MissionState, effects) - kThingBaseOffset);
constexpr UWORD kThingHandlesEnd = UWORD(offsetof(MissionState, orders) - kThingBaseOffset);
static_assert(kPeopleHandles == 0x0002 && kVehicleHandles == 0x5C02 && kObjectHandles == 0x6682 &&
              kItemHandles == 0x9562 && kEffectHandles == 0xDD62 && kThingHandlesEnd == 0xFB62);
// Order offsets are byte offsets from the start of `orders`.
constexpr UWORD kOrderAreaBytes = kOrderCount * sizeof(OrderEntry);

// Resolving handles. Each checks that the handle lies inside its array and on
// a record boundary, and gives null otherwise (0 is none). `thing_at` accepts
// a handle of any of the five arrays.
Thing* thing_at(UWORD handle);
PersonRecord* person_at(UWORD handle);
VehicleRecord* vehicle_at(UWORD handle);
ObjectRecord* object_at(UWORD handle);
ItemRecord* item_at(UWORD handle);
EffectRecord* effect_at(UWORD handle);
// The same for a slot in use by a thing of that kind: a handle that names a
// free slot, or a record whose type says it is another kind, is none.
PersonRecord* live_person(UWORD handle);
VehicleRecord* live_vehicle(UWORD handle);
ItemRecord* live_item(UWORD handle);
EffectRecord* live_effect(UWORD handle);
// The handle of a record of the block (0 for null or a pointer outside the
// thing arrays).
UWORD handle_of(const void* thing);
// Person number (0..255) and handle.
inline UWORD person_handle(int number) {
    return UWORD(kPeopleHandles + 92 * number);
}
int person_number(UWORD handle); // -1 when not a person handle
// An order entry by its byte offset (a multiple of 8 inside the area), or null.
OrderEntry* order_at(UWORD offset);

// Cell lists and slots.
UWORD& cell_head(int column, int row);
// The head entry of the cell that holds (x, y) as stored in a thing.
UWORD& cell_head_at(SWORD x, SWORD y);
Thing* link_thing(Thing* thing, UWORD x, UWORD y, UWORD z);
Thing* move_thing(Thing* thing, SWORD x, SWORD y, SWORD z);
void unlink_thing(Thing* thing);
void free_thing(Thing* thing);
// `slots`: how many of the first effect slots may be taken.
EffectRecord* alloc_effect(SWORD x, SWORD y, SWORD z, int slots = kEffectCount);
ItemRecord* alloc_item(SWORD x, SWORD y, SWORD z);
void set_end_pointers();
void clear_mission_state();
UWORD step_animation(Thing* thing);

// End pointers: just past the last used slot of each array.
extern PersonRecord* people_end;
extern VehicleRecord* vehicles_end;
extern ObjectRecord* objects_end;

// Random numbers: every random choice of the simulation, in a fixed order.
UWORD random_number(UWORD n);

// Scratch move position, loaded from a thing and applied with move_thing.
extern SWORD move_x, move_y, move_z;

// Geometry on the 256-step circle.
UWORD get_distance(SWORD dx, SWORD dy);
SWORD max_abs(SWORD a, SWORD b);
UBYTE get_direction(SWORD dx, SWORD dy);
void step_along_angle(UWORD d, UBYTE angle);
void step_along_angles(UWORD d, UBYTE angle, UBYTE pitch);
SWORD step_toward(UWORD d, SWORD dx, SWORD dy);

// Wind.
void set_wind_start();
void add_wind();
void update_wind();
