// A firefight on forged city 1, for the lockstep trace and the benchmark:
// four players' armed squads in one quarter of the city among keen police
// and guards who carry firearms, and civilians who run from them; each frame
// the squads are given orders from the world's own dice (fire, attack,
// change weapons, walk, observe), an air strike is called every 300 frames
// and, when asked, a squad blows itself up. Everything goes through the
// command records and the whole world update, as in a mission.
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

class FirefightWorld {
  public:
    static constexpr int kSquads         = 4;
    static constexpr int kAirStrikeEvery = 300;
    static constexpr int kArenaColumn    = 20; // the quarter where it all happens
    static constexpr int kArenaRow       = 20;
    static constexpr int kArenaSize      = 40;
    static constexpr int kNoSelfDestruct = -1;

    // `people` persons in use (the squads' 16 among them), `local` the local
    // player; the squad of player 3 blows itself up at frame `self_destruct`.
    FirefightWorld(int people, int local, int self_destruct = kNoSelfDestruct)
        : self_destruct_(self_destruct), previous_local_(local_player) {
        const City city = make_city(1);
        map_.load(city);
        // The forged animations, so that shots, flames and explosions last
        // as long as in a mission.
        anims_.load();
        clear_mission_state();
        reset_mission_counters();
        mission_state.random_seed = 4242;
        reset_players();
        local_player = SWORD(local);
        network_game = 0;
        Dice d{11};
        for (int n = 0; n < people && n < kPeopleCount; ++n)
            place_person(city, n, d);
        for (int p = 0; p < kSquads; ++p)
            players[p].cash = 1000000;
        set_end_pointers();
        set_wind_start();
    }
    ~FirefightWorld() {
        map_.unload();
        local_player = previous_local_;
    }
    FirefightWorld(const FirefightWorld&)            = delete;
    FirefightWorld& operator=(const FirefightWorld&) = delete;

    void frame() {
        ++frame_;
        ++mission_state.mission_ticks;
        for (int p = 0; p < kSquads; ++p)
            orders(p);
        execute_player_commands();
        update_world();
    }

    int effects_in_use() const {
        int n = 0;
        for (const EffectRecord& e : mission_state.effects)
            n += e.type != 0;
        return n;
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
            p.mods         = 0x0020; // chest armour 1: enough to blow itself up
            // Automatic weapons, flames and beams; the first agent also
            // carries the air raid com.
            static constexpr UBYTE kArms[4][2] = {{WEAPON_MINI_GUN, WEAPON_AIR_RAID_COM},
                                                  {WEAPON_FLAMER, WEAPON_SHOTGUN},
                                                  {WEAPON_LASER, WEAPON_GAUSS_GUN},
                                                  {WEAPON_UZI, WEAPON_LONG_RANGE}};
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
            p.eyes = {255, 127, 255, 127}; // runs from guns
            if (n % 8 == 2) {
                p.state = PERSON_WANDER;
                p.flags16 |= kPersonWanderer;
            }
            return;
        }
        // Keen police and guards: they challenge armed agents and fire back.
        p.eyes = p.brain = p.heart = {255, 127, 255, 127};
        give(p, class_bits == kClassPolice ? WEAPON_UZI : WEAPON_SHOTGUN);
        p.weapon = p.first_item;
    }

    UWORD random_target() {
        for (int tries = 0; tries < 8; ++tries) {
            const PersonRecord& t = mission_state.people[dice_.roll(kPeopleCount)];
            if (t.type == THING_PERSON && !(t.flags16 & kPersonDead)) return handle_of(&t);
        }
        return 0;
    }

    void order(int p, UBYTE code, UWORD p1 = 0, UWORD p2 = 0, UWORD p3 = 0) {
        CommandRecord& r = command_records[p];
        r.command_code   = code;
        r.param1         = p1;
        r.param2         = p2;
        r.param3         = p3;
    }

    void orders(int p) {
        PersonRecord& first = mission_state.people[8 * p];
        if (p == 3 && frame_ == self_destruct_) {
            order(p, CMD_SQUAD_SELF_DESTRUCT);
            return;
        }
        // The air strike: the first agent takes the air raid com, then
        // calls it on the spot where someone stands.
        const int strike = frame_ % kAirStrikeEvery;
        if (p == (frame_ / kAirStrikeEvery) % kSquads && strike < 2) {
            players[p].selected_agent = 0;
            const ItemRecord* com     = get_carried_item(&first, 2);
            const Thing* at           = live_thing(random_target());
            if (strike == 0 && com != nullptr)
                order(p, CMD_SELECT_WEAPON, handle_of(com));
            else if (strike == 1 && at != nullptr)
                order(p, CMD_USE_WEAPON, UWORD(at->x), UWORD(at->y), UWORD(at->z));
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
    Dice dice_{2025};
    int frame_ = 0;
    int self_destruct_;
    SWORD previous_local_;
};
