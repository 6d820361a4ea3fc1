// Network games of several real `main` processes on this machine, headless:
// four and eight machines in step over a long mission of walks and fire, a
// machine whose mission file differs, five machines of which one is killed,
// one stopped and one leaves with F10, and a dishonest peer of our own among
// two honest machines, which may not come back once it has left. The
// adapters' logs show every message sent; the pictures show colour 0, which
// the game turns white when the machines' sync words disagree.
#include "frontend/campaign.h"
#include "mission/state.h"
#include "tests/support/net_hosts.h"
#include "tests/support/net_machines.h"
#include "tests/support/net_test_peer.h"
#include "tests/support/net_wire_peer.h"
#include "tools/forge/missions.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char *kScanEsc = "01", *kScanF10 = "44";

// A machine's script: walks and fire until `leave`, Esc then, shots of the
// mission at `shots`, F10 held after the debriefing to end the program.
std::string crowd_script(const NetMachine& m, int machine, int players, int leave,
                         const std::vector<int>& shots) {
    std::string s = walks_and_fire(300, leave - 100, 240, machine);
    for (size_t i = 0; i < shots.size(); ++i)
        s += m.shot(shots[i], "mission" + std::to_string(i) + ".png");
    s += key_press(leave, kScanEsc);
    s += m.shot(leave + 500, "debrief.png");
    s += std::to_string(leave + 700) + " key " + kScanF10 + " down\n";
    return network_road(players, s);
}

struct CrowdRun {
    int players;
    int leave; // ticks after the join's start
    size_t frames_at_least;
};

std::vector<int> crowd_shots(const CrowdRun& c) {
    return {c.leave / 3, 2 * c.leave / 3, c.leave - 50};
}

// The first c.players machines played together to the end: each left in
// peace, its mission pictures in agreement, its records in step with machine 0's.
void expect_in_step(const std::vector<NetMachine>& all, const CrowdRun& c) {
    const std::vector<int> shots                  = crowd_shots(c);
    const std::vector<const NetMachine*> machines = [&] {
        std::vector<const NetMachine*> v;
        for (int m = 0; m < c.players; ++m)
            v.push_back(&all[size_t(m)]);
        return v;
    }();
    std::vector<SentRecords> sent;
    for (const NetMachine* mp : machines) {
        const NetMachine& m = *mp;
        EXPECT_EQ(m.run.exit_code, 0) << m.run.out;
        EXPECT_EQ(m.run.out.find("refused"), std::string::npos) << m.run.out;
        for (size_t i = 0; i < shots.size(); ++i)
            EXPECT_FALSE(colour0_white(m.file("mission" + std::to_string(i) + ".png")))
                << m.world->root() << " shot " << i;
    }
    // Each machine's records to machine 0 (machine 0's to machine 1): one a
    // frame, in order, for as long as both played.
    const std::string first = read_sent(machines[0]->log()).name;
    for (size_t m = 0; m < machines.size(); ++m) {
        const std::string to = m == 0 ? read_sent(machines[1]->log()).name : first;
        sent.push_back(read_sent(machines[m]->log(), to));
        EXPECT_EQ(sent.back().player_records, c.players - 1);
    }
    for (size_t m = 1; m < sent.size(); ++m) {
        size_t frames     = 0;
        const size_t same = frames_in_step(sent[0], sent[m], &frames);
        EXPECT_EQ(same, frames) << "machine " << m << " left the others at frame " << same;
        EXPECT_GE(frames, c.frames_at_least) << "machine " << m;
    }
    EXPECT_GT(distinct_sync_words(sent[0], c.frames_at_least), c.frames_at_least / 2);
}

void play_in_step(const CrowdRun& c) {
    TempDir meeting("netmeet");
    std::vector<NetMachine> machines = net_machines(c.players);
    std::vector<std::string> scripts;
    for (int m = 0; m < c.players; ++m)
        scripts.push_back(crowd_script(machines[size_t(m)], m, c.players, c.leave, crowd_shots(c)));
    play_together(machines, scripts, meeting.path().string());
    expect_in_step(machines, c);
}

// A frame a retrace from the mission's start (the join, which takes as long
// in real time as the machines need, comes before it).
TEST(NetworkCrowd, FourMachinesStayInStepOverALongMission) {
    play_in_step({4, 4800, 3000});
}

