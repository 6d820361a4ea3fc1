// A small world for the people and command tests: a flat map of pavement
// one level high (people stand at z 128), walls, water and roads where a
// test puts them, the eight players' records, and helpers that place
// people, items and vehicles and run frames as the game loop does.
#pragma once

#include "frontend/campaign.h"
#include "library/files.h"
#include "mission/command.h"
#include "mission/map.h"
#include "mission/person_driver.h"
#include "mission/person_step.h"
#include "mission/person_threats.h"
#include "mission/state.h"
#include "mission/statistics.h"
#include "tests/support/map_memory.h"
#include "tests/support/mission_people.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

// A map whose every cell holds its own column, pavement at level 0 unless a
// test puts something else; tile kinds equal block numbers up to 31, and the
// two stop blocks 128 and 129 are pavement.
class PeopleMap {
  public:
    using Column = std::array<UBYTE, kMapLevels>;

    PeopleMap() {
        for (ULONG b = 0; b < 32; ++b)
            kinds_[b] = UBYTE(b);
        kinds_[128] = kinds_[129] = 5;
    }

    void reset(UBYTE ground) {
        Column c{};
        c[0] = ground;
        columns_.assign(kMapCells, c);
    }
    void put(int x, int y, int level, UBYTE block) {
        columns_[size_t(y * kMapColumns + x)][size_t(level)] = block;
    }

    void load() {
        loaded_.load(map_file_of_columns([this](ULONG x, ULONG y, UBYTE* column) {
                         std::memcpy(column, columns_[y * kMapColumns + x].data(), kMapLevels);
                     }),
                     kinds_.data());
    }
    void unload() { loaded_.unload(); }

  private:
    std::vector<Column> columns_;
    std::array<UBYTE, 256> kinds_{};
    LoadedMap loaded_;
};

class PeopleWorld : public ::testing::Test {
  protected:
    static constexpr UBYTE kGround = 5;  // kind 5: a full block
    static constexpr UBYTE kRoad   = 7;  // kind 7: road toward +x
    static constexpr UBYTE kWater  = 10; // kind 10
    static constexpr UBYTE kWall   = 13; // kind 13: a full block
    static constexpr SWORD kFloor  = 128;

    void SetUp() override {
        clear_mission_state();
        mission_state.random_seed = 1234;
        map.reset(kGround);
        map.load();
        reset_players();
        local_player   = 0;
        network_game   = 0;
        air_raid_state = 0;
        air_raid_timer = 0;
        mission_flags  = kMissionRunning;
        people_end     = nullptr;
        reset_threat_list();
    }
    void TearDown() override {
        map.unload();
        people_end = nullptr;
    }

    // Walls `levels` high on cell (x, y).
    void wall(int x, int y, int levels = 2) {
        for (int l = 1; l <= levels; ++l)
            map.put(x, y, l, kWall);
    }
    void ground(int x, int y, UBYTE block) { map.put(x, y, 0, block); }
    void reload_map() { map.load(); }

    static SWORD centre(int cell) { return SWORD(cell * 256 + 128); }
    static Thing* thing(void* p) { return static_cast<Thing*>(p); }

    PersonRecord* person(int n, UBYTE class_bits, SWORD x, SWORD y, UBYTE state = PERSON_IDLE) {
        PersonRecord& p = mission_state.people[n];
        std::memset(&p, 0, sizeof p);
        p.state = state;
        make_person(p, class_bits, 64, x, y, kFloor);
        set_end_pointers();
        return &p;
    }
    // One of player p's first four persons, in the squad.
    PersonRecord* agent(int p, int i, SWORD x, SWORD y) {
        PersonRecord* a = person(8 * p + i, kClassAgent, x, y);
        a->person_flags = kPersonSquad;
        return a;
    }
    ItemRecord* item(UBYTE kind, SWORD x, SWORD y, SWORD ammo = 5) {
        ItemRecord* i = alloc_item(x, y, kFloor);
        i->state      = kind;
        i->health     = ammo;
        i->anim       = kNoAnim;
        return i;
    }
    ItemRecord* carried(PersonRecord* p, UBYTE kind, SWORD ammo = 5);
    VehicleRecord* vehicle(int slot, SWORD x, SWORD y, UBYTE top_speed = 90) {
        VehicleRecord& v = mission_state.vehicles[slot];
        std::memset(&v, 0, sizeof v);
        v.type      = THING_VEHICLE;
        v.state     = 1;
        v.health    = 600;
        v.anim      = kNoAnim;
        v.top_speed = top_speed;
        link_thing(thing(&v), UWORD(x), UWORD(y), UWORD(kFloor));
        set_end_pointers();
        return &v;
    }

    void command(int p, UBYTE code, UWORD p1 = 0, UWORD p2 = 0, UWORD p3 = 0) {
        OrderRecord& r = order_record(p);
        r.command_code   = code;
        r.param1         = p1;
        r.param2         = p2;
        r.param3         = p3;
    }
    // Runs a command at once, as the computer players do.
    void run(int p, UBYTE code, UWORD p1 = 0, UWORD p2 = 0, UWORD p3 = 0) {
        command(p, code, p1, p2, p3);
        execute_command(p);
    }
    // Frames as the game loop runs them: the commands, then the people.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            execute_player_commands();
            update_people();
        }
    }
    // Runs frames until `done` holds (at most `limit`); the frames it took.
    template <typename Done> int frames_until(Done&& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            frames(1);
        }
        return limit;
    }

    PeopleMap map;
};

inline ItemRecord* PeopleWorld::carried(PersonRecord* p, UBYTE kind, SWORD ammo) {
    ItemRecord* i = item(kind, p->x, p->y, ammo);
    // Appended by hand, as the tests need chains of any length.
    UWORD* link = &p->first_item;
    UWORD prev  = handle_of(p);
    while (*link != 0) {
        prev = *link;
        link = &item_at(*link)->next_item;
    }
    *link        = handle_of(i);
    i->prev_item = prev;
    i->carrier   = handle_of(p);
    i->flags |= kItemHeld;
    return i;
}
