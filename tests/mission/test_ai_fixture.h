// A small world for the computer-player tests: the people world with a
// computer player's agents under controllers, a script written step by step,
// and thinks run as the game loop runs them.
#pragma once

#include "mission/ai.h"
#include "mission/items_carried.h"
#include "test_people_fixture.h"

class AiWorld : public PeopleWorld {
  protected:
    static constexpr int kRival = 1; // the computer player of most tests

    void SetUp() override {
        PeopleWorld::SetUp();
        setup_ai_players(); // every controller without an agent
        for (int p = 1; p < kAiPlayers; ++p)
            players[p].control = kControlComputer;
        players[0].control   = kControlHuman;
        settings()           = AiSettings{2, 4, 1, 0, 0, 0, kWantHumanAgents, WEAPON_UZI};
        ai_player_count      = 2;
        ai_agents_per_player = 4;
        ai_think_interval    = 1;
    }

    // A clean world again, for the next row of a table.
    void fresh() {
        TearDown();
        SetUp();
    }

    static AiSettings& settings() { return mission_state.ai_settings; }
    static AiStep& step(int s) { return mission_state.ai_steps[s]; }

    // Step s of a chain: kind, code and arguments; any player.
    static AiStep& put_step(int s, UBYTE kind, UWORD a1 = 0, UWORD a2 = 0, UWORD a3 = 0,
                            UBYTE code = 0) {
        AiStep& st   = step(s);
        st           = AiStep{};
        st.player    = kAnyPlayer;
        st.kind      = kind;
        st.step_code = code;
        st.args[0]   = a1;
        st.args[1]   = a2;
        st.args[2]   = a3;
        return st;
    }
    static void link(int from, int to) {
        step(from).next = UWORD(to);
        step(to).parent = UWORD(from);
    }

    // Agent k of computer player p under a fresh controller, armed with an
    // UZI (its first item) unless `armed` is false.
    AiController& rival(int p, int k, SWORD x, SWORD y, bool armed = true) {
        PersonRecord* a = agent(p, k, x, y);
        a->person_flags |= kPersonComputer;
        if (armed) carried(a, WEAPON_UZI, 49);
        players[p].computer_active = 1;
        AiController& c            = ai_controllers[p][k];
        c                          = AiController{
            kNoStep, settings().target_mask, AI_CHOOSE_STEP, 0, 0, 0, UBYTE(p), 0, 0, 0, a, 0};
        return c;
    }

    // One think of controller [p][k], as update_computer_players runs it.
    void think(AiController& c, int k, bool thinking = true) {
        run_agent_ai(c, k, c.player, ai_record(c.player), thinking);
    }
    // Frames as the game loop runs them, computer players included.
    void ai_frames(int n) {
        for (int i = 0; i < n; ++i) {
            execute_player_commands();
            update_computer_players();
            update_people();
        }
    }
};
