// The mission frame's simulation: the command step and the world update on a
// stress mission, a forged city with every one of the 256 person slots in
// use: four squads sent across the city again and again, wanderers, walkers
// with order lists that lead them into walls, followers, and drivers in the
// vehicles. Goal: under 0.2 ms a frame in a release build.
//
// The firefight frame: the same city with all 256 person slots in use, four
// squads firing automatic weapons, flames and beams at keen police and
// guards who fire back, an air strike every 300 frames, the effect slots
// near full. Goal: under 1 ms a frame on average in a release build; the
// slowest frame is reported too.
#include "bench/dice.h"
#include "library/files.h"
#include "mission/command.h"
#include "mission/game_loop.h"
#include "mission/map.h"
#include "mission/mission_files.h"
#include "mission/person_driver.h"
#include "mission/state.h"
#include "tests/support/firefight_world.h"
#include "tests/support/map_memory.h"
#include "tests/support/mission_people.h"
#include "tools/forge/maps.h"
#include "tools/forge/missions.h"

#include "frontend/campaign.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

class StressMission {
  public:
    StressMission() {
        const City city = make_city(1);
        map_.load(city);
        clear_mission_state();
        mission_state.random_seed = 4321;
        reset_players();
        local_player = 0;
        network_game = 0;
        Dice d{7};
        for (int n = 0; n < kPeopleCount; ++n)
            place_person(city, n, d);
        for (int v = 0; v < 24; ++v)
            place_vehicle(city, v, d);
        set_end_pointers();
        set_wind_start();
    }
    // One frame: every fortieth frame each squad is sent somewhere new.
    void frame() {
        ++frame_;
        for (int p = 0; p < 4; ++p)
            if ((frame_ + 10 * p) % 40 == 0) {
                CommandRecord& r          = command_records[p];
                r.command_code            = (frame_ / 40) % 2 ? CMD_SQUAD_WALK : CMD_WALK;
                r.param1                  = UWORD(0x0400 + orders_.roll(0x7400));
                r.param2                  = UWORD(0x0400 + orders_.roll(0x5400));
                r.param3                  = 128;
                players[p].selected_agent = UBYTE(orders_.roll(4));
            }
        execute_player_commands();
        update_world();
    }

  private:
    static std::pair<SWORD, SWORD> open_spot(const City& city, Dice& d) {
        for (;;) {
            const int x = 3 + d.roll(122), y = 3 + d.roll(90);
            const CellUse u = city.at(x, y).use;
            if (u == CellUse::Pavement || u == CellUse::Grass || u == CellUse::Floor)
                return {SWORD(x * 256 + 32 + d.roll(192)), SWORD(y * 256 + 32 + d.roll(192))};
        }
    }

    void place_person(const City& city, int n, Dice& d) {
        PersonRecord& p   = mission_state.people[n];
        const auto [x, y] = open_spot(city, d);
        p.facing          = UBYTE(d.roll(256));
        const UBYTE speed = UBYTE(40 + d.roll(24));
        const bool squad  = n < 32 && n % 8 < 4; // four squads of four
        make_person(p, squad ? kClassAgent : kClassCivilian, speed, x, y, kGroundZ);
        if (squad) {
            p.person_flags = kPersonSquad;
            p.heart.level  = 255; // running
            return;
        }
        switch (n % 4) {
        case 0:
            p.state = PERSON_WANDER;
            p.flags16 |= kPersonWanderer;
            break;
        case 1: {
            // Walk, wait, walk: straight lines across the city, through its
            // buildings, so that the walkers keep detouring.
            const int first = 1 + 3 * n;
            for (int k = 0; k < 3; ++k) {
                OrderEntry& e = mission_state.orders[first + k];
                e.op          = k == 1 ? 5 : 1;
                e.thing       = 10;
                e.x           = UBYTE(6 + d.roll(240));
                e.y           = UBYTE(6 + d.roll(176));
                e.z           = 1;
                e.next        = k == 2 ? 0 : UWORD((first + k + 1) * 8);
            }
            p.state       = PERSON_FOLLOW_ORDERS;
            p.first_order = p.current_order = UWORD(first * 8);
            break;
        }
        case 2:
            // Followers of a squad agent.
            p.state     = PERSON_FOLLOW;
            p.order     = PERSON_FOLLOW;
            p.state_arg = person_handle(8 * (n % 4) + n % 3);
            break;
        default: break;
        }
    }

