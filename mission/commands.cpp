// The command interpreter: once per frame every player's pending command is
// run and cleared, in player order, so that every machine of a network game
// applies the same orders in the same order. The single forms act on the
// player's selected agent; a command marked "takes orders" changes the
// agent's state only when its current state allows it, but always leaves the
// standing order and the order's arguments, so that an agent busy with a hit
// or a fire carries the order out once it recovers.
#include "mission/command_detail.h"

#include "library/screen.h"
#include "mission/effects.h"
#include "mission/items_carried.h"
#include "mission/map.h"
#include "mission/mission_files.h"
#include "mission/panel.h"
#include "mission/person_driver.h"
#include "mission/person_threats.h"
#include "mission/state.h"
#include "mission/view.h"
#include "mission/weapons.h"

CommandRecord command_records[kCommandPlayers];
UBYTE air_raid_state = 0;
UWORD air_raid_timer = 0;

namespace {

constexpr UBYTE kTakesOrders[kPersonStateCount] = {
    // 0  1  2  3  4  5  6  7  8  9 10 11 12 13 14
    1, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1,
    // 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29
    1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0,
    // 30 31 32 33 34 35 36 37 38 39 40 41 42 43 44
    0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1};

constexpr UBYTE kMaxLevel  = 255;
constexpr UWORD kKeepLevel = 0xFFFF;
// The map block under a stretch of track: nobody gets out there.
constexpr UBYTE kTrackBlock = 2;

SWORD s(UWORD v) {
    return SWORD(v);
}

PersonRecord* sel(int p) {
    return selected_agent(p);
}

void cmd_walk(int p, const CommandRecord& c) {
    order_walk(sel(p), s(c.param1), s(c.param2), s(c.param3));
}
void cmd_follow(int p, const CommandRecord& c) {
    order_follow(sel(p), c.param1);
}
void cmd_pick_up(int p, const CommandRecord& c) {
    order_pick_up(sel(p), c.param1);
}

void cmd_select_weapon(int p, const CommandRecord& c) {
    PersonRecord* a   = sel(p);
    a->fire_countdown = 0;
    a->weapon         = c.param1;
}

void cmd_use_weapon(int p, const CommandRecord& c) {
    PersonRecord* a = sel(p);
    const SWORD x = s(c.param1), y = s(c.param2), z = s(c.param3);
    if (can_take_order(a) && a->weapon != 0) {
        const ItemRecord* item = item_at(a->weapon);
        const Thing* held      = live_thing(a->weapon);
        if (item != nullptr && item->type == THING_ITEM && item->state == WEAPON_AIR_RAID_COM)
            call_air_strike(p, c);
        else if (held != nullptr && held->health >= 0)
            fire_at_point(a, x, y, z);
    }
    followers_fire(a, x, y, z);
}

void cmd_enter_vehicle(int p, const CommandRecord& c) {
    order_enter_vehicle(sel(p), c.param1);
}
void cmd_drop_weapon(int p, const CommandRecord& c) {
    order_drop_weapon(sel(p), c.param1);
}
void cmd_holster(int p, const CommandRecord&) {
    order_holster(sel(p));
}

LevelChannel& channel_of(PersonRecord* a, UBYTE code) {
    switch (code) {
    case CMD_SET_HEART_LEVEL: return a->heart;
    case CMD_SET_BRAIN_LEVEL: return a->brain;
    default: return a->eyes;
    }
}

void cmd_set_level(int p, const CommandRecord& c) {
    PersonRecord* a = team_person(p, c.param1);
    if (!person_dead(a)) channel_of(a, c.command_code).level = UBYTE(c.param2);
}

void cmd_observe(int p, const CommandRecord&) {
    order_observe(sel(p));
}
void cmd_self_destruct(int p, const CommandRecord&) {
    order_self_destruct(sel(p), false);
}
void cmd_max_levels(int p, const CommandRecord&) {
    order_max_levels(sel(p));
}
void cmd_run_away(int p, const CommandRecord& c) {
    order_run_away(sel(p), c.param1, c.param2);
}
void cmd_attack(int p, const CommandRecord& c) {
    order_attack(sel(p), c.param1, c.param2);
}

void cmd_set_levels(int p, const CommandRecord& c) {
    order_set_levels(sel(p), c.param1, c.param2, c.param3);
}

void cmd_select_weapon_kind(int p, const CommandRecord& c) {
    PersonRecord* a = sel(p);
    if (!person_busy(a)) a->weapon = choose_preferred_weapon(a, 0, UBYTE(c.param1));
}

void cmd_stop(int p, const CommandRecord&) {
    order_stop(sel(p));
}
void cmd_leave_vehicle(int p, const CommandRecord&) {
    order_leave_vehicle(sel(p));
}

// The marker takes the point and the agent follows it there. In single play
// the marker's slot is empty: the point itself is used, and nothing is
// linked into a cell list from a free slot.
void cmd_teleport(int p, const CommandRecord& c) {
    PersonRecord* a = sel(p);
    SWORD x = s(c.param1), y = s(c.param2), z = s(c.param3);
    if (PersonRecord* marker = team_marker(p)) {
        move_thing(reinterpret_cast<Thing*>(marker), x, y, z);
        x = marker->x, y = marker->y, z = marker->z;
    }
    move_thing(reinterpret_cast<Thing*>(a), x, y, z);
}

constexpr CommandAction kSingleActions[kSquadForm] = {
    nullptr,                // 0 none
    start_mission,          // 1
    leave_mission,          // 2
    cmd_walk,               // 3
    cmd_follow,             // 4
    cmd_pick_up,            // 5
    select_agent,           // 6
    cmd_select_weapon,      // 7
    cmd_use_weapon,         // 8
    cmd_enter_vehicle,      // 9
    cmd_drop_weapon,        // 10
    cmd_holster,            // 11
    cmd_set_level,          // 12 heart
    cmd_set_level,          // 13 brain
    cmd_set_level,          // 14 eyes
    cmd_observe,            // 15
    cmd_self_destruct,      // 16
    cmd_max_levels,         // 17
    cmd_run_away,           // 18
    cmd_attack,             // 19
    cmd_set_levels,         // 20
    nullptr,                // 21 reserved
    cmd_select_weapon_kind, // 22
    reset_team,             // 23
    cmd_stop,               // 24
    cmd_leave_vehicle,      // 25
    nullptr,                // 26 spread: only its squad form acts
    cmd_teleport,           // 27
    nullptr,
    nullptr,
    nullptr,
    nullptr, // 28..31 reserved
};

} // namespace

