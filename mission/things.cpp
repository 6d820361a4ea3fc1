// The mission-state block and its handles: turning a 16-bit handle into a
// record and back, with every handle checked against the array it names, so
// that a damaged link can never reach outside the block.
#include "mission/state.h"

#include "frontend/handover.h"

#include <cstring>

alignas(16) MissionState mission_state;

PersonRecord* people_end    = nullptr;
VehicleRecord* vehicles_end = nullptr;
ObjectRecord* objects_end   = nullptr;

namespace {

UBYTE* handle_base() {
    return mission_state.thing_base;
}

// The record of a handle inside [first, first + count * size), on a record
// boundary; null otherwise. Handles are unsigned: nothing is sign-extended.
void* resolve(UWORD handle, UWORD first, ULONG size, ULONG count) {
    if (handle < first) return nullptr;
    const ULONG offset = ULONG(handle - first);
    if (offset >= size * count || offset % size != 0) return nullptr;
    return handle_base() + handle;
}

} // namespace

PersonRecord* person_at(UWORD handle) {
    return static_cast<PersonRecord*>(
        resolve(handle, kPeopleHandles, sizeof(PersonRecord), kPeopleCount));
}

VehicleRecord* vehicle_at(UWORD handle) {
    return static_cast<VehicleRecord*>(
        resolve(handle, kVehicleHandles, sizeof(VehicleRecord), kVehicleCount));
}

ObjectRecord* object_at(UWORD handle) {
    return static_cast<ObjectRecord*>(
        resolve(handle, kObjectHandles, sizeof(ObjectRecord), kObjectCount));
}

ItemRecord* item_at(UWORD handle) {
    return static_cast<ItemRecord*>(resolve(handle, kItemHandles, sizeof(ItemRecord), kItemCount));
}

EffectRecord* effect_at(UWORD handle) {
    return static_cast<EffectRecord*>(
        resolve(handle, kEffectHandles, sizeof(EffectRecord), kEffectCount));
}

namespace {

template <typename T> T* of_type(T* record, UBYTE type) {
    return record != nullptr && record->type == type ? record : nullptr;
}

} // namespace

PersonRecord* live_person(UWORD handle) {
    return of_type(person_at(handle), THING_PERSON);
}
VehicleRecord* live_vehicle(UWORD handle) {
    return of_type(vehicle_at(handle), THING_VEHICLE);
}
ItemRecord* live_item(UWORD handle) {
    return of_type(item_at(handle), THING_ITEM);
}
EffectRecord* live_effect(UWORD handle) {
    return of_type(effect_at(handle), THING_EFFECT);
}

Thing* thing_at(UWORD handle) {
    if (handle < kVehicleHandles) return reinterpret_cast<Thing*>(person_at(handle));
    if (handle < kObjectHandles) return reinterpret_cast<Thing*>(vehicle_at(handle));
    if (handle < kItemHandles) return reinterpret_cast<Thing*>(object_at(handle));
    if (handle < kEffectHandles) return reinterpret_cast<Thing*>(item_at(handle));
    return reinterpret_cast<Thing*>(effect_at(handle));
}

UWORD handle_of(const void* thing) {
    const auto* p     = static_cast<const UBYTE*>(thing);
    const UBYTE* base = handle_base();
    if (p == nullptr || p < base + kPeopleHandles || p >= base + kThingHandlesEnd) return 0;
    return UWORD(p - base);
}

int person_number(UWORD handle) {
    return person_at(handle) ? (handle - kPeopleHandles) / int(sizeof(PersonRecord)) : -1;
}

OrderEntry* order_at(UWORD offset) {
    if (offset == 0 || offset >= kOrderAreaBytes || offset % sizeof(OrderEntry) != 0)
        return nullptr;
    return &mission_state.orders[offset / sizeof(OrderEntry)];
}

void clear_mission_state() {
    std::memset(&mission_state, 0, sizeof mission_state);
}

// End pointers: the people, vehicle and object loops stop just past the last
// slot in use, found by walking back from the end.
namespace {

template <typename T> T* end_of_used(T* first, int count) {
    int n = count;
    while (n > 0 && first[n - 1].type == THING_FREE)
        --n;
    return first + n;
}

} // namespace

void set_end_pointers() {
    MissionState& m = mission_state;
    if (network_game) {
        people_end   = m.people + kPeopleCount;
        vehicles_end = m.vehicles + kVehicleCount;
        objects_end  = m.objects + kObjectCount;
        return;
    }
    people_end   = end_of_used(m.people, kPeopleCount);
    vehicles_end = end_of_used(m.vehicles, kVehicleCount);
    objects_end  = end_of_used(m.objects, kObjectCount);
}