    void place_vehicle(const City& city, int v, Dice& d) {
        VehicleRecord& car = mission_state.vehicles[v];
        int x, y;
        do {
            x = 3 + d.roll(122), y = 3 + d.roll(90);
        } while (city.at(x, y).use != CellUse::Road);
        car.type      = THING_VEHICLE;
        car.state     = 1;
        car.health    = 600;
        car.anim      = kNoAnim;
        car.top_speed = 80;
        car.facing    = city.at(x, y).facing;
        link_thing(reinterpret_cast<Thing*>(&car), UWORD(x * 256 + 128), UWORD(y * 256 + 128),
                   kGroundZ);
        // A driver for half of them (persons 200..211), sent along the road.
        if (v % 2) return;
        PersonRecord& driver = mission_state.people[200 + v / 2];
        driver.state         = PERSON_GOING;
        driver.order         = PERSON_GOING;
        driver.vehicle       = handle_of(&car);
        driver.flags16 |= kPersonHidden;
        driver.target_x    = SWORD(car.x + 8 * 256);
        driver.target_y    = car.y;
        car.first_occupant = handle_of(&driver);
        move_thing(reinterpret_cast<Thing*>(&driver), car.x, car.y, car.z);
    }

    ForgedMap map_;
    int frame_ = 0;
    Dice orders_{99};
};

void BM_MissionFrame(benchmark::State& state) {
    StressMission mission;
    for (int i = 0; i < 200; ++i) // everybody under way
        mission.frame();
    int walking = 0, detouring = 0;
    for (auto _ : state) {
        mission.frame();
        for (const PersonRecord& p : mission_state.people) {
            walking += p.speed != 0;
            detouring += p.state == PERSON_DETOUR_MINUS || p.state == PERSON_DETOUR_PLUS;
        }
    }
    state.SetItemsProcessed(state.iterations());
    // How busy the crowd was, per frame on average.
    state.counters["walking"]   = double(walking) / double(state.iterations());
    state.counters["detouring"] = double(detouring) / double(state.iterations());
}
BENCHMARK(BM_MissionFrame)->Unit(benchmark::kMicrosecond);

// This thread's processor time in microseconds: the slowest frame is told
// apart from the moments the machine gave the processor to others.
double thread_cpu_us() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// Rounds of 900 frames (three air strikes) from a fresh world, so that the
// fight never dies down for want of people left standing.
void BM_FirefightFrame(benchmark::State& state) {
    constexpr int kRound = 900;
    auto world           = std::make_unique<FirefightWorld>(kPeopleCount, 0);
    int frame            = 0;
    double slowest = 0, effects = 0;
    int most_effects = 0;
    for (auto _ : state) {
        if (frame == kRound) {
            state.PauseTiming();
            world.reset();
            world = std::make_unique<FirefightWorld>(kPeopleCount, 0);
            frame = 0;
            state.ResumeTiming();
        }
        const double start = thread_cpu_us();
        world->frame();
        const double took = thread_cpu_us() - start;
        slowest           = std::max(slowest, took);
        const int in_use  = world->effects_in_use();
        effects += in_use;
        most_effects = std::max(most_effects, in_use);
        ++frame;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["slowest_us"]  = slowest;
    state.counters["effects"]     = effects / double(state.iterations());
    state.counters["effects_max"] = most_effects;
}
BENCHMARK(BM_FirefightFrame)->Unit(benchmark::kMicrosecond)->Iterations(2700);

} // namespace