CommandAction single_action(UBYTE code) {
    return code < kSquadForm ? kSingleActions[code] : nullptr;
}

// ---- Persons of a command ------------------------------------------------------------

PersonRecord* team_person(int p, int i) {
    if (p < 0 || p >= kCommandPlayers || i < 0 || i > 7) return nullptr;
    // A command reaches only the player's own eight slots, wherever its
    // first person lies among them.
    const int n = players[p].first_person + i;
    if (n >= 8 * p + 8) return nullptr;
    PersonRecord* a = person_by_number(n);
    return a != nullptr && a->type == THING_PERSON ? a : nullptr;
}

PersonRecord* selected_agent(int p) {
    if (p < 0 || p >= kCommandPlayers) return nullptr;
    return team_person(p, SBYTE(players[p].selected_agent));
}

PersonRecord* team_marker(int p) {
    return team_person(p, 4);
}

bool carries_item(const PersonRecord* person, UWORD item) {
    UWORD handle = person->first_item;
    for (int n = 0; n < kListWalkLimit && handle != 0; ++n) {
        if (handle == item) return true;
        const ItemRecord* i = item_at(handle);
        if (i == nullptr) return false;
        handle = i->next_item;
    }
    return false;
}

// ---- Per-agent actions ----------------------------------------------------------------

void order_walk(PersonRecord* a, SWORD x, SWORD y, SWORD z) {
    if (can_take_order(a)) a->state = PERSON_GOING;
    a->order    = PERSON_GOING;
    a->target_x = x;
    a->target_y = y;
    a->target_z = z;
}

void order_follow(PersonRecord* a, UWORD thing) {
    if (can_take_order(a)) a->state = PERSON_FOLLOW;
    a->order     = PERSON_FOLLOW;
    a->state_arg = thing;
}

void order_pick_up(PersonRecord* a, UWORD item) {
    const UBYTE before = a->state;
    if (can_take_order(a)) a->state = PERSON_GO_TO_THING;
    // With a full chain it only walks there, and then goes on as before.
    a->order     = count_carried_items(a) < kCarriedItemsMax ? UBYTE(PERSON_PICK_UP) : before;
    a->state_arg = item;
}

void order_enter_vehicle(PersonRecord* a, UWORD vehicle) {
    if (can_take_order(a)) a->state = PERSON_GO_TO_THING;
    a->order     = PERSON_ENTER_VEHICLE;
    a->state_arg = vehicle;
    set_person_anim(a);
}

