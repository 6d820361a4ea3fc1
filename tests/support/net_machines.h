// Machines of a network game as the player runs them: each a real `main`,
// headless, with its own install copy and drive C, its adapter logging every
// message it sends; they meet in one directory of the test. The logs tell
// what each machine sent, frame by frame.
#pragma once

#include "tests/support/png_read.h"
#include "tests/support/program_run.h"
#include "tests/support/world_run.h"

#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The name prefix the machines play under (main's option n).
constexpr const char* kNetPrefix = "NETPLAY";

struct NetMachine {
    std::unique_ptr<WorldCopy> world;
    pid_t pid = -1;
    ProgramRun run;

    std::filesystem::path log() const { return world->root() / "net.log"; }
    std::filesystem::path file(const std::string& name) const { return world->root() / name; }
    // A script line that takes a picture into this machine's directory.
    std::string shot(int tick, const std::string& name) const {
        return std::to_string(tick) + " shot " + file(name).string() + "\n";
    }
};

// `count` machines, each with its world copy made (the Spanish build left
// out: no test here runs it).
inline std::vector<NetMachine> net_machines(int count) {
    std::vector<NetMachine> machines(static_cast<size_t>(count));
    for (NetMachine& m : machines) {
        m.world = std::make_unique<WorldCopy>("netplay");
        EXPECT_EQ(m.world->make(), "");
        std::filesystem::remove(m.world->install() / "morla");
    }
    return machines;
}

// The script's lines in time order (lines of one time keep theirs), so that
// a script may be put together from pieces that overlap in time.
inline std::string in_time_order(const std::string& script) {
    std::vector<std::pair<long, std::string>> lines;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.emplace_back(std::atol(line.c_str()), line);
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out;
    for (const auto& l : lines)
        out += l.second + "\n";
    return out;
}

// Starts `m` with `script`, meeting the others in `meeting`; `settings` are
// more of KALV_NET's (where it listens, its peers).
inline void start_machine(NetMachine& m, const std::string& script, const std::string& meeting,
                          const std::string& settings = "") {
    const auto script_file = m.file("input.script");
    write_file(script_file, in_time_order(script));
    auto env = headless_env(m.world->drive_c().string(), script_file.string(), "none");
    env.push_back("KALV_NET=dir=" + meeting + ";log=" + m.log().string() +
                  (settings.empty() ? "" : ";" + settings));
    m.pid = start_program(m.world->install(), "main", {std::string("/n") + kNetPrefix}, env,
                          m.file("out.txt"));
}