// Eight sanitized programs cost eight times one: a shorter mission, the same
// checks.
TEST(NetworkCrowd, EightMachinesStayInStep) {
    play_in_step({8, 1600, 400});
}

// Two hosts, 127.0.0.2 and .3, each listing the other, play in step; a third
// on 127.0.0.4, listed by neither, tries to join them while they play: no
// name is granted to it, it is refused and back at the main menu, and the two
// play on to the end.
TEST(NetworkCrowd, TwoHostsPlayInStepAndAnUnlistedThirdIsRefused) {
    TempDir root("nethosts");
    const std::vector<NetHost> hosts = net_hosts(root.path(), 3);
    ASSERT_EQ(hosts.size(), 3u);
    std::vector<NetMachine> machines = net_machines(3);
    enum { kFirst, kSecond, kStranger };
    const CrowdRun run{2, 3600, 1500};
    const std::vector<size_t> peers[] = {{kSecond}, {kFirst}, {kFirst, kSecond}};
    for (int m : {kFirst, kSecond}) {
        NetMachine& mm = machines[size_t(m)];
        start_machine(mm, crowd_script(mm, m, 2, run.leave, crowd_shots(run)), hosts[size_t(m)].dir,
                      net_host_peers(hosts, size_t(m), peers[m]));
    }
    ASSERT_TRUE(wait_until([&] { return commands_sent(machines[kFirst].log()) >= 200; }, 600));
    NetMachine& stranger = machines[kStranger];
    const std::string script =
        "250 shot " + stranger.file("menu_before.png").string() + "\n" +
        network_road(2, stranger.shot(100, "refused.png") + stranger.shot(500, "menu.png") +
                            key_press(600, "40")); // the main menu's F6: leave the game
    start_machine(stranger, script, hosts[kStranger].dir,
                  net_host_peers(hosts, kStranger, peers[kStranger]));
    finish_machine(stranger);
    const int played_by_then = commands_sent(machines[kFirst].log());
    // How many frames they play in a moment of real time depends on the
    // machine's load: the test waits for the frames while they still play
    // (the wall clock only guards against a hang).
    wait_until(
        [&] {
            return commands_sent(machines[kFirst].log()) > played_by_then + 300 ||
                   has_ended(machines[kFirst]);
        },
        600);
    EXPECT_GT(commands_sent(machines[kFirst].log()), played_by_then + 300) << "they played on";
    finish_machine(machines[kFirst]);
    finish_machine(machines[kSecond]);

    EXPECT_EQ(stranger.run.exit_code, 0) << stranger.run.out;
    EXPECT_NE(stranger.run.out.find("network game refused: no player slot is free"),
              std::string::npos)
        << stranger.run.out;
    EXPECT_FALSE(fs::exists(stranger.log()) && fs::file_size(stranger.log()) > 0)
        << "it sent nothing";
    PngRgb before, menu;
    ASSERT_TRUE(before.read(stranger.file("menu_before.png").string()));
    ASSERT_TRUE(menu.read(stranger.file("menu.png").string()));
    EXPECT_EQ(menu.rgb, before.rgb) << "the main menu again";
    expect_in_step(machines, run);
}

// A name as the game spells it on the network: slot `slot` of kNetPrefix.
WireName slot_name(int slot) {
    WireName n{};
    const std::string s = kNetPrefix + std::to_string(slot);
    std::memset(n.data(), ' ', 15);
    std::memcpy(n.data(), s.data(), s.size());
    n[15] = 0;
    return n;
}

