// The Objectives fixture of test_objectives.cpp and test_objectives_a.cpp.
#pragma once

#include "library/input.h"
#include "library/music.h"
#include "mission/mission_files.h"
#include "mission/objectives.h"
#include "tests/mission/test_people_fixture.h"
#include <cstring>
#include <functional>
#include <string>

// Index into KeyOn for the key that withdraws from a mission.
constexpr UBYTE kKeyEsc = 0x01;

// A copy: the field is packed.
inline SLONG done_of(int i) {
    return mission_state.objectives[i].done;
}

// Gives each test a running mission with two living agents, a fixed clock and no music, and
// helpers to fill the objective slots.
class Objectives : public PeopleWorld {
  protected:
    void SetUp() override {
        PeopleWorld::SetUp();
        std::memset(KeyOn, 0, sizeof KeyOn);
        music_available    = 0;
        debug_keys_cheat   = 0;
        agents_killed      = 0;
        end_tick           = 0;
        end_music_pending  = 0;
        // Nonzero, so that an end_tick stamped with the clock differs from the 0 it starts with.
        game_ticks         = 1000;
        command_records[0] = {};
        squad[0]           = agent(0, 0, centre(10), centre(10));
        squad[1]           = agent(0, 1, centre(11), centre(10));
    }
    void TearDown() override {
        std::memset(KeyOn, 0, sizeof KeyOn);
        // Tests that switch to network play rely on this to return to single play.
        network_game = 0;
        PeopleWorld::TearDown();
    }
    Objective& objective(int i, UWORD kind, const void* target = nullptr, int done = 0) {
        Objective& o = mission_state.objectives[i];
        // Clears the slot first, so no point or target from an earlier case survives. The returned
        // reference allows further changes.
        o            = {};
        o.kind       = kind;
        o.target     = handle_of(target);
        o.done       = done;
        return o;
    }
    Objective& evacuation(int i, SWORD x, SWORD y) {
        Objective& o = objective(i, OBJECTIVE_EVACUATE);
        o.x          = x;
        o.y          = y;
        return o;
    }
    // Every slot stored done, so that a case names only what it needs.
    void all_done() {
        // A single open slot would keep the mission from being won.
        for (int i = 0; i < kObjectiveSlots; ++i)
            objective(i, OBJECTIVE_NONE, nullptr, 1);
    }
    // Sets only the dead mark, without hits or any dying sequence.
    static void kill(void* thing) { static_cast<Thing*>(thing)->flags2 |= kThingDead; }

    PersonRecord* squad[2] = {};
};
