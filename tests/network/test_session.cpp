// The network layer between real processes: each child process is one
// machine with its own NetBIOS adapter behind interrupt 5Ch, meeting the
// others in this test's directory. Joins of 2 to 8 machines, refusals, the
// player exchange, the lockstep command exchange with its sync words, broken
// peers and leaving.
#include "frontend/campaign.h"
#include "frontend/entry.h"
#include "host/host.h"
#include "host/netbios.h"
#include "library/input.h"
#include "mission/command.h"
#include "mission/state.h"
#include "network/netbios.h"
#include "network/session.h"

#include "tests/support/netbios_ncb.h"
#include "tests/support/temp_files.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Exit codes of a machine.
constexpr int kPlayed = 0, kJoinRefused = 10, kExchangeRefused = 11, kWrongRecord = 12,
              kWrongSlot = 13, kNoNetwork = 14;

std::string g_dir;

// Power-on of one machine: the host, its adapter in the test's directory, the
// network layer and a campaign record fit for network mission 92.
void machine_on(const std::string& log = "") {
    host_reset();
    NetSettings settings;
    settings.dir = g_dir;
    settings.log = log;
    netbios_use_settings(settings);
    net_setup(&mission_state, sizeof mission_state);
    std::memset(players, 0, sizeof players);
    players[0].mission_number = 92;
    std::strcpy(players[0].player_name, "PLAYER");
    for (AgentSlot& a : players[0].agents)
        a.name = kEmptyName;
}

// The player record this machine sends: its own slot's.
void prepare_own_record() {
    const int p             = net_local_player;
    players[p]              = players[0];
    players[p].first_person = UBYTE(8 * p);
    players[p].colour       = UBYTE(p);
}

// Joins, exchanges the players, then `frames` frames of commands in which
// each machine's command names its slot and frame; every machine checks the
// others'. The mission block changes with the frames so sync words move.
int play(int count, int frames, const std::function<void(int)>& each_frame = nullptr,
         bool power_on = true) {
    if (power_on) machine_on();
    if (!net_available) return kNoNetwork;
    net_set_player_count(SWORD(count));
    net_join();
    if (!net_joined) return kJoinRefused;
    for (int s = count; s < kNetMaxPlayers; ++s)
        if (net_is_connected(s)) return kWrongSlot;
    prepare_own_record();
    net_exchange_players(net_local_player, 0);
    if (!net_joined) return kExchangeRefused;
    for (int p = 0; p < count; ++p)
        if (players[p].first_person != 8 * p) return kWrongRecord;
    for (int f = 0; f < frames; ++f) {
        CommandRecord& own = command_records[net_local_player];
        own.command_code   = 5;
        own.param1         = UWORD(net_local_player * 1000 + f);
        if (each_frame) each_frame(f);
        net_exchange_commands();
        for (int p = 0; p < count; ++p) {
            if (!net_is_connected(p) && p != net_local_player) continue;
            if (command_records[p].param1 != p * 1000 + f) return kWrongSlot;
            if (command_records[p].sync_word != own.sync_word) return kWrongRecord;
        }
        std::memset(&mission_state, f & 0xFF, 64); // the same change on every machine
    }
    net_leave(net_local_player);
    return kPlayed;
}

class NetSession : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(meeting_.path().empty());
        g_dir = meeting_.path().string();
    }
    // Starts `machine` in a child process; its pid.
    pid_t start(const std::function<int()>& machine) {
        pid_t pid = fork();
        if (pid == 0) _exit(machine());
        pids_.push_back(pid);
        return pid;
    }
    // Every machine's exit code, in start order.
    std::vector<int> results() {
        std::vector<int> codes;
        for (pid_t pid : pids_) {
            int status = 0;
            waitpid(pid, &status, 0);
            codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        }
        pids_.clear();
        return codes;
    }
    TempDir meeting_{"netsession"};
    std::vector<pid_t> pids_;
};

TEST(NetNames, SlotNamesAndPadding) {
    char name[16];
    std::strcpy(net_prefix, "KALVORENT");
    net_slot_name(3, name);
    EXPECT_STREQ(name, "KALVORENT3");
    struct Case {
        const char* name;
        const char* padded;
    } cases[] = {
        {"KALVORENT3", "KALVORENT3     "},
        {"ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"},
        {"ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNO"},
        {"", "               "},
    };
    for (const Case& c : cases) {
        UBYTE field[16];
        std::memset(field, 0xEE, sizeof field);
        netbios_pad_name(field, c.name);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(field), 15), c.padded);
        EXPECT_EQ(field[15], 0);
    }
    std::strcpy(net_prefix, "FOURTEENCHARSX");
    net_slot_name(7, name);
    EXPECT_STREQ(name, "FOURTEENCHARSX7");
    std::strcpy(net_prefix, "KALVORENT");
}

