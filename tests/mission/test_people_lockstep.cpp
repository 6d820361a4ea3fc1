// Lockstep: the simulation depends only on the mission block and the command
// records, so two runs of one mission with one command stream end in the
// same 116,010 bytes. Checked on a forged mission with the whole world
// update, and on a crowded test world whose hash trace is recorded: a change
// of the people's or the commands' behaviour shows as a changed trace.
#include "forged_mission_fixture.h"

#include "mission/game_loop.h"
#include "mission/mission_files.h"
#include "tests/support/block_hash.h"
#include "tools/forge/maps.h"
#include "tools/forge/missions.h"

#include <cstdint>
#include <vector>

namespace {

constexpr int kFrames     = 10000;
constexpr int kTraceEvery = 1000;

// The block without the people's animation words (frame, anim), which the
// view's animation choice owns: the recorded trace follows the simulation
// rules of the people and the commands alone.
uint64_t people_hash() {
    MissionState copy = mission_state;
    for (PersonRecord& p : copy.people)
        p.frame = p.anim = 0;
    return fnv(kFnvStart, &copy, sizeof copy);
}

// The command stream: the test's own generator, never the game's.
struct Orders {
    uint32_t state;
    int roll(int n) {
        state = state * 1664525u + 1013904223u;
        return int((state >> 8) % uint32_t(n));
    }
};

// One player's command for this frame, or none.
void send_orders(int p, int frame, Orders& o, int lying_items, const UWORD* items) {
    if ((frame + 13 * p) % 40 != 0) return;
    CommandRecord& r = command_records[p];
    const UWORD x = UWORD(0x0300 + o.roll(0x7800)), y = UWORD(0x0300 + o.roll(0x5800));
    r.param1 = x, r.param2 = y, r.param3 = 128;
    switch (o.roll(8)) {
    case 0: r.command_code = CMD_WALK; break;
    case 1: r.command_code = CMD_SQUAD_WALK; break;
    case 2: r.command_code = CMD_SQUAD_SPREAD; break;
    case 3:
        r.command_code = CMD_FOLLOW;
        r.param1       = person_handle(32 + o.roll(224));
        break;
    case 4:
        r.command_code = CMD_PICK_UP;
        r.param1       = items[o.roll(lying_items)];
        break;
    case 5:
        r.command_code = CMD_SELECT_AGENT;
        r.param1       = UWORD(o.roll(4));
        break;
    case 6:
        r.command_code = CMD_SET_HEART_LEVEL;
        r.param1       = UWORD(o.roll(4));
        r.param2       = UWORD(o.roll(256));
        break;
    default: r.command_code = CMD_STOP; break;
    }
}

class Lockstep : public PeopleWorld {
  protected:
    // A crowded city: blocks of walls, a pond, a road; four players' squads
    // and a crowd of wanderers, walkers with order lists and idlers.
    void build_world() {
        SetUp();
        Orders o{77};
        for (int b = 0; b < 24; ++b) {
            const int x0 = 6 + (b % 6) * 20, y0 = 6 + (b / 6) * 22, w = 3 + o.roll(6),
                      h = 3 + o.roll(6);
            for (int y = y0; y < y0 + h; ++y)
                for (int x = x0; x < x0 + w; ++x)
                    if (b % 3 != 0 || y == y0 || x == x0 || x == x0 + w - 1) // some are U's
                        wall(x, y, 3);
        }
        for (int y = 40; y < 46; ++y)
            for (int x = 60; x < 68; ++x)
                ground(x, y, kWater);
        for (int x = 1; x < 127; ++x)
            ground(x, 90, kRoad);
        reload_map();
        for (int p = 0; p < 4; ++p)
            for (int i = 0; i < 4; ++i)
                agent(p, i, SWORD(0x0480 + 0x1000 * p + 0x40 * i), 0x0480);
        for (int n = 32; n < kPeopleCount; ++n) {
            SWORD x, y;
            do {
                x = SWORD(0x0200 + o.roll(0x7B00));
                y = SWORD(0x0200 + o.roll(0x5B00));
            } while (map_box_solid(x, y, 200) || tile_kind(block_under(x, y, kFloor)) == kWater);
            PersonRecord* q = person(n, kClassCivilian, x, y, PERSON_IDLE);
            q->facing       = UBYTE(o.roll(256));
            q->base_speed   = UBYTE(40 + o.roll(32));
            switch (n % 3) {
            case 0:
                q->state = PERSON_WANDER;
                q->flags16 |= kPersonWanderer;
                break;
            case 1: {
                const int first = 1 + 3 * (n / 3);
                for (int k = 0; k < 3; ++k) {
                    OrderEntry& e = mission_state.orders[first + k];
                    e.op          = k == 1 ? 5 : 1;
                    e.thing       = UWORD(20 + o.roll(60));
                    e.x           = UBYTE(4 + o.roll(240));
                    e.y           = UBYTE(4 + o.roll(176));
                    e.z           = 1;
                    e.next        = k == 2 ? 0 : UWORD((first + k + 1) * 8);
                }
                q->state       = PERSON_FOLLOW_ORDERS;
                q->first_order = q->current_order = UWORD(first * 8);
                break;
            }
            default: break;
            }
        }
        for (int n = 0; n < kPeopleCount; ++n)
            start[n] = mission_state.people[n];
        lying.clear();
        for (int i = 0; i < 40; ++i)
            lying.push_back(handle_of(item(WEAPON_MEDIKIT, SWORD(0x0400 + 0x300 * i), 0x2080)));
    }