// Two hosts, 127.0.0.2 and .3, list each other and 127.0.0.4, where no
// machine runs but a stranger without the key listens. Each claim or call
// that reaches it, it passes on to the other host and that host's reply back,
// and it keeps what it hears. All along it calls each host as the other's
// slot: with the last opening it heard and the proof passed on with it, and
// with a guessed key. It hears no key and gets no answer; the two join and
// play in step to the end.
TEST(NetworkCrowd, AStrangerAtAListedPeersAddressIsRefusedAndTheHostsPlayOn) {
    TempDir root("nethosts");
    const std::vector<NetHost> hosts = net_hosts(root.path(), 3);
    ASSERT_EQ(hosts.size(), 3u);
    enum { kFirst, kSecond, kStranger };
    WireSquatter squatter(hosts[kStranger].address, hosts[kStranger].port);
    ASSERT_GE(squatter.listen_fd, 0);
    std::mutex heard_lock; // over the copies the caller reads
    std::vector<std::vector<UBYTE>> heard, passed_on;
    std::atomic<bool> stop{false};
    std::atomic<int> calls{0}, answered{0};
    std::thread listener([&] {
        while (!stop) {
            if (!squatter.serve_one(20, [&](const WireClaimant& from) {
                    const NetHost& other = from.address[3] == 2 ? hosts[kSecond] : hosts[kFirst];
                    return std::make_pair(other.address, other.port);
                }))
                continue;
            std::lock_guard<std::mutex> hold(heard_lock);
            heard.push_back(squatter.heard.back());
            passed_on.push_back(squatter.passed_on.back());
        }
    });
    std::thread caller([&] {
        WireKey guess;
        guess.fill(0x42);
        while (!stop) {
            for (int h : {kFirst, kSecond}) {
                const auto body = wire_call(slot_name(h), slot_name(1 - h));
                std::vector<UBYTE> opening, proof_from;
                {
                    std::lock_guard<std::mutex> hold(heard_lock);
                    if (!heard.empty()) {
                        opening    = heard.back();
                        proof_from = passed_on.back();
                    }
                }
                const NetHost& to = hosts[size_t(h)];
                for (int kind = 0; kind < 2; ++kind) {
                    const int fd = wire_connect(hosts[kStranger].address, to.address, to.port);
                    if (fd < 0) continue;
                    int answer = -1;
                    if (kind == 0 && opening.size() >= kWireOpeningSize) {
                        WireProof proof;
                        std::copy(proof_from.end() - kWireProofSize, proof_from.end(),
                                  proof.begin());
                        opening.resize(kWireOpeningSize);
                        answer = wire_call_with(fd, opening, body, proof);
                    } else if (kind == 1) {
                        answer = wire_call_as(fd, guess, body, false);
                    }
                    close(fd);
                    ++calls;
                    answered += answer >= 0;
                }
            }
            usleep(50000); // a call in flight at every moment of the join
        }
    });
    std::vector<NetMachine> machines = net_machines(2);
    const CrowdRun run{2, 3600, 1000};
    const std::vector<size_t> peers[] = {{kSecond, kStranger}, {kFirst, kStranger}};
    for (int m : {kFirst, kSecond}) {
        NetMachine& mm = machines[size_t(m)];
        start_machine(mm, crowd_script(mm, m, 2, run.leave, crowd_shots(run)), hosts[size_t(m)].dir,
                      net_host_peers(hosts, size_t(m), peers[m]));
    }
    EXPECT_TRUE(wait_until([&] { return commands_sent(machines[kFirst].log()) >= 300; }, 600));
    stop = true;
    caller.join();
    listener.join();
    close(squatter.listen_fd);
    for (NetMachine& m : machines)
        finish_machine(m);

    const auto shared = net_hosts_key();
    EXPECT_GE(squatter.heard.size(), 2u) << "both hosts' claims asked it";
    for (const std::vector<UBYTE>& heard : squatter.heard) {
        EXPECT_LE(heard.size(), kWireOpeningSize) << "no more than an opening";
        EXPECT_EQ(std::search(heard.begin(), heard.end(), shared.begin(), shared.end()),
                  heard.end());
    }
    EXPECT_GT(calls, 4);
    EXPECT_EQ(answered, 0) << "no call of the stranger was answered";
    expect_in_step(machines, run);
}

