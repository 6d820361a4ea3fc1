// What a headless run costs per second of the game's own time: whole `main`
// processes on the forged world, their processor time (user and system, from
// the kernel) divided by the virtual seconds they played. A screen left alone
// waits for its retraces and should cost next to nothing (goal: below 0.01
// processor seconds per virtual second); the road into mission 1 is the cost
// that every scenario test pays first.
#include "tests/support/world_run.h"

#include <sys/resource.h>
#include <sys/wait.h>

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr double kTickHz = 72.0;

// Processor seconds of one headless `main` run with `script`.
double processor_seconds(const std::string& script) {
    WorldCopy world("bench_pace");
    if (!world.make().empty()) return -1;
    const std::filesystem::path script_file = world.root() / "input.script";
    write_file(script_file, script);
    const pid_t pid =
        start_program(world.install(), "main", {},
                      headless_env(world.drive_c().string(), script_file.string(), "none"),
                      world.root() / "out.txt");
    int status = 0;
    rusage use{};
    if (wait4(pid, &status, 0, &use) != pid || !WIFEXITED(status)) return -1;
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(use.ru_utime) + seconds(use.ru_stime);
}

// A screen reached by `road` (its last event at tick `at`) left alone for
// kIdle ticks: the run ended at once after the road is taken from the one
// that idled, so that only the idle time counts.
void idle_screen(benchmark::State& state, const std::string& road, int at) {
    constexpr int kIdle = 24000; // long enough that the start's noise is small beside it
    double per_virtual  = 0;
    for (auto _ : state) {
        const double reach = processor_seconds(road + std::to_string(at) + " exit\n");
        const double idled = processor_seconds(road + std::to_string(at + kIdle) + " exit\n");
        if (reach < 0 || idled < 0) {
            state.SkipWithError("main did not run to its end");
            return;
        }
        per_virtual = (idled - reach) / (kIdle / kTickHz);
        state.SetIterationTime(idled - reach);
    }
    state.counters["cpu_s_per_virtual_s"] = per_virtual;
}

constexpr const char* kToMenu = "100 key 39 down\n110 key 39 up\n";

void BM_IdleMainMenu(benchmark::State& state) {
    idle_screen(state, kToMenu, 400);
}
BENCHMARK(BM_IdleMainMenu)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_IdleWorldMap(benchmark::State& state) {
    idle_screen(state, std::string(kToMenu) + "300 key 3c down\n310 key 3c up\n", 600);
}
BENCHMARK(BM_IdleWorldMap)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// From the program's start to the first frame of mission 1.
void BM_MissionRoad(benchmark::State& state) {
    const MissionRoad road = mission_road();
    double per_virtual     = 0;
    for (auto _ : state) {
        const double used =
            processor_seconds(road.events + std::to_string(road.arrival) + " exit\n");
        if (used < 0) {
            state.SkipWithError("main did not run to its end");
            return;
        }
        per_virtual = used / (road.arrival / kTickHz);
        state.SetIterationTime(used);
    }
    state.counters["cpu_s_per_virtual_s"] = per_virtual;
}
BENCHMARK(BM_MissionRoad)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
