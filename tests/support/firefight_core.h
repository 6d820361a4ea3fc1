// What both editions' firefights on forged city 1 have in common: four
// players' armed squads in one quarter of the city among keen police and
// guards who carry firearms, and civilians who run from them; each frame the
// squads are given orders from the world's own dice (fire, attack, change
// weapons, walk, observe) and, when asked, a squad blows itself up. Every
// order goes through the order records and the whole world update, as in a
// mission. An edition's world adds its own events and orders through the two
// hooks, and its own things after the people are placed.
//
// The order of the set-up and of the dice's rolls is part of each world's
// recorded hash trace: a change here shows in both traces.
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

#include <cstdint>
#include <utility>

// How an edition's world arms and seeds its people.
struct FirefightCast {
    UWORD mission_seed;     // the game's own generator
    uint32_t place_seed;    // the dice that lay the people out
    uint32_t order_seed;    // the dice that give the squads their orders
    UBYTE squad_arms[4][2]; // by agent slot in a squad, the first is wielded
    UBYTE police_arm;       // the police's weapon; guards carry shotguns
    bool mixed_armour;      // chest armour 1..3 by slot, else 1 for all
    bool wanderers;         // one civilian in eight wanders
};

class FirefightCore {
  public:
    static constexpr int kSquads         = 4;
    static constexpr int kArenaColumn    = 20; // the quarter where it all happens
    static constexpr int kArenaRow       = 20;
    static constexpr int kArenaSize      = 40;
    static constexpr int kNoSelfDestruct = -1;

    virtual ~FirefightCore() {
        map_.unload();
        local_player = previous_local_;
    }
    FirefightCore(const FirefightCore&)            = delete;
    FirefightCore& operator=(const FirefightCore&) = delete;

    void frame() {
        ++frame_;
        ++mission_state.mission_ticks;
        events();
        for (int p = 0; p < kSquads; ++p)
            orders(p);
        execute_player_commands();
        update_world();
    }

  protected:
    // The squad of player 3 blows itself up at frame `self_destruct`.
    FirefightCore(const FirefightCast& cast, int local, int self_destruct)
        : cast_(cast), self_destruct_(self_destruct),
          previous_local_(local_player), dice_{cast.order_seed} {
        map_.load(city_);
        // The forged animations, so that shots, flames and explosions last
        // as long as in a mission.
        anims_.load();
        clear_mission_state();
        reset_mission_counters();
        mission_state.random_seed = cast.mission_seed;
        reset_players();
        local_player = SWORD(local);
        network_game = 0;
    }

    // The first `people` person slots, squads and others.
    void place_people(int people) {
        Dice d{cast_.place_seed};
        for (int n = 0; n < people && n < kPeopleCount; ++n)
            place_person(n, d);
    }

    void finish_set_up() {
        for (int p = 0; p < kSquads; ++p)
            players[p].cash = 1000000;
        set_end_pointers();
        set_wind_start();
    }

    // A world's own events at the start of a frame, and its own order for
    // squad p ahead of the random ones (true when it gave one).
    virtual void events() {}
    virtual bool own_order(int /*p*/) { return false; }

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

  private:
    static bool squad_slot(int n) { return n < 8 * kSquads && n % 8 < 4; }

    static void give(PersonRecord& p, UBYTE kind) {
        ItemRecord* i = alloc_item(p.x, p.y, p.z);
        if (i == nullptr) return;
        i->state  = kind;
        i->health = max_ammo[kind];
        i->anim   = kNoAnim;
        add_carried_item(i, &p);
    }

    std::pair<SWORD, SWORD> open_spot(Dice& d) const {
        for (;;) {
            const int x = kArenaColumn + d.roll(kArenaSize), y = kArenaRow + d.roll(kArenaSize);
            const CellUse u = city_.at(x, y).use;
            if (u == CellUse::Pavement || u == CellUse::Grass || u == CellUse::Floor)
                return {SWORD(x * 256 + 32 + d.roll(192)), SWORD(y * 256 + 32 + d.roll(192))};
        }
    }

    void place_person(int n, Dice& d) {
        PersonRecord& p   = mission_state.people[n];
        const auto [x, y] = open_spot(d);
        if (squad_slot(n)) {
            make_person(p, kClassAgent, 64, x, y, kGroundZ);
            p.person_flags = kPersonSquad;
            // Armour 1 is enough to blow itself up; mixed armour lets cars
            // and blasts hurt each agent differently.
            p.mods = UWORD(((cast_.mixed_armour ? n % 3 : 0) + 1) << 5);
            for (UBYTE kind : cast_.squad_arms[n % 4])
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
            p.eyes = {255, 127, 255, 127}; // runs from guns
            if (cast_.wanderers && n % 8 == 2) {
                p.state = PERSON_WANDER;
                p.flags16 |= kPersonWanderer;
            }
            return;
        }
        // Keen police and guards: they challenge armed agents and fire back.
        p.eyes = p.brain = p.heart = {255, 127, 255, 127};
        give(p, class_bits == kClassPolice ? cast_.police_arm : UBYTE(WEAPON_SHOTGUN));
        p.weapon = p.first_item;
    }

    void orders(int p) {
        if (p == 3 && frame_ == self_destruct_) {
            order(p, CMD_SQUAD_SELF_DESTRUCT);
            return;
        }
        if (own_order(p)) return;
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

    const FirefightCast& cast_;
    ForgedMap map_;
    ForgedAnimations anims_;
    int self_destruct_;
    SWORD previous_local_;

  protected:
    const City city_ = make_city(1);
    Dice dice_;
    int frame_ = 0;
};
