// Network play of the real `main`, headless, between processes on this
// machine: each has its own install copy and drive C, and they meet in one
// directory of this test. The adapters' logs show every message sent; the
// sync words of the command records must agree frame by frame and change.
#include "tests/support/mission_road.h"
#include "tests/support/temp_files.h"
#include "tests/support/world_run.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Machine {
    std::unique_ptr<WorldCopy> world;
    ProgramRun run;
    std::filesystem::path log() const { return world->root() / "net.log"; }
};

// Starts every machine at once with its script and waits for all.
void play_together(std::vector<Machine>& machines, const std::vector<std::string>& scripts,
                   const std::string& meeting) {
    std::vector<std::thread> threads;
    for (size_t m = 0; m < machines.size(); ++m)
        threads.emplace_back([&, m] {
            Machine& machine  = machines[m];
            const auto script = machine.world->root() / "input.script";
            write_file(script, scripts[m]);
            auto env = headless_env(machine.world->drive_c().string(), script.string(), "none");
            env.push_back("KALV_NET=dir=" + meeting + ";log=" + machine.log().string());
            machine.run = run_program(machine.world->install(), "main", {"/nNETPLAY"}, env,
                                      machine.world->root() / "out.txt");
        });
    for (std::thread& t : threads)
        t.join();
}

// The sync words of the command records a machine sent, in order, and the
// number of player records it sent.
struct Sent {
    std::vector<unsigned> sync_words;
    int player_records = 0;
};
Sent read_log(const std::filesystem::path& log) {
    Sent sent;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string send, from, to, hex;
        int length = 0;
        words >> send >> from >> to >> length >> hex;
        if (length == 1069) ++sent.player_records;
        if (length != 25 || hex.size() != 50) continue;
        sent.sync_words.push_back(unsigned(std::stoul(hex.substr(38, 2), nullptr, 16)) |
                                  unsigned(std::stoul(hex.substr(40, 2), nullptr, 16)) << 8);
    }
    return sent;
}

std::vector<Machine> machines_for(int count) {
    std::vector<Machine> machines(count);
    for (Machine& m : machines) {
        m.world = std::make_unique<WorldCopy>("netplay");
        EXPECT_EQ(m.world->make(), "");
    }
    return machines;
}

TEST(NetworkPlay, TwoMachinesPlayMission92InStep) {
    TempDir meeting("netmeet");
    std::vector<Machine> machines = machines_for(2);
    const std::string script      = through_network_road("1200 shot mission.png\n1300 exit\n");
    play_together(machines, {script, script}, meeting.path().string());
    std::vector<Sent> sent;
    for (const Machine& m : machines) {
        EXPECT_EQ(m.run.exit_code, 0) << m.run.out;
        EXPECT_EQ(m.run.out.find("refused"), std::string::npos) << m.run.out;
        sent.push_back(read_log(m.log()));
    }
    EXPECT_EQ(sent[0].player_records, 1);
    EXPECT_EQ(sent[1].player_records, 1);
    ASSERT_GT(sent[0].sync_words.size(), 200u);
    // Both ran to the same frame count give or take the last exchange.
    const size_t frames = std::min(sent[0].sync_words.size(), sent[1].sync_words.size());
    for (size_t f = 0; f < frames; ++f)
        ASSERT_EQ(sent[0].sync_words[f], sent[1].sync_words[f]) << "frame " << f;
    EXPECT_EQ(sent[0].sync_words[0], 0u);
    std::vector<unsigned> distinct(sent[0].sync_words.begin(),
                                   sent[0].sync_words.begin() + long(frames));
    std::sort(distinct.begin(), distinct.end());
    EXPECT_GT(std::unique(distinct.begin(), distinct.end()) - distinct.begin(), long(frames / 2))
        << "the sync words follow the mission as it changes";
}

TEST(NetworkPlay, AMachineAloneLeavesTheJoinWithEscAndIsRefused) {
    TempDir meeting("netmeet");
    std::vector<Machine> machines = machines_for(1);
    play_together(machines, {through_network_road("300 key 01 down\n310 key 01 up\n900 exit\n")},
                  meeting.path().string());
    EXPECT_EQ(machines[0].run.exit_code, 0) << machines[0].run.out;
    EXPECT_NE(machines[0].run.out.find("network game refused: left with Esc"), std::string::npos)
        << machines[0].run.out;
    EXPECT_TRUE(read_log(machines[0].log()).sync_words.empty()) << "no frame was run";
}

} // namespace
