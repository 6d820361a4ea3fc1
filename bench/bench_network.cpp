// The lockstep exchange between eight processes on loopback: seven child
// machines and this one join, then this one times every net_exchange_commands
// of the run. Reported: the join's time and the median and 99th percentile of
// a frame. A last frame with a stop mark sends the children home.
#include "frontend/campaign.h"
#include "host/host.h"
#include "host/netbios.h"
#include "mission/command.h"
#include "mission/state.h"
#include "network/session.h"

#include "tests/support/temp_files.h"

#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

constexpr int kMachines   = 8;
// Travels in param1 of a command record. The children compare every slot with it after each
// exchange, and it ends their loops.
constexpr UWORD kStopMark = 0xFFFF;

// Each process calls this for itself after the fork, with the same directory, so that all eight
// meet in one place. The player table is cleared and only slot 0 gets a mission number;
// join_and_trade_records copies it from there.
void machine_on(const std::string& dir) {
    host_reset();
    NetSettings settings;
    settings.dir = dir;
    netbios_use_settings(settings);
    net_setup(&mission_state, sizeof mission_state);
    std::memset(players, 0, sizeof players);
    players[0].mission_number = 92;
    net_set_player_count(kMachines);
}

// The slot is read only after net_join. Slot 0's record is copied into it so that the mission
// number goes along, and first_person is spaced eight apart: slot 3 starts at person 24, slot 7 at
// 56.
void join_and_trade_records() {
    net_join();
    const int p             = net_local_player;
    players[p]              = players[0];
    players[p].first_person = UBYTE(8 * p);
    net_exchange_players(net_local_player, 0);
}

// Looks through all eight slots, so it doesn't matter which one the parent was given.
bool stop_seen() {
    for (int p = 0; p < kMachines; ++p)
        if (command_records[p].param1 == kStopMark) return true;
    return false;
}

void BM_ExchangeEightMachines(benchmark::State& state) {
    TempDir meeting("benchnet");
    std::vector<pid_t> children;
    for (int m = 1; m < kMachines; ++m) {
        pid_t pid = fork();
        if (pid == 0) {
            machine_on(meeting.path().string());
            join_and_trade_records();
            // The test comes before each exchange, so a child still completes the one that brings
            // the mark and then leaves. Losing the session ends the loop too.
            while (net_joined && !stop_seen())
                net_exchange_commands();
            // _exit skips destructors and exit handlers, so a child doesn't destroy its copy of
            // the meeting directory object while others still use it.
            _exit(0);
        }
        children.push_back(pid);
    }
    machine_on(meeting.path().string());
    const auto join_start = std::chrono::steady_clock::now();
    join_and_trade_records();
    const double join_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - join_start)
            .count();
    std::vector<double> frames;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        net_exchange_commands();
        frames.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    // This exchange must come before the waitpid calls: without the mark the children would go on
    // exchanging and the parent would wait for them.
    command_records[net_local_player].param1 = kStopMark;
    net_exchange_commands();
    net_leave(net_local_player);
    for (pid_t pid : children)
        waitpid(pid, nullptr, 0);
    std::sort(frames.begin(), frames.end());
    state.counters["join_ms"]   = join_ms;
    // The indices need the sorted order: with 10000 frames the median is entry 5000 and the 99th
    // percentile entry 9900.
    state.counters["median_us"] = frames.empty() ? 0 : frames[frames.size() / 2];
    state.counters["p99_us"]    = frames.empty() ? 0 : frames[frames.size() * 99 / 100];
}
// A fixed count makes the library run the function once, with no trial runs that would fork and
// join all over again.
BENCHMARK(BM_ExchangeEightMachines)->Iterations(10000)->Unit(benchmark::kMicrosecond);

} // namespace
