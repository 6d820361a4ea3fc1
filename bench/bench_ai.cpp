// The computer players' frame at its heaviest: seven computer players with
// squads of eight on a forged city, every agent thinking every frame on a
// full script of 127 steps (every step kind, chains enough that choosing
// needs both passes, hunts and attacks that trace lines of fire), and the
// commands that the controllers run. Only update_computer_players is timed;
// the world moves between frames untimed. Goal: under 0.2 ms a frame in a
// release build.
#include "bench/dice.h"
#include "frontend/campaign.h"
#include "mission/ai.h"
#include "mission/game_loop.h"
#include "mission/mission_files.h"
#include "tests/support/map_memory.h"
#include "tests/support/mission_people.h"
#include "tools/forge/maps.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

namespace {

class RivalsMission {
  public:
    RivalsMission() {
        const City city = make_city(1);
        map_.load(city);
        clear_mission_state();
        mission_state.random_seed = 2468;
        reset_players();
        local_player = 0;
        network_game = 0;
        for (int p = 0; p < kAiPlayers; ++p)
            players[p].control = p == 0 ? kControlHuman : kControlComputer;
        Dice d{11};
        for (int n = 0; n < 160; ++n) {
            const bool agent  = n < 64 && (n >= 8 || n < 4);
            const auto [x, y] = open_spot(city, d);
            PersonRecord& p   = mission_state.people[n];
            make_person(p, agent ? kClassAgent : UBYTE(1 << (n % 5)), 48, x, y, kGroundZ);
            if (n < 4) p.person_flags = kPersonSquad;
        }
        for (int v = 0; v < 8; ++v) {
            const auto [x, y]  = open_spot(city, d);
            VehicleRecord& car = mission_state.vehicles[v];
            car.type           = THING_VEHICLE;
            car.state          = 1;
            car.health         = 600;
            car.anim           = kNoAnim;
            link_thing(reinterpret_cast<Thing*>(&car), UWORD(x), UWORD(y), kGroundZ);
        }
        objectives(city, d);
        script(city, d);
        set_end_pointers();
        set_wind_start();
        mission_state.ai_settings = AiSettings{8, 8, 0, 0, 1, 1, 0x77, WEAPON_UZI};
        setup_ai_players();
    }

    void move_world() {
        execute_player_commands();
        update_world();
    }

  private:
    static std::pair<SWORD, SWORD> open_spot(const City& city, Dice& d) {
        for (;;) {
            const int x = 20 + d.roll(60), y = 20 + d.roll(50);
            const CellUse u = city.at(x, y).use;
            if (u == CellUse::Pavement || u == CellUse::Grass || u == CellUse::Floor)
                return {SWORD(x * 256 + 128), SWORD(y * 256 + 128)};
        }
    }

    void objectives(const City& city, Dice& d) {
        Objective* o        = mission_state.objectives;
        const auto [ex, ey] = open_spot(city, d);
        ItemRecord* prize   = alloc_item(ex, ey, kGroundZ);
        prize->state        = WEAPON_LASER;
        prize->health       = 4;
        o[0]                = {0, OBJECTIVE_PERSUADE, person_handle(70), 0, 0, 0};
        o[1]                = {0, OBJECTIVE_ASSASSINATE, person_handle(71), 0, 0, 0};
        o[2]                = {0, OBJECTIVE_TAKE_WEAPON, handle_of(prize), 0, 0, 0};
        o[3] = {0, OBJECTIVE_DESTROY_CAR, handle_of(&mission_state.vehicles[0]), 0, 0, 0};
        o[4] = {0, OBJECTIVE_EVACUATE, 0, ex, ey, kGroundZ};
        for (int i = 5; i < kObjectiveSlots; ++i)
            o[i].done = 1;
    }

    // Chains of every kind until all 127 steps are used.
    void script(const City& city, Dice& d) {
        int s     = 1;
        int chain = 0;
        auto add = [&](int parent, UBYTE kind, UWORD a1, UWORD a2 = 0, UWORD a3 = 0, UBYTE code = 0,
                       UBYTE flags = 0) {
            AiStep& st   = mission_state.ai_steps[s];
            st           = AiStep{};
            st.player    = kAnyPlayer;
            st.kind      = kind;
            st.step_code = code;
            st.flags     = flags;
            st.args[0] = a1, st.args[1] = a2, st.args[2] = a3;
            if (parent != 0) {
                st.parent                           = UWORD(parent);
                mission_state.ai_steps[parent].next = UWORD(s);
            }
            return s++;
        };
        while (s < kAiStepCount - 2) {
            const UWORD who     = person_handle(64 + d.roll(90));
            const auto [wx, wy] = open_spot(city, d);
            int first;
            switch (chain++ % 8) {
            case 0: add(add(0, STEP_WAIT, 3), STEP_HUNT_PLAYER, UWORD(d.roll(8))); break;
            case 1:
                first = add(0, STEP_COMMAND, UWORD(wx), UWORD(wy), kGroundZ, CMD_WALK);
                add(first, STEP_COMMAND, 0, 0, 0, CMD_OBSERVE);
                break;
            case 2: add(add(0, STEP_ATTACK_THING, who), STEP_PERSUADE_THING, who); break;
            case 3:
                add(0, STEP_DESTROY_VEHICLE, handle_of(&mission_state.vehicles[d.roll(8)]));
                break;
            case 4: add(0, STEP_OBJECTIVES, 0); break;
            case 5:
                first = add(0, STEP_COMMAND, 200, 150, 255, CMD_SET_LEVELS);
                add(add(first, STEP_SET_SHARING, 0), STEP_HUNT_PLAYER, 0);
                break;
            case 6:
                first = add(0, STEP_PLANT_BOMB, 0, 0, 0, 0, kStepTimeBombOnly);
                add(add(first, STEP_WAIT, 150), STEP_SELF_DESTRUCT, 0);
                break;
            default: add(0, STEP_COMMAND, who, 0, 0, CMD_FOLLOW); break;
            }
        }
    }

    ForgedMap map_;
};

// Controllers with a living agent to think for.
int controllers_thinking() {
    int n = 0;
    for (const auto& row : ai_controllers)
        for (const AiController& c : row)
            n += c.ai_state != AI_NO_AGENT && c.ai_state != AI_DEAD;
    return n;
}

// The script's chains end in self-destructs and the squads fight, so agents
// die: the world is armed afresh (and run for a few frames, so that every
// agent is at work on its chain) whenever one has, so that every timed frame
// carries the whole load of seven squads of eight.
void BM_ComputerPlayers(benchmark::State& state) {
    constexpr int kArmingFrames = 5;
    std::unique_ptr<RivalsMission> mission;
    int armed = 0;
    auto arm  = [&] {
        mission.reset();
        mission = std::make_unique<RivalsMission>();
        for (int i = 0; i < kArmingFrames; ++i) {
            update_computer_players();
            mission->move_world();
        }
        armed = controllers_thinking();
    };
    arm();
    int64_t thinking = 0, rearmed = 0;
    for (auto _ : state) {
        update_computer_players();
        state.PauseTiming();
        const int now = controllers_thinking();
        thinking += now;
        mission->move_world();
        if (now < armed || controllers_thinking() < armed) {
            arm();
            ++rearmed;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["controllers"] = double(thinking) / double(state.iterations());
    state.counters["armed"]       = armed;
    state.counters["rearmed"]     = double(rearmed);
}
BENCHMARK(BM_ComputerPlayers)->Unit(benchmark::kMicrosecond);

} // namespace
