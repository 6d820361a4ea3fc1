// The checks a command record passes before it runs. A record may come from
// another machine, so every field that names an agent, a thing or a weapon
// is held against what its player may touch: its own eight persons, the
// items its selected agent carries, and things in use of the kind the
// command needs. The checks read only the mission state and the player
// records, which every machine of a network game holds alike, so a record
// that fails is dropped everywhere.
#include "mission/command_detail.h"

#include "mission/person_driver.h"
#include "mission/state.h"

namespace {

// What a command's fields must name.
enum Need : UWORD {
    kNothing       = 0,
    kSelected      = 1 << 0, // the selected agent is a person in use
    kAnyThing      = 1 << 1, // param 1: a thing in use
    kPerson        = 1 << 2, // param 1: a person in use
    kItem          = 1 << 3, // param 1: an item in use
    kVehicle       = 1 << 4, // param 1: a vehicle in use
    kOwnItem       = 1 << 5, // param 1: an item the selected agent carries
    kOwnItemOrNone = 1 << 6, // param 1: 0 or an item the selected agent carries
    kAgentIndex    = 1 << 7, // param 1: a person of the player's eight, in use
    kIndexByte     = 1 << 8, // param 1 (low byte): one of the player's eight
    kWeaponKind    = 1 << 9, // param 1 (low byte): a weapon kind
};

constexpr UWORD kNeeds[kLastCommandCode + 1] = {
    kNothing,                   // 0
    kNothing,                   // 1 start mission
    kNothing,                   // 2 leave mission
    kSelected,                  // 3 walk
    kSelected | kAnyThing,      // 4 follow
    kSelected | kItem,          // 5 pick up
    kIndexByte,                 // 6 select agent
    kSelected | kOwnItemOrNone, // 7 select weapon
    kSelected,                  // 8 use weapon
    kSelected | kVehicle,       // 9 enter vehicle
    kSelected | kOwnItem,       // 10 drop weapon
    kSelected,                  // 11 holster
    kAgentIndex,                // 12 heart level
    kAgentIndex,                // 13 brain level
    kAgentIndex,                // 14 eyes level
    kSelected,                  // 15 observe
    kSelected,                  // 16 self-destruct
    kSelected,                  // 17 max levels
    kSelected | kAnyThing,      // 18 run away
    kSelected | kPerson,        // 19 attack
    kSelected,                  // 20 set levels
    kNothing,                   // 21
    kSelected | kWeaponKind,    // 22 select weapon kind
    kNothing,                   // 23 reset team
    kSelected,                  // 24 stop
    kSelected,                  // 25 leave vehicle
    kNothing,                   // 26
    kSelected,                  // 27 teleport
    kNothing,
    kNothing,
    kNothing,
    kNothing,
    kNothing,                   // 28..32
    kNothing,                   // 33 start mission
    kNothing,                   // 34 leave mission
    kNothing,                   // 35 squad walk
    kAnyThing,                  // 36 squad follow
    kItem,                      // 37 squad pick up
    kIndexByte,                 // 38 select agent
    kSelected | kOwnItemOrNone, // 39 squad select weapon
    kNothing,                   // 40 squad use weapon
    kVehicle,                   // 41 squad enter vehicle
    kSelected | kOwnItem,       // 42 drop weapon
    kNothing,                   // 43 holster
    kNothing,
    kNothing,
    kNothing,              // 44..46 levels
    kNothing,              // 47 observe
    kNothing,              // 48 self-destruct
    kNothing,              // 49 max levels
    kSelected | kAnyThing, // 50 run away
    kSelected | kPerson,   // 51 attack
    kNothing,              // 52 set levels
    kNothing,              // 53
    kNothing,              // 54 reload
    kNothing,              // 55 reset team
    kSelected,             // 56 stop
    kNothing,              // 57 leave vehicle
    kNothing,              // 58 spread
    kNothing,              // 59 teleport
};

bool thing_of_type(UWORD handle, UBYTE type) {
    const Thing* t = live_thing(handle);
    return t != nullptr && t->type == type;
}

bool own_item(int p, UWORD handle) {
    const PersonRecord* a = selected_agent(p);
    return a != nullptr && thing_of_type(handle, THING_ITEM) && carries_item(a, handle);
}

} // namespace

bool command_acceptable(int p, const CommandRecord& c) {
    if (p < 0 || p >= kCommandPlayers || c.command_code > kLastCommandCode) return false;
    // A player's persons are the eight slots of its number; a computer
    // player's squad may start further in, but a record whose first person
    // lies outside them would reach another player's.
    const int first = players[p].first_person;
    if (first < 8 * p || first >= 8 * p + 8) return false;
    const UWORD need = kNeeds[c.command_code];
    const UWORD p1   = c.param1;
    if ((need & kSelected) && selected_agent(p) == nullptr) return false;
    if ((need & kAnyThing) && live_thing(p1) == nullptr) return false;
    if ((need & kPerson) && !thing_of_type(p1, THING_PERSON)) return false;
    if ((need & kItem) && !thing_of_type(p1, THING_ITEM)) return false;
    if ((need & kVehicle) && !thing_of_type(p1, THING_VEHICLE)) return false;
    if ((need & kOwnItem) && !own_item(p, p1)) return false;
    if ((need & kOwnItemOrNone) && p1 != 0 && !own_item(p, p1)) return false;
    if ((need & kAgentIndex) && (p1 > 7 || team_person(p, p1) == nullptr)) return false;
    if ((need & kIndexByte) && (p1 & 0xFF) > 7) return false;
    if ((need & kWeaponKind) && (p1 & 0xFF) >= kWeaponKinds) return false;
    return true;
}