void order_drop_weapon(PersonRecord* a, UWORD item) {
    if (!can_take_order(a)) return;
    a->state          = PERSON_DROP_WEAPON;
    a->order          = PERSON_DROP_WEAPON;
    a->weapon         = item;
    a->fire_countdown = 0;
    a->state_arg      = item;
    set_person_anim(a);
}

void order_holster(PersonRecord* a) {
    a->weapon         = 0;
    a->fire_countdown = 0;
}

void order_observe(PersonRecord* a) {
    if (person_busy(a)) return;
    a->state = PERSON_OBSERVING;
    a->order = PERSON_OBSERVING;
    a->timer = -1; // without end
}

void order_max_levels(PersonRecord* a) {
    a->weapon      = choose_weapon_for_range(a, 0);
    a->heart.level = kMaxLevel;
    a->brain.level = kMaxLevel;
    a->eyes.level  = kMaxLevel;
}

void order_run_away(PersonRecord* a, UWORD threat, UWORD arg) {
    if (person_busy(a)) return;
    a->state     = PERSON_RUNNING_AWAY;
    a->order     = PERSON_RUNNING_AWAY;
    a->threat    = threat;
    a->state_arg = arg;
}

void order_attack(PersonRecord* a, UWORD threat, UWORD arg) {
    if (person_busy(a)) return;
    a->state     = PERSON_ATTACK;
    a->order     = PERSON_ATTACK;
    a->threat    = threat;
    a->state_arg = arg;
}

void order_set_levels(PersonRecord* a, UWORD heart, UWORD brain, UWORD eyes) {
    if (person_dead(a)) return;
    if (heart != kKeepLevel) a->heart.level = UBYTE(heart);
    if (brain != kKeepLevel) a->brain.level = UBYTE(brain);
    if (eyes != kKeepLevel) a->eyes.level = UBYTE(eyes);
}

void order_stop(PersonRecord* a) {
    if (can_take_order(a)) a->state = PERSON_IDLE;
    a->order = 0;
}

void order_leave_vehicle(PersonRecord* a) {
    if (a->vehicle == 0 || block_at(a->x, a->y, a->z) == kTrackBlock) return;
    a->state = PERSON_LEAVE_VEHICLE;
    a->order = PERSON_LEAVE_VEHICLE;
    a->flags16 &= UWORD(~kPersonBusy);
}

// A dead follower keeps its leader but fires no more: the shot would take
// its body out of the dead state into PERSON_USING_WEAPON, and the end of
// that action would set it walking after its leader again.
void followers_fire(PersonRecord* a, SWORD x, SWORD y, SWORD z) {
    if ((a->extra & 0x1002) != kClassAgent || a->vehicle != 0) return;
    const UWORD self  = handle_of(a);
    PersonRecord* end = people_end != nullptr ? people_end : mission_state.people + kPeopleCount;
    for (PersonRecord* q = mission_state.people; q < end; ++q)
        if (q->type == THING_PERSON && q->leader == self && !person_dead(q))
            fire_at_point(q, x, y, z);
}

// In a network game each machine holds its own copy of every player's cash,
// and the copies drift: research pays each hour from the machine's own
// player only. Whether a strike is paid is therefore decided from the cash in
// the record, which every machine receives alike: the sender's own cash, or 0
// while the sender's own strike runs, which refuses the strike everywhere and
// leaves every copy as it is. A record cash that is not 0 becomes the
// player's cash, so the copies catch up with the sender's. In single play the
// one machine's own record of the player is the truth (and the computer
// players' records carry no cash).
void call_air_strike(int p, const CommandRecord& c) {
    PlayerRecord& rec = players[p];
    if (network_game && c.cash != 0) rec.cash = SLONG(c.cash);
    const ULONG cash = network_game ? c.cash : ULONG(rec.cash);
    if (cash >= kAirStrikePrice) {
        rec.cash              = SLONG(cash - kAirStrikePrice);
        const UWORD countdown = air_strike(s(c.param1), s(c.param2));
        if (p == local_player) {
            air_raid_state = 1;
            air_raid_timer = countdown;
        }
    } else if (p == local_player) {
        air_raid_state = 2; // "NEED 50,000"
        air_raid_timer = 50;
    }
}

// ---- The interpreter --------------------------------------------------------------------

UBYTE can_take_order(const PersonRecord* person) {
    if (person->leader != 0 || person->state >= kPersonStateCount) return 0;
    return kTakesOrders[person->state];
}