    // Runs the stream; the trace of people hashes every kTraceEvery frames.
    std::vector<uint64_t> run_world() {
        build_world();
        Orders o{2024};
        std::vector<uint64_t> trace;
        for (int f = 1; f <= kFrames; ++f) {
            for (int p = 0; p < 4; ++p)
                send_orders(p, f, o, int(lying.size()), lying.data());
            execute_player_commands();
            update_wind();
            update_people();
            if (f % kTraceEvery == 0) trace.push_back(people_hash());
        }
        return trace;
    }

    std::vector<UWORD> lying;
    PersonRecord start[kPeopleCount];
};

TEST_F(Lockstep, TheCrowdedWorldFollowsItsRecordedTrace) {
    const std::vector<uint64_t> first  = run_world();
    const std::vector<uint64_t> second = run_world();
    EXPECT_EQ(first, second);
    // Recorded from this world and stream; a deliberate change of the rules
    // records it afresh. (Last changes: the reaction scan turns over the
    // people and runs the levels of those it examines, and the drowning in
    // the pond now end dead and hidden; holding those back gave the trace
    // before each.)
    const std::vector<uint64_t> recorded = {4059064429829573673ull,  6342884859732788644ull,
                                            494719342108679679ull,   16339665889690800396ull,
                                            18347216871293873290ull, 2798971760288208448ull,
                                            12740864705751707132ull, 10728692186025056751ull,
                                            1040131257068025214ull,  208849810968405124ull};
    EXPECT_EQ(first, recorded);
    // The crowd did move, and nobody ended up inside a wall or under water.
    int moved = 0;
    for (int n = 32; n < kPeopleCount; ++n) {
        const PersonRecord& q = mission_state.people[n];
        moved += q.x != start[n].x || q.y != start[n].y;
        if (q.state == PERSON_DROWNING) continue;
        EXPECT_FALSE(kind_solid[tile_kind(block_at(q.x, q.y, SWORD(q.z + 1)))])
            << n << " at " << q.x << "," << q.y << "," << q.z << " state " << int(q.state);
    }
    EXPECT_GT(moved, 120); // the idle third stands
}

// A forged mission as the first command would leave it, the local squad
// deployed.
class ForgedMissionLockstep : public ForgedMissionWorld {
  protected:
    void load(int mission) {
        load_forged(mission);
        deploy_squad();
    }

    uint64_t run_mission(int mission, int frames) {
        load(mission);
        std::vector<UWORD> items;
        for (const ItemRecord& i : mission_state.items)
            if (i.type == THING_ITEM && !(i.flags & kItemHeld)) items.push_back(handle_of(&i));
        Orders o{9};
        for (int f = 1; f <= frames; ++f) {
            send_orders(0, f, o, int(items.size()), items.data());
            execute_player_commands();
            update_world();
        }
        return block_hash();
    }
};

TEST_F(ForgedMissionLockstep, TwoRunsWithOneCommandStreamEndAlike) {
    const uint64_t first  = run_mission(1, kFrames);
    const uint64_t second = run_mission(1, kFrames);
    EXPECT_EQ(first, second);
    EXPECT_NE(run_mission(2, 100), run_mission(1, 100));
}

} // namespace
