// Commands that act on a player's whole team or on the mission: starting it
// (the mission loads inside the interpreter, so every machine of a network
// game loads it at the same lockstep point), leaving it, redeploying the
// team, selecting an agent; and an agent's self-destruct.
#include "mission/command_detail.h"

#include "library/sound.h"
#include "library/utils.h"
#include "mission/item_update.h"
#include "mission/mission_files.h"
#include "mission/panel.h"
#include "mission/person_driver.h"
#include "mission/person_step.h"
#include "mission/state.h"
#include "mission/statistics.h"

// Edition B has no network game: its own start and end of a mission live in
// its turn layer, and it is built without the network layer.
#if !KALV_EDITION_B
#include "network/session.h"
#endif

namespace {

constexpr UWORD kDeployClass        = 2;
constexpr UBYTE kSelfDestructSample = 22;
constexpr UBYTE kProjectileKind     = 44;
constexpr UBYTE kFlameKinds[2]      = {10, 7};
constexpr SWORD kBlownUp            = -10;
constexpr SWORD kSquadBlastRing     = 160;

SWORD scaled(SWORD table_value, SLONG d) {
    return SWORD((SLONG(table_value) * d) >> 8);
}

#if !KALV_EDITION_B
// Takes one of another player's agents out of play at its team square.
void withdraw_agent(PersonRecord* a, int t, SWORD x0, SWORD y0, SWORD z0) {
    person_leave_vehicle(a);
    a->hits           = 0;
    a->state          = PERSON_DEAD;
    a->leader         = 0;
    a->weapon         = 0;
    a->fire_countdown = 0;
    a->flags16 |= kPersonHidden | kPersonDead;
    a->person_flags &= UBYTE(~kPersonSquad);
    const SWORD x = SWORD((x0 & 0xFF00) + ((t - 1) >> 1) * 128 + 64);
    const SWORD y = SWORD((y0 & 0xFF00) + ((t - 1) & 1) * 128 + 64);
    move_thing(reinterpret_cast<Thing*>(a), x, y, z0);
}

void hide_player(int p) {
    for (int i = 0; i < 8; ++i)
        if (PersonRecord* q = person_by_number(players[p].first_person + i))
            q->flags |= kThingHidden;
}

#endif

} // namespace

#if !KALV_EDITION_B
void start_mission(int p, const CommandRecord&) {
    if (!network_game) {
        load_mission("data/game01.dat", mission_number);
        deploy_team(p, kDeployClass);
    } else {
        // Every machine loads at its own command 1; the others' are cleared.
        if (p != local_player) return;
        load_mission("data/game01.dat", players[0].mission_number);
        const int machines = net_get_player_count();
        for (int i = 0; i < kCommandPlayers; ++i) {
            if (i < machines) {
                deploy_team(i, kDeployClass);
                players[i].colour = UBYTE(i);
            } else {
                hide_player(i);
            }
        }
    }
    if (p == local_player) setup_mission_screen();
}

void leave_mission(int p, const CommandRecord&) {
    if (p == local_player) {
        if (!network_game) mission_flags |= kMissionWithdrawn;
        mission_flags &= UBYTE(~kMissionRunning);
        if (network_game) net_leave(p); // the name and sessions go; a next join starts afresh
        return;
    }
    const PersonRecord* first = person_by_number(players[p].first_person);
    const SWORD x0 = first ? first->x : 0, y0 = first ? first->y : 0, z0 = first ? first->z : 0;
    for (int i = 0; i < 4; ++i)
        if (PersonRecord* a = team_person(p, i))
            withdraw_agent(a, players[p].agents[i].team_position, x0, y0, z0);
    if (network_game) net_leave(p);
}

#endif

void reset_team(int p, const CommandRecord&) {
    deploy_team(p, kDeployClass);
    if (p == local_player) setup_mission_screen();
}

void select_agent(int p, const CommandRecord& c) {
    players[p].selected_agent = UBYTE(c.param1);
}

void order_self_destruct(PersonRecord* a, bool squad_form) {
    const int level = chest_level(a->mods);
    if (person_dead(a) || level == 0 || a->health < 0) return;
    if (!squad_form)
        if (VehicleRecord* v = vehicle_of(a)) v->health = kBlownUp;
    a->health         = kBlownUp;
    const UWORD owner = handle_of(a);
    for (int n = 0; n < 2 * level; ++n) {
        RequestSound(kSelfDestructSample, 127);
        // The draws are made one by one: their order is part of the lockstep.
        const UBYTE a_dir = UBYTE(random_number(255));
        const UBYTE steps = UBYTE(random_number(9) + 1);
        SWORD fx = a->x, fy = a->y;
        if (squad_form) {
            fx = SWORD(fx + scaled(sintable[a_dir], kSquadBlastRing));
            fy = SWORD(fy + scaled(costable[a_dir], kSquadBlastRing));
        }
        spawn_projectile(fx, fy, SWORD(a->z + 128), a_dir, 0, steps, owner, kProjectileKind);
        for (UBYTE kind : kFlameKinds) {
            const UWORD r1 = random_number(255);
            const UWORD r2 = random_number(UWORD(256 * level));
            const UWORD r3 = random_number(255);
            const UWORD r4 = random_number(UWORD(256 * level));
            const SWORD ex = SWORD(a->x + scaled(sintable[r3], r4));
            const SWORD ey = SWORD(a->y + scaled(costable[r1], r2));
            if (EffectRecord* e = alloc_effect(ex, ey, a->z)) {
                e->state = kind;
                e->owner = owner;
            }
        }
    }
}