TEST_F(NetSession, SetUpNeedsTheInvalidCommandAnswerAndHappensOnce) {
    machine_on();
    EXPECT_EQ(net_is_available(), 1);
    const ULONG free_after = dpmi_dos_free_paragraphs();
    EXPECT_EQ(netbios_setup(kNetChunk), 0);
    EXPECT_EQ(dpmi_dos_free_paragraphs(), free_after) << "a second set-up allocates nothing";
    net_reset();
    EXPECT_EQ(net_is_available(), 0);
    NetSettings off;
    off.enabled = false;
    netbios_use_settings(off);
    net_setup(&mission_state, sizeof mission_state);
    EXPECT_EQ(net_is_available(), 0);
    EXPECT_EQ(netbios_present(), -1);
    net_reset();
}

TEST_F(NetSession, ChunksOfAPlayerRecordAndOfAFullBlock) {
    const std::string log = g_dir + "/sent.log";
    machine_on(log);
    // A peer of our own: a second adapter in this process that accepts the call.
    NetAdapter peer;
    std::string error;
    NetSettings settings;
    settings.dir = g_dir;
    ASSERT_TRUE(peer.start(settings, error)) << error;
    TestNcb add = test_ncb(), listen = test_ncb();
    ASSERT_EQ(test_issue(peer, add, nb::kAddName, "PEER"), nb::kOk);
    ASSERT_EQ(test_issue(peer, listen, nb::kListen | nb::kNoWait, "PEER", "*"), nb::kPending);
    FarPtr ncb = net_slot_ncbs[0];
    ASSERT_EQ(netbios_add_name(ncb, "SELF"), 0);
    ASSERT_EQ(netbios_call(ncb, "PEER", 0, 0, 0), 0);
    std::vector<UBYTE> block(4096, 0x11);
    EXPECT_EQ(netbios_send_chunks(ncb, block.data(), 1069), 0);
    EXPECT_EQ(netbios_send_chunks(ncb, block.data(), 4096), 0);
    EXPECT_EQ(netbios_send(ncb, block.data(), 2049), kNetNotIssued);
    std::ifstream in(log);
    std::vector<std::string> lengths;
    for (std::string line; std::getline(in, line);)
        lengths.push_back(line.substr(0, line.find(' ', 15)));
    EXPECT_EQ(lengths, (std::vector<std::string>{"SEND SELF PEER 1069", "SEND SELF PEER 2048",
                                                 "SEND SELF PEER 2048", "SEND SELF PEER 0"}));
    net_reset();
}

TEST_F(NetSession, MachinesJoinInAnyOrderAndStayInStep) {
    struct Case {
        int count;
        int machines;
        useconds_t stagger; // between the machines' starts
    } cases[] = {{2, 2, 0}, {3, 3, 300000}, {8, 8, 0}};
    for (const Case& c : cases) {
        for (int m = 0; m < c.machines; ++m) {
            start([&] { return play(c.count, 200); });
            usleep(c.stagger);
        }
        EXPECT_EQ(results(), std::vector<int>(c.machines, kPlayed)) << c.count << " players";
    }
}

TEST_F(NetSession, TheNextGameOfTheSameProgramsCountsOnlyItsOwnPlayers) {
    // Three play, then two of them: the third's slot 2 held the session of
    // its calls, and is no peer in a game of two.
    for (int m = 0; m < 3; ++m)
        start([m] {
            usleep(useconds_t(m) * 300000);
            const int first = play(3, 20);
            if (m == 1 || first != kPlayed) return first;
            usleep(useconds_t(m) * 500000); // the first game's names all let go
            return play(2, 20, nullptr, false);
        });
    EXPECT_EQ(results(), (std::vector<int>(3, kPlayed)));
}

// Names claimed so far in the test's directory (a slot's file is made as it
// is claimed).
int slots_claimed() {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(g_dir))
        n += e.path().filename().string().rfind("name-", 0) == 0;
    return n;
}

TEST_F(NetSession, ASurplusMachineIsRefusedAtOnceAndTheOthersPlay) {
    // The two play long enough that both names are still held when the third comes.
    // The third comes once both have claimed their slots (a slot's file is
    // made as it is claimed), however slowly a busy machine starts them.
    for (int m = 0; m < 2; ++m)
        start([] { return play(2, 3000); });
    while (slots_claimed() < 2)
        usleep(10000);
    start([] { return play(2, 50); });
    EXPECT_EQ(results(), (std::vector<int>{kPlayed, kPlayed, kJoinRefused}));
}

// Presses Esc on this machine at virtual time `at` (in ticks of the PIT),
// noting the slot it held then.
uint64_t g_esc_at   = 0;
SWORD g_slot_at_esc = -1;
void press_esc_when_due(uint64_t now) {
    if (now < g_esc_at) return;
    KeyOn[1]      = 1;
    g_slot_at_esc = net_local_player;
}
uint64_t esc_next(uint64_t now) {
    return now < g_esc_at ? g_esc_at : UINT64_MAX;
}

