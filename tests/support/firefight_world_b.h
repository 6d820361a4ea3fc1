// Edition B's firefight on forged city 1, for its lockstep trace and its
// benchmark: four players' squads in armour of every level carry pistols
// beside their other arms among police with pistols and guards with
// shotguns; a train car (a type-3 vehicle, uncoupled) stands at the line's
// stop with people waiting there to ride it; a car runs into someone every
// so often (its run-over hit, as a moving car's box test gives it); and, when
// asked, a squad blows itself up, whose explosions throw up rising fires.
// Every order goes through the turn records and the whole world update, as
// in a mission.
#pragma once

#include "tests/support/firefight_core.h"

class FirefightWorldB : public FirefightCore {
  public:
    static constexpr int kCarEvery  = 90;
    static constexpr int kRiders    = 3;
    static constexpr UBYTE kCarLive = 9; // a type-3 vehicle's first live state

    // `people` persons in use (the squads' 16 and the riders among them);
    // the squad of player 3 blows itself up at frame `self_destruct`.
    explicit FirefightWorldB(int people, int self_destruct = kNoSelfDestruct)
        : FirefightCore(kCast, 0, self_destruct) {
        place_people(people);
        place_train_car(people);
        finish_set_up();
    }

  private:
    static constexpr FirefightCast kCast = {
        .mission_seed = 4243,
        .place_seed   = 12,
        .order_seed   = 2026,
        .squad_arms   = {{WEAPON_PISTOL, WEAPON_MINI_GUN},
                         {WEAPON_FLAMER, WEAPON_PISTOL},
                         {WEAPON_PISTOL, WEAPON_GAUSS_GUN},
                         {WEAPON_UZI, WEAPON_PISTOL}},
        .police_arm   = WEAPON_PISTOL,
        .mixed_armour = true,
        .wanderers    = false,
    };

    void events() override {
        if (frame_ % kCarEvery == 0) car_hit();
    }

    // The car at the north stop of the line, and riders waiting beside it
    // facing it, in the person slots after the firefight's.
    void place_train_car(int first) {
        const auto [sx, sy] = city_.line.stop_north();
        VehicleRecord& v    = mission_state.vehicles[0];
        v.type              = THING_VEHICLE;
        v.state             = kCarLive;
        v.health            = 600;
        v.anim              = kNoAnim;
        v.top_speed         = 90;
        link_thing(reinterpret_cast<Thing*>(&v), UWORD(sx * 256 + 128), UWORD((sy - 1) * 256 + 128),
                   kGroundZ);
        for (int i = 0; i < kRiders && first + i < kPeopleCount; ++i) {
            PersonRecord& p = mission_state.people[first + i];
            make_person(p, kClassCivilian, 48, SWORD(sx * 256 + 64 + 48 * i), SWORD(sy * 256 + 128),
                        kGroundZ);
            p.state = PERSON_WAIT_FOR_RIDE;
            p.timer = 40;
            p.flags16 |= kPersonWanderer;
            p.facing = 128; // toward -y, the rails
        }
    }

    // A car's run-over hit on the first living person found from a rolling
    // slot: edition B's cars hurt by armour.
    void car_hit() {
        for (int tries = 0; tries < kPeopleCount; ++tries) {
            PersonRecord& p = mission_state.people[dice_.roll(8 * kSquads)];
            if (p.type != THING_PERSON || (p.flags16 & kPersonDead)) continue;
            p.hits |= kHitRunOver;
            return;
        }
    }
};
