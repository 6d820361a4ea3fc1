// The game image as outside input: a game file is a file that a player can
// replace, so before the simulation follows anything in it, every handle must
// name a record of the right array, every order offset an entry of the order
// area, every cell list must be a sound doubly linked list without cycles that
// holds exactly the linked things of its cell, and every value that indexes a
// table must lie inside it.
#include "library/files.h"
#include "mission/mission_files.h"

#include "mission/ai.h"

#include <cstring>
#include <vector>

namespace {

constexpr UBYTE kEffectStates = 72; // states 0..71

// What a handle field may name.
enum class Names { AnyThing, Person, Vehicle, Item, PersonOrVehicle, PersonOrItem };

bool names_ok(UWORD handle, Names what) {
    if (handle == 0) return true;
    switch (what) {
    case Names::AnyThing: return thing_at(handle) != nullptr;
    case Names::Person: return person_at(handle) != nullptr;
    case Names::Vehicle: return vehicle_at(handle) != nullptr;
    case Names::Item: return item_at(handle) != nullptr;
    case Names::PersonOrVehicle: return person_at(handle) || vehicle_at(handle);
    case Names::PersonOrItem: return person_at(handle) || item_at(handle);
    }
    return false;
}

// The objective rules follow their target as a person, an item or a
// vehicle by kind. Persuasion and taking a weapon always read it; the other
// kinds only while open, so a target stored done is never read.
bool objective_target_ok(const Objective& o) {
    switch (o.kind) {
    case OBJECTIVE_PERSUADE: return person_at(o.target) != nullptr;
    case OBJECTIVE_TAKE_WEAPON: return item_at(o.target) != nullptr;
    case OBJECTIVE_ASSASSINATE:
    case OBJECTIVE_PROTECT: return o.done != 0 || person_at(o.target) != nullptr;
    case OBJECTIVE_DESTROY_CAR:
    case OBJECTIVE_USE_VEHICLE: return o.done != 0 || vehicle_at(o.target) != nullptr;
    default: return true;
    }
}

bool order_offset_ok(UWORD offset) {
    return offset == 0 || order_at(offset) != nullptr;
}

// Items that alloc_item takes as free: type 0, and 6..127 (as a signed byte).
bool item_slot_free(const ItemRecord& i) {
    const SBYTE type = SBYTE(i.type);
    return type == 0 || type >= 6;
}

const char* check_person(const PersonRecord& p) {
    if (!names_ok(p.leader, Names::Person) || !names_ok(p.next_occupant, Names::Person) ||
        !names_ok(p.vehicle, Names::PersonOrVehicle) || !names_ok(p.threat, Names::AnyThing) ||
        !names_ok(p.first_item, Names::Item) || !names_ok(p.weapon, Names::AnyThing) ||
        !names_ok(p.attacker, Names::AnyThing))
        return "a person names a thing outside the thing arrays";
    if (!order_offset_ok(p.current_order) || !order_offset_ok(p.first_order))
        return "a person's order offset lies outside the order area";
    return nullptr;
}

const char* check_things() {
    MissionState& m = mission_state;
    for (const PersonRecord& p : m.people)
        if (p.type != THING_FREE)
            if (const char* why = check_person(p)) return why;
    for (const VehicleRecord& v : m.vehicles)
        if (v.type != THING_FREE &&
            (!names_ok(v.first_occupant, Names::Person) || !names_ok(v.parent, Names::Vehicle) ||
             !names_ok(v.attacker, Names::AnyThing)))
            return "a vehicle names a thing outside the thing arrays";
    for (const ItemRecord& i : m.items) {
        // The item update runs the slots of types 128..255 too: their
        // handles reach the effects as owners.
        if (i.type != THING_ITEM && SBYTE(i.type) >= 0) continue;
        if (i.type == THING_ITEM && i.state >= kWeaponKinds)
            return "an item of an unknown weapon kind";
        if (!names_ok(i.next_item, Names::Item) || !names_ok(i.prev_item, Names::PersonOrItem) ||
            !names_ok(i.carrier, Names::Person) || !names_ok(i.attacker, Names::AnyThing))
            return "an item names a thing outside the thing arrays";
    }
    for (const EffectRecord& e : m.effects) {
        if (e.type == THING_FREE) continue;
        if (e.state >= kEffectStates) return "an effect in an unknown state";
        if (!names_ok(e.owner, Names::AnyThing) || !names_ok(e.attacker, Names::AnyThing))
            return "an effect names a thing outside the thing arrays";
    }
    for (const ObjectRecord& o : m.objects)
        if (o.type != THING_FREE && !names_ok(o.attacker, Names::AnyThing))
            return "an object names a thing outside the thing arrays";
    return nullptr;
}

const char* check_orders_and_scripts() {
    MissionState& m = mission_state;
    for (const OrderEntry& o : m.orders)
        if (!order_offset_ok(o.next)) return "an order entry links outside the order area";
    for (const Objective& o : m.objectives) {
        if (!names_ok(o.target, Names::AnyThing))
            return "an objective names a thing outside the thing arrays";
        if (!objective_target_ok(o)) return "an objective's target is of the wrong kind";
    }
    return check_ai_script();
}

// Every slot of an array holds a thing of that array's type or is free; a
// free slot is never linked. Item slots may also hold the types 6..255 that
// count as free (6..127) or in use (128..255) but are no other record.
template <typename T, int N> const char* check_slots(const T (&array)[N], UBYTE type) {
    for (const T& t : array) {
        const bool is_item_array = type == THING_ITEM;
        const bool free = is_item_array ? item_slot_free(reinterpret_cast<const ItemRecord&>(t))
                                        : t.type == THING_FREE;
        if (!free && t.type != type && !(is_item_array && t.type >= 6))
            return "a slot holds a thing of another array's type";
        if (free && (t.flags & kThingLinked)) return "a free slot is linked into a cell list";
    }
    return nullptr;
}

const char* check_cell_lists() {
    MissionState& m = mission_state;
    std::vector<bool> seen(kThingHandlesEnd, false);
    for (int row = 0; row < kCellListSide; ++row) {
        for (int column = 0; column < kCellListSide; ++column) {
            UWORD handle = m.cell_heads[row * kCellListSide + column];
            UWORD prev   = 0;
            while (handle != 0) {
                Thing* t = thing_at(handle);
                if (t == nullptr) return "a cell list names a thing outside the thing arrays";
                if (seen[handle]) return "a cell list runs in a cycle or joins another list";
                seen[handle] = true;
                if (!(t->flags & kThingLinked)) return "a cell list holds a free or unlinked slot";
                if (t->prev != prev) return "a cell list's backward links do not match";
                if (&cell_head_at(t->x, t->y) != &m.cell_heads[row * kCellListSide + column])
                    return "a thing sits in the list of another cell";
                prev   = handle;
                handle = t->next;
            }
        }
    }
    // Every linked thing must be in the list of its cell.
    for (UWORD h = kPeopleHandles; h < kThingHandlesEnd; ++h) {
        const Thing* t = thing_at(h);
        if (t != nullptr && (t->flags & kThingLinked) && !seen[h])
            return "a linked thing is missing from its cell list";
    }
    return nullptr;
}

} // namespace

const char* check_game_image() {
    MissionState& m = mission_state;
    if (m.map_number > 99) return "map number out of range";
    if (const char* why = check_things()) return why;
    if (const char* why = check_orders_and_scripts()) return why;
    for (const char* why :
         {check_slots(m.people, THING_PERSON), check_slots(m.vehicles, THING_VEHICLE),
          check_slots(m.objects, THING_OBJECT), check_slots(m.items, THING_ITEM),
          check_slots(m.effects, THING_EFFECT)})
        if (why) return why;
    return check_cell_lists();
}

const char* load_game_image(const UBYTE* data, ULONG length) {
    clear_mission_state();
    if (data == nullptr || length != sizeof(MissionState))
        return "a game image is not 116,010 bytes long";
    std::memcpy(&mission_state, data, sizeof(MissionState));
    return check_game_image();
}

const char* game_file_fault(SLONG length) {
    if (length == kFileDamaged) return "its packed data does not unpack";
    if (length == kFileTooLarge) return "longer than a game image of 116,010 bytes";
    if (length != SLONG(sizeof(MissionState))) return "a game image is not 116,010 bytes long";
    return nullptr;
}