// Whether the machine's program has ended (it is left for finish_machine to
// collect).
inline bool has_ended(const NetMachine& m) {
    siginfo_t info{};
    return m.pid <= 0 || (waitid(P_PID, id_t(m.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                          info.si_pid != 0);
}

inline void finish_machine(NetMachine& m) {
    if (m.pid > 0) m.run = finish_program(m.pid, m.file("out.txt"));
    m.pid = -1;
}

// Starts every machine at once with its script and waits for all.
inline void play_together(std::vector<NetMachine>& machines,
                          const std::vector<std::string>& scripts, const std::string& meeting) {
    for (size_t m = 0; m < machines.size(); ++m)
        start_machine(machines[m], scripts[m], meeting);
    for (NetMachine& m : machines)
        finish_machine(m);
}

// What a machine sent, from its log: its own name, the player records, and
// the command code, sync word and frame count of each command record sent to
// one peer (one a frame).
struct SentRecords {
    std::string name;
    int player_records = 0;
    std::vector<int> command_codes;
    std::vector<unsigned> sync_words;
    std::vector<unsigned> frame_counts;
};

// `to`: the peer whose records count; empty: the first peer sent a command to.
inline SentRecords read_sent(const std::filesystem::path& log, std::string to = "") {
    SentRecords sent;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string send, from, remote, hex;
        int length = 0;
        words >> send >> from >> remote >> length >> hex;
        sent.name = from;
        if (length == 1069) ++sent.player_records;
        if (length != 25 || hex.size() != 50) continue;
        if (to.empty()) to = remote;
        if (remote != to) continue;
        auto byte = [&](size_t at) {
            return unsigned(std::stoul(hex.substr(2 * at, 2), nullptr, 16));
        };
        sent.command_codes.push_back(int(byte(8)));
        sent.sync_words.push_back(byte(19) | byte(20) << 8);
        sent.frame_counts.push_back(byte(15) | byte(16) << 8 | byte(17) << 16 | byte(18) << 24);
    }
    return sent;
}

// The number of leading frames in which two machines sent the same sync
// words; `frames` gives how many both sent.
inline size_t frames_in_step(const SentRecords& a, const SentRecords& b, size_t* frames = nullptr) {
    const size_t both = std::min(a.sync_words.size(), b.sync_words.size());
    if (frames) *frames = both;
    size_t f = 0;
    while (f < both && a.sync_words[f] == b.sync_words[f])
        ++f;
    return f;
}

// How many different sync words the first `frames` held.
inline size_t distinct_sync_words(const SentRecords& s, size_t frames) {
    std::vector<unsigned> words(s.sync_words.begin(),
                                s.sync_words.begin() + long(std::min(frames, s.sync_words.size())));
    std::sort(words.begin(), words.end());
    return size_t(std::unique(words.begin(), words.end()) - words.begin());
}

// Script lines: a key pressed and released, a click of the left button, the
// right button held at a point for `ticks`.
inline std::string key_press(int tick, const char* scan) {
    return std::to_string(tick) + " key " + scan + " down\n" + std::to_string(tick + 10) + " key " +
           scan + " up\n";
}
inline std::string left_click(int tick, int x, int y) {
    return std::to_string(tick) + " mouse " + std::to_string(x) + " " + std::to_string(y) + "\n" +
           std::to_string(tick + 5) + " button left down\n" + std::to_string(tick + 10) +
           " button left up\n";
}
inline std::string right_held(int tick, int x, int y, int ticks) {
    return std::to_string(tick) + " mouse " + std::to_string(x) + " " + std::to_string(y) + "\n" +
           std::to_string(tick + 5) + " button right down\n" + std::to_string(tick + 5 + ticks) +
           " button right up\n";
}

// The road into a network mission of `players` machines: a key ends the
// title, F4 (MULTIPLAYER GAME) opens team selection, Enter accepts the team,
// the multiplayer screen takes key 3 (level 3, mission 92), the right arrow
// once for each player above two, and Enter; the join follows. Times of
// `script` count from the tick by which the join has begun.
inline std::string network_road(int players, const std::string& script) {
    std::string out =
        key_press(100, "39") + key_press(300, "3e") + key_press(450, "1c") + key_press(620, "04");
    int t = 650;
    for (int p = 2; p < players; ++p, t += 20)
        out += key_press(t, "4d");
    out += key_press(t + 30, "1c");
    const int arrival = t + 50;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
        std::size_t j = 0;
        while (j < line.size() && line[j] >= '0' && line[j] <= '9')
            ++j;
        out += j ? std::to_string(std::stol(line.substr(0, j)) + arrival) + line.substr(j) : line;
        out += '\n';
    }
    return out;
}

// Walks and fire from `from` to `to` (times as in network_road's scripts):
// the agent's shotgun taken in hand, then every `every` ticks a walk to one
// of four points of the map and a shot at another.
inline std::string walks_and_fire(int from, int to, int every, int machine) {
    static constexpr int kPoints[4][2] = {{300, 120}, {520, 180}, {420, 320}, {220, 260}};
    std::string s                      = left_click(from, 15, 222); // the weapon button
    for (int t = from + every, i = machine; t < to; t += every, ++i) {
        const auto* walk = kPoints[i % 4];
        const auto* aim  = kPoints[(i + 2) % 4];
        s += left_click(t, walk[0], walk[1]);
        s += right_held(t + every / 2, aim[0], aim[1], 20);
    }
    return s;
}

// Name files in a meeting directory: one for each name claimed so far.
inline int names_claimed(const std::filesystem::path& meeting) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(meeting))
        if (e.path().filename().string().rfind("name-", 0) == 0) ++n;
    return n;
}

// Waits up to `seconds` for `done`; whether it came.
inline bool wait_until(const std::function<bool()>& done, int seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return true;
}

// The command records a machine has sent so far (to any peer).
inline int commands_sent(const std::filesystem::path& log) {
    std::ifstream in(log);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find(" 25 ") != std::string::npos) ++n;
    return n;
}

// Whether a mission picture (640 wide) shows colour 0 white in its top rows,
// the sign that the machines disagree; false for any other picture.
inline bool colour0_white(const std::filesystem::path& png) {
    PngRgb p;
    if (!p.read(png.string()) || p.w != 640) return false;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < p.w; ++x)
            if (p.at(x, y) != 0xFFFFFF) return false;
    return true;
}