// Connections that never prove the key, more than an adapter keeps, each
// opened again as soon as it is closed: idle ones from the machines' own
// address and ones that say an opening and stall from another. They crowd
// the first machine's adapter from its join on, and on after the second has
// joined it; the two play in step.
TEST(NetworkCrowd, AJoinCompletesWhileUnprovenConnectionsFloodAMachine) {
    TempDir meeting("netmeet");
    std::vector<NetMachine> machines = net_machines(2);
    const CrowdRun run{2, 3600, 500};
    NetMachine& first = machines[0];
    start_machine(first, crowd_script(first, 0, 2, run.leave, crowd_shots(run)),
                  meeting.path().string());
    // The name's file is made, then its holder's address written into it.
    std::string address;
    int port = 0;
    ASSERT_TRUE(wait_until(
        [&] {
            for (const auto& e : fs::directory_iterator(meeting.path()))
                if (e.path().filename().string().rfind("name-", 0) == 0)
                    std::ifstream(e.path()) >> address >> port;
            return port > 0;
        },
        600));
    WireFlood flood;
    // The flooders never wait in a connect, so that the closes after the join
    // are seen while the first machine still plays.
    std::thread idle(wire_flood_unheld, std::ref(flood), "127.0.0.1", address, uint16_t(port), 100,
                     false);
    std::thread stalled(wire_flood_unheld, std::ref(flood), "127.0.0.9", address, uint16_t(port),
                        60, true);
    // The adapter is full and letting connections go before the second comes.
    EXPECT_TRUE(wait_until([&] { return flood.closed >= 300; }, 600));
    NetMachine& second = machines[1];
    start_machine(second, crowd_script(second, 1, 2, run.leave, crowd_shots(run)),
                  meeting.path().string());
    EXPECT_TRUE(wait_until([&] { return commands_sent(first.log()) >= 300; }, 600));
    // The join is over. The flood ran through it when the adapter still
    // crowds out connections opened after this point, while the first
    // machine plays on (its log grows after such a close has been seen).
    flood.mark    = true;
    int sent_then = 0;
    EXPECT_TRUE(wait_until(
        [&] {
            if (flood.closed_since_mark == 0) return false;
            sent_then = commands_sent(first.log());
            return true;
        },
        600));
    flood.stop = true;
    idle.join();
    stalled.join();
    for (NetMachine& m : machines)
        finish_machine(m);
    EXPECT_LT(sent_then, commands_sent(first.log())) << "the flood ran through the join";
    expect_in_step(machines, run);
}

