// The squad forms of the commands (code + 32): each acts on the squad
// agents, the four agents in order skipping those without the squad bit,
// or in a few rows on the selected agent only.
#include "mission/command_detail.h"

#include "mission/person_driver.h"
#include "mission/person_threats.h"
#include "mission/state.h"
#include "mission/weapons.h"

namespace {

constexpr SWORD kSpreadNear = -448;
constexpr SWORD kSpreadFar  = 704;

SWORD s(UWORD v) {
    return SWORD(v);
}

// Calls act(agent, i) for every squad agent i of player p.
template <typename Act> void each_squad_agent(int p, Act&& act) {
    for (int i = 0; i < 4; ++i) {
        PersonRecord* a = team_person(p, i);
        if (a != nullptr && in_squad(a)) act(a, i);
    }
}

// The 2 x 2 formation inside the point's cell: agent 0 at the cell's
// (64, 64), 1 at (64, 192), 2 at (192, 64), 3 at (192, 192).
SWORD formation_x(UWORD x, int i) {
    return SWORD((x & 0xFF00) + (i >> 1) * 128 + 64);
}
SWORD formation_y(UWORD y, int i) {
    return SWORD((y & 0xFF00) + (i & 1) * 128 + 64);
}

void squad_walk(int p, const CommandRecord& c) {
    each_squad_agent(p, [&](PersonRecord* a, int i) {
        order_walk(a, formation_x(c.param1, i), formation_y(c.param2, i), s(c.param3));
    });
}

// The four stand 1152 units apart round the point.
void squad_spread(int p, const CommandRecord& c) {
    each_squad_agent(p, [&](PersonRecord* a, int i) {
        const SWORD x = SWORD((c.param1 & 0xFF00) + ((i >> 1) == 0 ? kSpreadNear : kSpreadFar));
        const SWORD y = SWORD((c.param2 & 0xFF00) + ((i & 1) == 0 ? kSpreadNear : kSpreadFar));
        order_walk(a, x, y, s(c.param3));
    });
}

void squad_follow(int p, const CommandRecord& c) {
    each_squad_agent(p, [&](PersonRecord* a, int) { order_follow(a, c.param1); });
}

void squad_pick_up(int p, const CommandRecord& c) {
    each_squad_agent(p, [&](PersonRecord* a, int) { order_pick_up(a, c.param1); });
}

void squad_select_weapon(int p, const CommandRecord& c) {
    PersonRecord* chosen   = selected_agent(p);
    chosen->fire_countdown = 0;
    chosen->weapon         = c.param1;
    const ItemRecord* item = item_at(c.param1);
    const UBYTE kind       = item != nullptr ? item->state : 0;
    each_squad_agent(p, [&](PersonRecord* a, int) {
        if (a == chosen) return;
        const UWORD w          = choose_preferred_weapon(a, 0, kind);
        const ItemRecord* pick = item_at(w);
        if (pick != nullptr && pick->type == THING_ITEM && pick->state == kind) a->weapon = w;
        a->fire_countdown = 0;
    });
}

bool is_air_raid_item(UWORD handle) {
    const ItemRecord* item = item_at(handle);
    return item != nullptr && item->type == THING_ITEM && item->state == WEAPON_AIR_RAID_COM;
}

// All four agents, squad or not, may call the air strike; one per command.
void squad_use_weapon(int p, const CommandRecord& c) {
    const SWORD x = s(c.param1), y = s(c.param2), z = s(c.param3);
    bool strike_called = false;
    for (int i = 0; i < 4; ++i) {
        PersonRecord* a = team_person(p, i);
        if (a == nullptr) continue;
        if (can_take_order(a) && a->weapon != 0) {
            if (!strike_called && is_air_raid_item(a->weapon)) {
                strike_called = true;
                call_air_strike(p, c);
            } else if (in_squad(a)) {
                const Thing* held = live_thing(a->weapon);
                if (held != nullptr && held->health >= 0) fire_at_point(a, x, y, z);
            }
        }
        followers_fire(a, x, y, z);
    }
}

void squad_enter_vehicle(int p, const CommandRecord& c) {
    each_squad_agent(p, [&](PersonRecord* a, int) { order_enter_vehicle(a, c.param1); });
}

void squad_holster(int p, const CommandRecord&) {
    each_squad_agent(p, [](PersonRecord* a, int) { order_holster(a); });
}

void squad_set_level(int p, const CommandRecord& c) {
    each_squad_agent(p, [&](PersonRecord* a, int) {
        if (person_dead(a)) return;
        const UBYTE level = UBYTE(c.param2);
        switch (c.command_code) {
        case CMD_SQUAD_SET_HEART_LEVEL: a->heart.level = level; break;
        case CMD_SQUAD_SET_BRAIN_LEVEL: a->brain.level = level; break;
        default: a->eyes.level = level; break;
        }
    });
}

void squad_observe(int p, const CommandRecord&) {
    each_squad_agent(p, [](PersonRecord* a, int) {
        if (!person_busy(a) && a->state == PERSON_IDLE) order_observe(a);
    });
}

void squad_self_destruct(int p, const CommandRecord&) {
    each_squad_agent(p, [](PersonRecord* a, int) { order_self_destruct(a, true); });
}

void squad_max_levels(int p, const CommandRecord&) {
    each_squad_agent(p, [](PersonRecord* a, int) { order_max_levels(a); });
}

void squad_set_levels(int p, const CommandRecord& c) {
    each_squad_agent(
        p, [&](PersonRecord* a, int) { order_set_levels(a, c.param1, c.param2, c.param3); });
}

void squad_reload(int p, const CommandRecord&) {
    each_squad_agent(p, [](PersonRecord* a, int) {
        const ItemRecord* w = item_at(a->weapon);
        if (w != nullptr && w->type == THING_ITEM && w->health < 0 &&
            a->state != PERSON_DROP_WEAPON)
            a->weapon = choose_preferred_weapon(a, 0, w->state);
    });
}

void squad_leave_vehicle(int p, const CommandRecord&) {
    each_squad_agent(p, [](PersonRecord* a, int) { order_leave_vehicle(a); });
}

// Rows of the squad table that act on the selected agent only.
void selected_drop_weapon(int p, const CommandRecord& c) {
    order_drop_weapon(selected_agent(p), c.param1);
}
void selected_run_away(int p, const CommandRecord& c) {
    order_run_away(selected_agent(p), c.param1, c.param2);
}
void selected_attack(int p, const CommandRecord& c) {
    order_attack(selected_agent(p), c.param1, c.param2);
}
void selected_stop(int p, const CommandRecord&) {
    order_stop(selected_agent(p));
}

// Where the marker would stand after a move to (x, y, z): the cell wrap of
// the thing lists (below cell 1 to the far side, past the end to cell 2).
void wrapped_point(SWORD& x, SWORD& y, SWORD& z) {
    const SWORD cx = SWORD(x >> 8), cy = SWORD(y >> 8);
    if (cx < 1)
        x = 0x7E00;
    else if (cx >= 127)
        x = 0x0200;
    if (cy < 1)
        y = 0x5E00;
    else if (cy >= 95)
        y = 0x0200;
    z = SWORD(UWORD(z) & 0x1FFF);
}

// The marker takes the point; each squad agent goes to the square of its own
// team position inside the marker's cell. Without a marker (single play) the
// point itself stands for it.
void squad_teleport(int p, const CommandRecord& c) {
    SWORD x = s(c.param1), y = s(c.param2), z = s(c.param3);
    if (PersonRecord* marker = team_marker(p)) {
        move_thing(reinterpret_cast<Thing*>(marker), x, y, z);
        x = marker->x, y = marker->y, z = marker->z;
    } else {
        wrapped_point(x, y, z);
    }
    each_squad_agent(p, [&](PersonRecord* a, int i) {
        move_thing(reinterpret_cast<Thing*>(a), formation_x(UWORD(x), i), formation_y(UWORD(y), i),
                   z);
    });
}

} // namespace

