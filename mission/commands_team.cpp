// Commands that act on a player's whole team: redeploying it and selecting
// an agent; and an agent's self-destruct. Each edition starts and ends the
// mission its own way (edition_a/command_layer.cpp, edition_b/turn_layer.cpp).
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

namespace {

constexpr UWORD kDeployClass        = 2;
constexpr UBYTE kSelfDestructSample = 22;
// Effect states run by update_effects: 44 launches a gauss shot, and of the two below, 10 is a
// large explosion and 7 the start of a fire.
constexpr UBYTE kProjectileKind     = 44;
constexpr UBYTE kFlameKinds[2]      = {10, 7};
constexpr SWORD kBlownUp            = -10;
constexpr SWORD kSquadBlastRing     = 160;

// The product is widened before the shift because 256 * 160 = 40960 would not fit an SWORD;
// shifted down by 8 it gives 160.
SWORD scaled(SWORD table_value, SLONG d) {
    return SWORD((SLONG(table_value) * d) >> 8);
}

} // namespace

void reset_team(int p, const CommandRecord&) {
    // This class is not the computer squad's, so deploy_team fills only the first four positions
    // and takes the player's unfilled persons out of play.
    deploy_team(p, kDeployClass);
    if (p == local_player) setup_mission_screen();
}

void select_agent(int p, const CommandRecord& c) {
    players[p].selected_agent = UBYTE(c.param1);
}

void order_self_destruct(PersonRecord* a, bool squad_form) {
    const int level = chest_level(a->mods);
    // The negative health set below makes a repeated order stop here, so an agent blows up once.
    if (person_dead(a) || level == 0 || a->health < 0) return;
    if (!squad_form)
        if (VehicleRecord* v = vehicle_of(a)) v->health = kBlownUp;
    a->health         = kBlownUp;
    const UWORD owner = handle_of(a);
    // Chest level 3 gives six rounds, each with one projectile and two flame effects.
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
            // All four draws come before the allocation, so a failed one leaves the random
            // sequence unchanged. Separate angles and distances for x and y scatter the flames
            // instead of forming a ring.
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
