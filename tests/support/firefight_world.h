// A firefight on forged city 1, for the lockstep trace and the benchmark:
// four players' armed squads in one quarter of the city among keen police
// and guards who carry firearms, and civilians who run from them; each frame
// the squads are given orders from the world's own dice (fire, attack,
// change weapons, walk, observe), an air strike is called every 300 frames
// and, when asked, a squad blows itself up. Everything goes through the
// command records and the whole world update, as in a mission.
#pragma once

#include "tests/support/firefight_core.h"

class FirefightWorld : public FirefightCore {
  public:
    static constexpr int kAirStrikeEvery = 300;

    // `people` persons in use (the squads' 16 among them), `local` the local
    // player; the squad of player 3 blows itself up at frame `self_destruct`.
    FirefightWorld(int people, int local, int self_destruct = kNoSelfDestruct)
        : FirefightCore(kCast, local, self_destruct) {
        place_people(people);
        finish_set_up();
    }

    int effects_in_use() const {
        int n = 0;
        for (const EffectRecord& e : mission_state.effects)
            n += e.type != 0;
        return n;
    }

  private:
    // Automatic weapons, flames and beams; the first agent also carries the
    // air raid com. Slot 2 of every eight wanders.
    static constexpr FirefightCast kCast = {
        .mission_seed = 4242,
        .place_seed   = 11,
        .order_seed   = 2025,
        .squad_arms   = {{WEAPON_MINI_GUN, WEAPON_AIR_RAID_COM},
                         {WEAPON_FLAMER, WEAPON_SHOTGUN},
                         {WEAPON_LASER, WEAPON_GAUSS_GUN},
                         {WEAPON_UZI, WEAPON_LONG_RANGE}},
        .police_arm   = WEAPON_UZI,
        .mixed_armour = false,
        .wanderers    = true,
    };

    // The air strike: the first agent takes the air raid com, then calls it
    // on the spot where someone stands.
    bool own_order(int p) override {
        const int strike = frame_ % kAirStrikeEvery;
        if (p != (frame_ / kAirStrikeEvery) % kSquads || strike >= 2) return false;
        PersonRecord& first       = mission_state.people[8 * p];
        players[p].selected_agent = 0;
        const ItemRecord* com     = get_carried_item(&first, 2);
        const Thing* at           = live_thing(random_target());
        if (strike == 0 && com != nullptr)
            order(p, CMD_SELECT_WEAPON, handle_of(com));
        else if (strike == 1 && at != nullptr)
            order(p, CMD_USE_WEAPON, UWORD(at->x), UWORD(at->y), UWORD(at->z));
        return true;
    }
};