CommandAction squad_action(UBYTE code) {
    switch (code) {
    case CMD_SQUAD_START_MISSION: return start_mission;
    case CMD_SQUAD_LEAVE_MISSION: return leave_mission;
    case CMD_SQUAD_WALK: return squad_walk;
    case CMD_SQUAD_FOLLOW: return squad_follow;
    case CMD_SQUAD_PICK_UP: return squad_pick_up;
    case CMD_SQUAD_SELECT_AGENT: return select_agent;
    case CMD_SQUAD_SELECT_WEAPON: return squad_select_weapon;
    case CMD_SQUAD_USE_WEAPON: return squad_use_weapon;
    case CMD_SQUAD_ENTER_VEHICLE: return squad_enter_vehicle;
    case CMD_SQUAD_DROP_WEAPON: return selected_drop_weapon;
    case CMD_SQUAD_HOLSTER: return squad_holster;
    case CMD_SQUAD_SET_HEART_LEVEL:
    case CMD_SQUAD_SET_BRAIN_LEVEL:
    case CMD_SQUAD_SET_EYES_LEVEL: return squad_set_level;
    case CMD_SQUAD_OBSERVE: return squad_observe;
    case CMD_SQUAD_SELF_DESTRUCT: return squad_self_destruct;
    case CMD_SQUAD_MAX_LEVELS: return squad_max_levels;
    case CMD_SQUAD_RUN_AWAY: return selected_run_away;
    case CMD_SQUAD_ATTACK: return selected_attack;
    case CMD_SQUAD_SET_LEVELS: return squad_set_levels;
    case CMD_SQUAD_RELOAD: return squad_reload;
    case CMD_SQUAD_RESET_TEAM: return reset_team;
    case CMD_SQUAD_STOP: return selected_stop;
    case CMD_SQUAD_LEAVE_VEHICLE: return squad_leave_vehicle;
    case CMD_SQUAD_SPREAD: return squad_spread;
    case CMD_SQUAD_TELEPORT: return squad_teleport;
    default: return nullptr; // 32, 53: no action
    }
}