// One machine of three plays a mission file with another seed: every machine
// shows the disagreement.
TEST(NetworkCrowd, AnotherMissionFileOnOneMachineTurnsColourZeroWhiteOnAll) {
    TempDir meeting("netmeet");
    std::vector<NetMachine> machines = net_machines(3);
    forge_game_image(92);
    mission_state.random_seed = UWORD(mission_state.random_seed + 1);
    std::ofstream(machines[2].world->install() / "data/game92.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(&mission_state), sizeof mission_state);
    std::vector<std::string> scripts;
    for (NetMachine& m : machines)
        scripts.push_back(network_road(3, m.shot(900, "mission.png") + key_press(1000, kScanEsc) +
                                              "1600 key 44 down\n"));
    play_together(machines, scripts, meeting.path().string());
    for (const NetMachine& m : machines) {
        EXPECT_EQ(m.run.exit_code, 0) << m.run.out;
        EXPECT_TRUE(colour0_white(m.file("mission.png"))) << m.world->root();
    }
}

// Five machines: one is killed, one stopped, one leaves with F10; the other
// two go on together and leave as players do.
TEST(NetworkCrowd, TwoMachinesPlayOnWhenTheOthersDieStopOrLeave) {
    TempDir meeting("netmeet");
    std::vector<NetMachine> machines = net_machines(5);
    enum { kFirst, kSecond, kKilled, kStopped, kLeaving };
    constexpr int kLeave = 2400; // waiting 30 s for the stopped one holds the clock
    std::vector<std::string> scripts;
    for (int m = 0; m < 5; ++m) {
        const NetMachine& machine = machines[size_t(m)];
        std::string s;
        if (m == kFirst || m == kSecond)
            s = walks_and_fire(300, kLeave - 100, 240, m) + machine.shot(kLeave - 50, "late.png") +
                key_press(kLeave, kScanEsc) + std::to_string(kLeave + 700) + " key 44 down\n";
        if (m == kLeaving) s = "400 key 44 down\n"; // held: the program ends too
        scripts.push_back(network_road(5, s));
    }
    for (size_t m = 0; m < machines.size(); ++m)
        start_machine(machines[m], scripts[m], meeting.path().string());
    // Once the four that stay for a while play: one killed, one stopped. The
    // leaving one may be gone by then (its F10 comes at a fixed tick, and a
    // join of five can take longer than that).
    const bool all_play = wait_until(
        [&] {
            for (int m : {kFirst, kSecond, kKilled, kStopped})
                if (commands_sent(machines[size_t(m)].log()) < 200) return false;
            return true;
        },
        600);
    EXPECT_TRUE(all_play);
    kill(machines[kKilled].pid, SIGKILL);
    kill(machines[kStopped].pid, SIGSTOP);
    const int stopped_at = commands_sent(machines[kFirst].log());
    for (int m : {kFirst, kSecond, kLeaving, kKilled})
        finish_machine(machines[size_t(m)]);
    kill(machines[kStopped].pid, SIGKILL);
    finish_machine(machines[kStopped]);

    EXPECT_EQ(machines[kFirst].run.exit_code, 0) << machines[kFirst].run.out;
    EXPECT_EQ(machines[kSecond].run.exit_code, 0) << machines[kSecond].run.out;
    EXPECT_EQ(machines[kLeaving].run.exit_code, 0) << machines[kLeaving].run.out;
    EXPECT_EQ(machines[kKilled].run.exit_code, 128 + SIGKILL);
    const SentRecords first = read_sent(machines[kFirst].log());
    const SentRecords a =
        read_sent(machines[kFirst].log(), read_sent(machines[kSecond].log()).name);
    const SentRecords b = read_sent(machines[kSecond].log(), first.name);
    size_t frames       = 0;
    EXPECT_EQ(frames_in_step(a, b, &frames), frames);
    EXPECT_GT(frames, size_t(stopped_at) / 4 + 300) << "they played on after the stop";
    EXPECT_FALSE(colour0_white(machines[kFirst].file("late.png")));
    EXPECT_FALSE(colour0_white(machines[kSecond].file("late.png")));
}

// Two honest machines and our dishonest peer, which joins third (slot 2).
TEST(NetworkCrowd, TheHonestMachinesDropADishonestPeerAlike) {
    struct Case {
        const char* what;
        TestPeerPlan plan;
        const char* refusal; // why the honest machines refuse the game, or null
    } cases[] = {
        {"out-of-range records, then wrong sizes and noise",
         {3, false, 150, {24, 26}, true},
         nullptr},
        {"a player record that fails its checks",
         {3, true, 0, {}, false},
         "a player's machine sent a bad player record"},
        {"the leave command at frame 100, then calls again under its slot's name",
         {3, false, 0, {}, false, 100},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir meeting("netmeet");
        std::vector<NetMachine> machines = net_machines(2);
        for (NetMachine& m : machines)
            start_machine(m,
                          network_road(3, walks_and_fire(300, 1100, 240, 0) +
                                              m.shot(1150, "late.png") + key_press(1200, kScanEsc) +
                                              "1900 key 44 down\n"),
                          meeting.path().string());
        ASSERT_TRUE(wait_until([&] { return names_claimed(meeting.path()) >= 2; }, 600));
        const pid_t peer = fork();
        if (peer == 0) _exit(run_test_peer(meeting.path().string(), kNetPrefix, c.plan));
        for (NetMachine& m : machines)
            finish_machine(m);
        int status = 0;
        waitpid(peer, &status, 0);
        EXPECT_TRUE(WIFEXITED(status)) << "the peer crashed";
        for (const NetMachine& m : machines) {
            EXPECT_EQ(m.run.exit_code, 0) << m.run.out;
            if (c.refusal)
                EXPECT_NE(m.run.out.find(std::string("network game refused: ") + c.refusal),
                          std::string::npos)
                    << m.run.out;
            else
                EXPECT_EQ(m.run.out.find("refused"), std::string::npos) << m.run.out;
        }
        if (c.refusal) continue;
        EXPECT_EQ(WEXITSTATUS(status), kPeerDone) << "a machine took the peer back";
        const SentRecords a = read_sent(machines[0].log(), read_sent(machines[1].log()).name);
        const SentRecords b = read_sent(machines[1].log(), read_sent(machines[0].log()).name);
        size_t frames       = 0;
        EXPECT_EQ(frames_in_step(a, b, &frames), frames);
        EXPECT_GT(frames, 300u);
        // The peer's records went out of step with theirs, and it is gone.
        EXPECT_FALSE(colour0_white(machines[0].file("late.png")));
    }
}

} // namespace