TEST_F(NetSession, AMissingPlayerLeavesTheJoinOpenUntilEsc) {
    start([] {
        machine_on();
        std::memset(KeyOn, 0, sizeof KeyOn);
        g_esc_at = host_clock() + kPitHz;
        host_add_device("test_esc", press_esc_when_due, esc_next);
        net_set_player_count(2);
        net_join();
        const bool refused =
            !net_joined && net_refusal && std::string(net_refusal) == "left with Esc";
        // Nothing held: another machine can take slot 0 at once.
        char name[16];
        net_slot_name(0, name);
        return refused && net_local_player == -1 && netbios_add_name(net_slot_ncbs[0], name) == 0
                   ? 0
                   : 1;
    });
    EXPECT_EQ(results(), std::vector<int>{0});
}

// A FIFO at slot 0's name file: this machine takes slot 1, and its every
// call of slot 0 fails at once. The join neither hangs on the FIFO nor races
// its clock: its virtual time follows the real time until Esc.
TEST_F(NetSession, AJoinWhoseCallsAllFailAtOnceWaitsInRealTimeUntilEsc) {
    char slot0[16];
    net_slot_name(0, slot0);
    ASSERT_EQ(mkfifo(test_name_file(g_dir, slot0).c_str(), 0600), 0);
    start([] {
        alarm(60); // a join that hangs ends here
        machine_on();
        std::memset(KeyOn, 0, sizeof KeyOn);
        g_esc_at = host_clock() + kPitHz;
        host_add_device("test_esc", press_esc_when_due, esc_next);
        const auto real_start     = std::chrono::steady_clock::now();
        const uint64_t virt_start = host_clock();
        net_set_player_count(2);
        net_join();
        const auto real_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - real_start)
                                 .count();
        const uint64_t virt_ms = (host_clock() - virt_start) * 1000 / kPitHz;
        if (net_joined || !net_refusal || std::string(net_refusal) != "left with Esc") return 1;
        if (g_slot_at_esc != 1) return 2;
        // Real time can only have run longer (a busy machine); never shorter.
        return virt_ms >= 1000 && virt_ms <= uint64_t(real_ms) + 50 ? 0 : 3;
    });
    EXPECT_EQ(results(), std::vector<int>{0});
}

// A lockstep frame's wait for a slow peer costs the machine's clock nothing:
// headless, a game plays the same frames at the same ticks however slowly
// its peers answer (the wait's own time-outs are real).
TEST_F(NetSession, WaitingForASlowPeerLeavesTheClockStill) {
    constexpr int kFrames = 60, kSlowMs = 10;
    for (int m = 0; m < 2; ++m)
        start([] {
            uint64_t first = 0, last = 0;
            int slot       = -1;
            const int code = play(2, kFrames, [&](int f) {
                slot = net_local_player;
                if (slot == 1) usleep(kSlowMs * 1000);
                if (f == 0) first = host_clock();
                last = host_clock();
            });
            if (code != kPlayed) return code;
            const uint64_t waited_ms = (last - first) * 1000 / kPitHz;
            return slot == 1 || waited_ms < (kFrames - 1) * kSlowMs / 4 ? kPlayed : 20;
        });
    EXPECT_EQ(results(), (std::vector<int>{kPlayed, kPlayed}));
}

TEST_F(NetSession, ADesyncShowsInTheSyncWords) {
    for (int m = 0; m < 2; ++m)
        start([m] {
            // One machine goes its own way after frame 10: both see it at once.
            int code = play(2, 20, [m](int f) {
                if (f == 10 && m == 1) mission_state.random_seed ^= 1;
            });
            return code == kWrongRecord ? 0 : 1;
        });
    EXPECT_EQ(results(), (std::vector<int>{0, 0}));
}

TEST_F(NetSession, AKilledMachineIsDroppedAndTheOthersPlayOn) {
    for (int m = 0; m < 3; ++m)
        start([m] {
            return play(3, 400, [m](int f) {
                if (m == 2 && f == 100) raise(SIGKILL);
            });
        });
    std::vector<int> codes = results();
    EXPECT_EQ(codes[0], kPlayed);
    EXPECT_EQ(codes[1], kPlayed);
    EXPECT_EQ(codes[2], 128 + SIGKILL);
}

// Joins a game of three as slot 2 and exchanges the player records; false
// when the join went otherwise.
bool join_as_third() {
    machine_on();
    net_set_player_count(3);
    net_join();
    if (!net_joined || net_local_player != 2) return false;
    prepare_own_record();
    net_exchange_players(net_local_player, 0);
    return true;
}

