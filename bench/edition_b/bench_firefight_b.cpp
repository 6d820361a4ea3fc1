// Edition B's firefight frame: the forged city with all 256 person slots in
// use, four squads with pistols beside their other arms against police with
// pistols and guards with shotguns, riders at the train car's stop, cars
// running into armoured agents, and before every frame the first 128 effect
// slots topped up with rising fires, as after a run of explosions. Goal:
// under 1 ms a frame on average in a release build; the slowest frame is
// reported too.
#include "edition_b/rising_fires.h"
#include "tests/support/firefight_world_b.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>

namespace {

double thread_cpu_us() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// Every free slot of the first 128 takes a rising fire about the arena's
// middle; the fires already burning go on.
void top_up_rising_fires() {
    constexpr SWORD kMiddle = SWORD((FirefightWorldB::kArenaColumn + 20) * 256);
    for (int i = 0; i < kRisingFireSlots; ++i)
        if (mission_state.effects[i].type == THING_FREE)
            spawn_puff(SWORD(kMiddle + 64 * (i % 16)), SWORD(kMiddle + 64 * (i / 16)), 256, 0);
}

int rising_fires() {
    int n = 0;
    for (int i = 0; i < kRisingFireSlots; ++i) {
        const EffectRecord& e = mission_state.effects[i];
        n += e.type == THING_EFFECT && (e.state == 41 || e.state == 42);
    }
    return n;
}

// Rounds of 900 frames from a fresh world, so that the fight never dies down
// for want of people left standing; a squad blows itself up in each.
void BM_FirefightFrameB(benchmark::State& state) {
    constexpr int kRound = 900;
    auto world           = std::make_unique<FirefightWorldB>(kPeopleCount, 250);
    int frame            = 0;
    double slowest = 0, fires = 0;
    for (auto _ : state) {
        if (frame == kRound) {
            state.PauseTiming();
            world.reset();
            world = std::make_unique<FirefightWorldB>(kPeopleCount, 250);
            frame = 0;
            state.ResumeTiming();
        }
        top_up_rising_fires();
        fires += rising_fires();
        const double start = thread_cpu_us();
        world->frame();
        slowest = std::max(slowest, thread_cpu_us() - start);
        ++frame;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["slowest_us"]   = slowest;
    state.counters["rising_fires"] = fires / double(state.iterations());
}
BENCHMARK(BM_FirefightFrameB)->Unit(benchmark::kMicrosecond)->Iterations(2700);

} // namespace
