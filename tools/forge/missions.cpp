// Forge step: the game images of every mission, and the builder that places
// things into the mission-state block through the game's own cell lists.
#include "tools/forge/missions.h"

#include "mission/items_carried.h"
#include "mission/map.h"
#include "mission/vehicles.h"
#include "tools/forge/anims.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

// Builds a mission's starting state directly in the global mission_state block, then copies that
// block out byte for byte as the mission's image. MissionBuilder hands out cells and record slots
// through counters that only grow, fills each record and links it into the game's cell lists. The
// placing passes share one builder, so they also share its dice, and their order decides every
// later roll. One mission is built at a time, because each build clears the block first.
constexpr int kEdgeMargin = 3; // cells kept clear of the map's edge

} // namespace

std::vector<int> forged_mission_numbers() {
    std::vector<int> numbers;
    for (int n = 1; n <= 50; ++n)
        numbers.push_back(n);
    for (int n = 90; n <= 99; ++n)
        numbers.push_back(n);
    return numbers;
}

// Missions cycle through the maps: mission kForgedMaps + 1 is back on map 1.
int forged_map_number(int mission) {
    // Mission 13's image stores map number 0, which the game reads as map 1.
    return mission == 13 ? 1 : (mission - 1) % kForgedMaps + 1;
}

bool network_mission(int mission) {
    return mission >= 90;
}

// Odd single-player missions get two rivals and even ones get one, so mission 1 has two and
// mission 2 has one.
int rival_count(int mission) {
    return network_mission(mission) ? 0 : 1 + mission % 2;
}

// The position is in half cells, and the odd value is the cell's middle: cell 40 gives 81, and 81
// * 128 = 10368 = 40 * 256 + 128. A byte holds this up to cell 127. The next field stays 0 here
// because orders() fills it in.
OrderEntry walk_order(int cx, int cy) {
    return {0, 0, UBYTE(2 * cx + 1), UBYTE(2 * cy + 1), 1, kOrderWalk};
}

OrderEntry wait_order(UWORD frames) {
    return {0, frames, 0, 0, 0, kOrderWait};
}

// Seeding the dice with the mission number makes every build of a mission come out the same. The
// city is held by reference, so it must outlive the builder.
MissionBuilder::MissionBuilder(int mission, const City& city)
    : mission_(mission), city_(city), dice_(uint32_t(mission)),
      taken_(size_t(kCityColumns * kCityRows), false) {}

bool MissionBuilder::cell_taken(int x, int y) const {
    return taken_[size_t(y * kCityColumns + x)];
}

// Cells are stored row by row without a range check, so x and y must lie on the map.
void MissionBuilder::mark_taken(int x, int y) {
    taken_[size_t(y * kCityColumns + x)] = true;
}

std::pair<int, int> MissionBuilder::take_cell(std::initializer_list<CellUse> uses) {
    return take_cell_where(uses, [](int, int) { return true; });
}

std::pair<int, int> MissionBuilder::take_cell_where(std::initializer_list<CellUse> uses,
                                                    const std::function<bool(int, int)>& fits) {
    // Draws cells at random until one passes. Each try costs two rolls, even when rejected, so a
    // change to what is taken or accepted shifts all later placements of the mission. The limit
    // turns a hopeless request into an error instead of an endless loop.
    for (int tries = 0; tries < 100000; ++tries) {
        const int x = kEdgeMargin + dice_.roll(kCityColumns - 2 * kEdgeMargin);
        const int y = kEdgeMargin + dice_.roll(kCityRows - 2 * kEdgeMargin);
        if (cell_taken(x, y)) continue;
        for (CellUse u : uses)
            if (city_.at(x, y).use == u && fits(x, y)) {
                mark_taken(x, y);
                return {x, y};
            }
    }
    throw std::runtime_error("forge: no free cell for a mission thing");
}

// The slot must not be linked yet: the memset would wipe its links while its cell's list still led
// to it. For the same reason link_thing comes after the clearing.
PersonRecord* MissionBuilder::person(int number, UBYTE class_bits, UWORD body, SWORD x, SWORD y,
                                     UBYTE state) {
    PersonRecord& p = mission_state.people[number];
    std::memset(&p, 0, sizeof p);
    p.type       = THING_PERSON;
    p.state      = state;
    p.pose       = body;
    p.anim       = kNoAnim;
    p.health     = kFullHealth;
    p.class_     = class_bits;
    p.facing     = UBYTE(dice_.roll(8) * 32);
    p.heart      = {128, 128, 128, 0};
    p.brain      = p.heart;
    p.eyes       = p.heart;
    // Agents get 56, others 40 or 48. Only the others use a roll here, so changing a person's
    // class also shifts the dice.
    p.base_speed = p.saved_base_speed =
        UBYTE(class_bits & kClassAgent ? 56 : 40 + 8 * dice_.roll(2));
    link_thing(reinterpret_cast<Thing*>(&p), UWORD(x), UWORD(y), kGroundZ);
    return &p;
}

