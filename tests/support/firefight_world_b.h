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

#include "bench/dice.h"
#include "frontend/campaign.h"
#include "mission/command.h"
#include "mission/game_loop.h"
#include "mission/items_carried.h"
#include "mission/map.h"
#include "mission/mission_files.h"
#include "mission/person_driver.h"
#include "mission/state.h"
#include "tests/support/forged_view.h"
#include "tests/support/map_memory.h"
#include "tests/support/mission_people.h"
#include "tools/forge/maps.h"

#include <utility>

class FirefightWorldB {
  public:
    static constexpr int kSquads         = 4;
    static constexpr int kCarEvery       = 90;
    static constexpr int kArenaColumn    = 20;
    static constexpr int kArenaRow       = 20;
    static constexpr int kArenaSize      = 40;
    static constexpr int kRiders         = 3;
    static constexpr int kNoSelfDestruct = -1;
    static constexpr UBYTE kCarLive      = 9; // a type-3 vehicle's first live state

    // `people` persons in use (the squads' 16 and the riders among them);
    // the squad of player 3 blows itself up at frame `self_destruct`.
    explicit FirefightWorldB(int people, int self_destruct = kNoSelfDestruct)
        : self_destruct_(self_destruct), previous_local_(local_player) {
        const City city = make_city(1);
        map_.load(city);
        anims_.load();
        clear_mission_state();
        reset_mission_counters();
        mission_state.random_seed = 4243;
        reset_players();
        local_player = 0;
        network_game = 0;
        Dice d{12};
        for (int n = 0; n < people && n < kPeopleCount; ++n)
            place_person(city, n, d);
        place_train_car(city, people);
        for (int p = 0; p < kSquads; ++p)
            players[p].cash = 1000000;
        set_end_pointers();
        set_wind_start();
    }
    ~FirefightWorldB() {
        map_.unload();
        local_player = previous_local_;
    }
    FirefightWorldB(const FirefightWorldB&)            = delete;
    FirefightWorldB& operator=(const FirefightWorldB&) = delete;

    void frame() {
        ++frame_;
        ++mission_state.mission_ticks;
        if (frame_ % kCarEvery == 0) car_hit();
        for (int p = 0; p < kSquads; ++p)
            orders(p);
        execute_player_commands();
        update_world();
    }

  private:
    static bool squad_slot(int n) { return n < 8 * kSquads && n % 8 < 4; }

    std::pair<SWORD, SWORD> open_spot(const City& city, Dice& d) const {
        for (;;) {
            const int x = kArenaColumn + d.roll(kArenaSize), y = kArenaRow + d.roll(kArenaSize);
            const CellUse u = city.at(x, y).use;
            if (u == CellUse::Pavement || u == CellUse::Grass || u == CellUse::Floor)
                return {SWORD(x * 256 + 32 + d.roll(192)), SWORD(y * 256 + 32 + d.roll(192))};
        }
    }

    static void give(PersonRecord& p, UBYTE kind) {
        ItemRecord* i = alloc_item(p.x, p.y, p.z);
        if (i == nullptr) return;
        i->state  = kind;
        i->health = max_ammo[kind];
        i->anim   = kNoAnim;
        add_carried_item(i, &p);
    }

    void place_person(const City& city, int n, Dice& d) {
        PersonRecord& p   = mission_state.people[n];
        const auto [x, y] = open_spot(city, d);
        if (squad_slot(n)) {
            make_person(p, kClassAgent, 64, x, y, kGroundZ);
            p.person_flags = kPersonSquad;
            // Chest armour 1..3 and 1 again: cars and blasts hurt each
            // differently.
            p.mods                             = UWORD(((n % 3) + 1) << 5);
            static constexpr UBYTE kArms[4][2] = {{WEAPON_PISTOL, WEAPON_MINI_GUN},
                                                  {WEAPON_FLAMER, WEAPON_PISTOL},
                                                  {WEAPON_PISTOL, WEAPON_GAUSS_GUN},
                                                  {WEAPON_UZI, WEAPON_PISTOL}};
            for (UBYTE kind : kArms[n % 4])
                give(p, kind);
            p.weapon = p.first_item;
            return;
        }
        static constexpr UBYTE kClasses[4] = {kClassPolice, kClassGuard, kClassCivilian,
                                              kClassCivilian};
        const UBYTE class_bits             = kClasses[n % 4];
        make_person(p, class_bits, UBYTE(40 + d.roll(24)), x, y, kGroundZ);
        p.facing = UBYTE(d.roll(256));
        if (class_bits == kClassCivilian) {
            p.eyes = {255, 127, 255, 127};
            return;
        }
        p.eyes = p.brain = p.heart = {255, 127, 255, 127};
        give(p, class_bits == kClassPolice ? WEAPON_PISTOL : WEAPON_SHOTGUN);
        p.weapon = p.first_item;
    }

    // The car at the north stop of the line, and riders waiting beside it
    // facing it, in the person slots after the firefight's.
    void place_train_car(const City& city, int first) {
        const auto [sx, sy] = city.line.stop_north();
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

    UWORD random_target() {
        for (int tries = 0; tries < 8; ++tries) {
            const PersonRecord& t = mission_state.people[dice_.roll(kPeopleCount)];
            if (t.type == THING_PERSON && !(t.flags16 & kPersonDead)) return handle_of(&t);
        }
        return 0;
    }

    static void order(int p, UBYTE code, UWORD p1 = 0, UWORD p2 = 0, UWORD p3 = 0) {
        OrderRecord& r = order_record(p);
        using Param    = decltype(r.param1);
        r.command_code = code;
        r.param1       = Param(p1);
        r.param2       = Param(p2);
        r.param3       = Param(p3);
    }

    void orders(int p) {
        if (p == 3 && frame_ == self_destruct_) {
            order(p, CMD_SQUAD_SELF_DESTRUCT);
            return;
        }
        if ((frame_ + p) % 2 != 0) return;
        players[p].selected_agent = UBYTE(dice_.roll(4));
        const PersonRecord& sel   = mission_state.people[8 * p + players[p].selected_agent];
        const Thing* t            = live_thing(random_target());
        if (t == nullptr) return;
        const UWORD tx = UWORD(t->x), ty = UWORD(t->y), tz = UWORD(t->z + 128);
        switch (dice_.roll(10)) {
        case 0:
        case 1:
        case 2:
        case 3: order(p, CMD_SQUAD_USE_WEAPON, tx, ty, tz); break;
        case 4: order(p, CMD_USE_WEAPON, tx, ty, tz); break;
        case 5: order(p, CMD_ATTACK, handle_of(t), 50); break;
        case 6: order(p, CMD_MAX_LEVELS, tx, ty, tz); break;
        case 7: {
            const ItemRecord* w = get_carried_item(&sel, 1 + dice_.roll(2));
            if (w != nullptr) order(p, CMD_SQUAD_SELECT_WEAPON, handle_of(w));
            break;
        }
        case 8: order(p, CMD_SQUAD_WALK, tx, ty, UWORD(kGroundZ)); break;
        default: order(p, CMD_SQUAD_OBSERVE); break;
        }
    }

    ForgedMap map_;
    ForgedAnimations anims_;
    Dice dice_{2026};
    int frame_ = 0;
    int self_destruct_;
    SWORD previous_local_;
};