// A machine of slot 2 that joins and sends a good player record, then sends
// its honest partners what they must not take as a command record.
int bad_peer(const std::vector<UWORD>& lengths) {
    if (!join_as_third()) return kJoinRefused;
    std::vector<UBYTE> junk(kNetChunk, 0xA5);
    for (UWORD length : lengths)
        for (int j = 0; j < 2; ++j)
            netbios_send(net_slot_ncbs[j], junk.data(), length);
    for (int i = 0; i < 200; ++i) // stay until the others are done
        host_idle();
    return kPlayed;
}

TEST_F(NetSession, APeerSendingWrongRecordsIsDroppedAndTheOthersAgree) {
    const std::vector<std::vector<UWORD>> cases = {
        {24}, {26}, {2048}, std::vector<UWORD>(17, 0), {0, 0, 24}};
    for (const auto& lengths : cases) {
        for (int m = 0; m < 2; ++m) {
            start([] { return play(3, 200); });
            usleep(100000);
        }
        usleep(200000);
        start([&] { return bad_peer(lengths); });
        std::vector<int> codes = results();
        EXPECT_EQ(codes[0], kPlayed) << lengths.size() << " messages of " << lengths[0];
        EXPECT_EQ(codes[1], kPlayed) << lengths.size() << " messages of " << lengths[0];
    }
}

// Peers that wait for a slow one look at the others' records meanwhile: each
// frame one machine of four takes longer than a receive's slice of the wait,
// and every machine stays connected to every other, with every record in
// its own frame (play checks each).
TEST_F(NetSession, MachinesWaitingForASlowPeerStayTogether) {
    constexpr int kCount = 4, kFrames = 8;
    for (int m = 0; m < kCount; ++m)
        start([] {
            bool together  = true;
            const int code = play(kCount, kFrames, [&](int f) {
                if (f % kCount == net_local_player) usleep(1100 * 1000);
                for (int s = 0; s < kCount; ++s)
                    together = together && (s == net_local_player || net_is_connected(s));
            });
            return code != kPlayed ? code : together ? kPlayed : 31;
        });
    EXPECT_EQ(results(), std::vector<int>(kCount, kPlayed));
}

// Slot 2 of three: plays `frames` frames as the honest machines do, then
// closes its session with slot 0 and sends nothing more; it only reads what
// slot 1 sends until slot 1 lets it go (or a minute has passed).
int half_closing_peer(int frames) {
    if (!join_as_third()) return kJoinRefused;
    for (int f = 0; f < frames; ++f) {
        CommandRecord& own = command_records[net_local_player];
        own.command_code   = 5;
        own.param1         = UWORD(2000 + f);
        net_exchange_commands();
        std::memset(&mission_state, f & 0xFF, 64);
    }
    netbios_hang_up(net_slot_ncbs[0]);
    CommandRecord heard;
    for (int waits = 0; waits < 60; ++waits) {
        ncb_of(net_slot_ncbs[1])->f.rto = 2; // a second
        const int result = netbios_receive(net_slot_ncbs[1], &heard, 0, sizeof heard);
        if (result < 0 && result != -int(nb::kTimedOut)) return kPlayed;
    }
    return kWrongRecord;
}

// The third machine closes its session with slot 0 and stays silent towards
// slot 1: slot 1 waits for it in its phase while slot 0, which dropped it at
// once, waits for slot 1 in the next frame. The two stay together to the
// end, and each says on stderr that it dropped slot 2.
TEST_F(NetSession, APeerThatClosesOnOneMachineAndFallsSilentOnAnotherIsDroppedByBoth) {
    constexpr int kFrames = 300, kCloseAt = 50;
    for (int m = 0; m < 2; ++m)
        start([] {
            const std::string err = g_dir + "/err" + std::to_string(getpid());
            if (!std::freopen(err.c_str(), "w", stderr)) return 30;
            bool together = true, hostile_gone = false;
            const int code = play(3, kFrames, [&](int f) {
                if (f != kFrames - 1) return;
                together     = net_is_connected(1 - net_local_player);
                hostile_gone = !net_is_connected(2);
            });
            std::fflush(stderr);
            if (code != kPlayed) return code;
            if (!together) return 31;
            if (!hostile_gone) return 32;
            const std::string said = read_file_text(err);
            size_t lines           = 0;
            for (size_t at = said.find("slot 2 dropped"); at != std::string::npos;
                 at        = said.find("slot 2 dropped", at + 1))
                ++lines;
            return lines == 1 && said.find("slot 0 dropped") == std::string::npos &&
                           said.find("slot 1 dropped") == std::string::npos
                       ? kPlayed
                       : 33;
        });
    while (slots_claimed() < 2)
        usleep(10000);
    start([] { return half_closing_peer(kCloseAt); });
    EXPECT_EQ(results(), (std::vector<int>{kPlayed, kPlayed, kPlayed}));
}

} // namespace