ItemRecord* MissionBuilder::lying_item(UBYTE kind, SWORD x, SWORD y) {
    ItemRecord* item = alloc_item(x, y, kGroundZ);
    if (item == nullptr) throw std::runtime_error("forge: item slots exhausted");
    item->state  = kind;
    // An item's health field holds its ammunition, so it starts full.
    item->health = max_ammo[kind];
    item->anim   = kNoAnim;
    return item;
}

// The person must already be placed, since the item is first laid at their position and then
// picked up.
ItemRecord* MissionBuilder::carried_item(PersonRecord* person, UBYTE kind) {
    ItemRecord* item = lying_item(kind, person->x, person->y);
    add_carried_item(item, person); // held, carried, linked into the chain
    return item;
}

int MissionBuilder::take_person_number() {
    if (next_person_ >= kPeopleCount) throw std::runtime_error("forge: person slots exhausted");
    return next_person_++;
}

VehicleRecord* MissionBuilder::vehicle(int type, int cx, int cy, UWORD pose) {
    if (next_vehicle_ >= kVehicleCount) throw std::runtime_error("forge: vehicle slots exhausted");
    VehicleRecord& v = mission_state.vehicles[next_vehicle_++];
    std::memset(&v, 0, sizeof v);
    const CityCell& cell = city_.at(cx, cy);
    v.type               = THING_VEHICLE;
    v.state              = kVehicleTypeFirstState[type];
    v.facing             = cell.facing;
    v.heading            = cell.facing;
    v.pose               = pose;
    v.anim               = kNoAnim;
    v.health             = 100;
    // One of 64, 72, 80, 88 or 96; driver() later copies it to the person at the wheel.
    v.top_speed          = UBYTE(64 + 8 * dice_.roll(5));
    SWORD x = centre(cx), y = centre(cy);
    if (cell.use == CellUse::Road) {
        // On the lane's side of the cell, as lane drivers keep it.
        switch (cell.facing) {
        // Only one axis leaves the centre, by a quarter cell. In cell 40 with facing 0, x is 10432
        // instead of 10368, while facing 128 gives 10304, so opposite lanes keep to opposite
        // sides.
        case 0: x = SWORD(cx * 256 + 192); break;
        case 64: y = SWORD(cy * 256 + 64); break;
        case 128: x = SWORD(cx * 256 + 64); break;
        default: y = SWORD(cy * 256 + 192); break;
        }
    }
    link_thing(reinterpret_cast<Thing*>(&v), UWORD(x), UWORD(y), kGroundZ);
    // It starts on the picture its update chooses, so it shows from the
    // mission's first frame.
    static const Bytes starts = forge_animation_files().starts;
    const UWORD anim          = vehicle_anim_for(&v);
    // The table holds two bytes per animation, low byte first: animation 5 reads bytes 10 and 11.
    // Number 0, or one past the table's end, leaves the vehicle at kNoAnim.
    if (anim != 0 && 2u * anim + 1 < starts.size()) {
        v.anim  = anim;
        v.frame = UWORD(starts[2u * anim] | starts[2u * anim + 1] << 8);
    }
    return &v;
}

PersonRecord* MissionBuilder::driver(VehicleRecord* v, UBYTE class_bits) {
    const UWORD body = class_bits & kClassPolice ? kBodyPolice : kBodyCivilian;
    PersonRecord* p =
        person(take_person_number(), class_bits, body, v->x, v->y, PERSON_FOLLOW_ORDERS);
    p->flags16 |= kPersonHidden;
    p->vehicle        = handle_of(v);
    // This replaces the head of the occupant chain, so the driver must be set once, before any
    // passenger.
    v->first_occupant = handle_of(p);
    // Only base_speed follows the vehicle; saved_base_speed keeps the person's own speed from
    // person().
    p->base_speed     = v->top_speed;
    p->board_x        = v->x;
    p->board_y        = v->y;
    return p;
}

PersonRecord* MissionBuilder::passenger(VehicleRecord* v, UBYTE class_bits) {
    const UWORD body   = class_bits & kClassPolice ? kBodyPolice : kBodyCivilian;
    PersonRecord* p    = person(take_person_number(), class_bits, body, v->x, v->y, PERSON_RIDING);
    PersonRecord* last = person_at(v->first_occupant);
    while (last != nullptr && last->next_occupant != 0)
        last = person_at(last->next_occupant);
    if (last == nullptr) throw std::runtime_error("forge: a passenger needs a driver first");
    last->next_occupant = handle_of(p);
    // A passenger's vehicle field names the occupant ahead, not the vehicle. With a driver and two
    // passengers, the second passenger points to the first, the first to the driver, and only the
    // driver to the vehicle.
    p->vehicle          = handle_of(last);
    p->order            = PERSON_RIDING;
    p->flags16 |= kPersonHidden | kPersonBusy;
    return p;
}

std::pair<int, int> MissionBuilder::far_lane_cell(int cx, int cy) {
    for (int tries = 0; tries < 100000; ++tries) {
        const int x = kEdgeMargin + dice_.roll(kCityColumns - 2 * kEdgeMargin);
        const int y = kEdgeMargin + dice_.roll(kCityRows - 2 * kEdgeMargin);
        // Distance is counted along both axes together: from (40, 76), the cell (50, 86) is
        // exactly 20 away and qualifies.
        if (city_.at(x, y).use == CellUse::Road && std::abs(x - cx) + std::abs(y - cy) >= 20)
            return {x, y};
    }
    throw std::runtime_error("forge: no lane far enough for a route");
}

ObjectRecord* MissionBuilder::object(UBYTE state, SWORD x, SWORD y, UWORD pose, UBYTE facing,
                                     SWORD health) {
    if (next_object_ >= kObjectCount) throw std::runtime_error("forge: object slots exhausted");
    ObjectRecord& o = mission_state.objects[next_object_++];
    std::memset(&o, 0, sizeof o);
    o.type   = THING_OBJECT;
    o.state  = state;
    o.pose   = pose;
    o.facing = facing;
    o.health = health;
    o.anim   = kNoAnim;
    link_thing(reinterpret_cast<Thing*>(&o), UWORD(x), UWORD(y), kGroundZ);
    return &o;
}

// Entries take consecutive slots and link by byte offset. Three entries starting at slot 1 get
// next values of 2 and 3 entry sizes, then 0. Slot 0 is left unused, so no list starts at offset
// 0. An empty list writes nothing and returns the offset the following list will get.
UWORD MissionBuilder::orders(std::initializer_list<OrderEntry> entries) {
    if (next_order_ + int(entries.size()) > kOrderCount)
        throw std::runtime_error("forge: order entries exhausted");
    const int first = next_order_;
    int index       = first;
    for (OrderEntry e : entries) {
        const bool last = index == first + int(entries.size()) - 1;
        // The last entry's next is 0: the list starts again at its first.
        e.next                        = last ? 0 : UWORD((index + 1) * sizeof(OrderEntry));
        mission_state.orders[index++] = e;
    }
    next_order_ = index;
    return UWORD(first * sizeof(OrderEntry));
}

Bytes forge_game_image(int mission) {
    const int map_number = forged_map_number(mission);
    const City city      = make_city(map_number);
    clear_mission_state();
    MissionState& m  = mission_state;
    // The product is cut to 16 bits: mission 1 gives 7936, while mission 10 gives 79207, stored as
    // 13671.
    m.random_seed    = UWORD(mission * 7919 + 17);
    m.map_number     = mission == 13 ? 0 : UWORD(map_number);
    m.view_bounds[0] = kViewBoundsMinX;
    m.view_bounds[1] = kViewBoundsMinY;
    m.view_bounds[2] = kViewBoundsMaxX;
    m.view_bounds[3] = kViewBoundsMaxY;
    MissionBuilder b(mission, city);
    // Players come first because later passes measure distance from the squad's cell, and until
    // that is known every cell counts as beyond reach.
    place_players(b);
    place_opening_scene(b);
    place_people(b);
    place_traffic_and_scenery(b);
    sharpen_watchers(b);
    place_decorations(b);
    place_lying_kinds(b);
    set_objectives(b);
    // This runs last: the rivals' scripts search the block for people and vehicles already placed,
    // and empty objective slots are marked done only after the objectives are set.
    set_computer_players(b);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&mission_state);
    return Bytes(bytes, bytes + sizeof(MissionState));
}

FORGE_STEP(missions, 330) {
    for (int n : forged_mission_numbers()) {
        char name[32];
        std::snprintf(name, sizeof name, "data/game%02d.dat", n);
        ctx.write(Install::A, name, forge_game_image(n), true); // edition B's: missions_b.cpp
    }
    // Leaves no trace of mission 99, the last one built, in the shared block.
    clear_mission_state();
}
