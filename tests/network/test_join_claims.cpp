// Joins whose slot names meet trouble: hosts on 127.0.0.2 and .3 listing a
// third address where a local user without the key listens; a holder of a
// slot that cannot answer while another machine claims it; a name's file
// that is no file. Each machine is a child process with the network layer
// behind interrupt 5Ch.
#include "frontend/campaign.h"
#include "frontend/entry.h"
#include "host/host.h"
#include "host/netbios.h"
#include "mission/command.h"
#include "mission/state.h"
#include "network/netbios.h"
#include "network/session.h"

#include "tests/support/net_hosts.h"
#include "tests/support/net_wire_peer.h"
#include "tests/support/netbios_ncb.h"
#include "tests/support/temp_files.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Exit codes of a machine: kPlayedAs + its slot when it played.
constexpr int kJoinRefused = 10, kExchangeRefused = 11, kWrongRecord = 12, kNoNetwork = 14,
              kPlayedAs = 100;

constexpr int kFrames = 20;

// Joins `count` machines under `settings`, exchanges the players and plays
// kFrames frames in which each machine's command names its slot and frame,
// checking every other's.
int play(const NetSettings& settings, int count) {
    host_reset();
    netbios_use_settings(settings);
    net_setup(&mission_state, sizeof mission_state);
    if (!net_available) return kNoNetwork;
    std::memset(players, 0, sizeof players);
    players[0].mission_number = 92;
    std::strcpy(players[0].player_name, "PLAYER");
    for (AgentSlot& a : players[0].agents)
        a.name = kEmptyName;
    net_set_player_count(SWORD(count));
    net_join();
    if (!net_joined) return kJoinRefused;
    const int own             = net_local_player;
    players[own]              = players[0];
    players[own].first_person = UBYTE(8 * own);
    net_exchange_players(net_local_player, 0);
    if (!net_joined) return kExchangeRefused;
    for (int p = 0; p < count; ++p)
        if (players[p].first_person != 8 * p) return kWrongRecord;
    for (int f = 0; f < kFrames; ++f) {
        command_records[own].command_code = 5;
        command_records[own].param1       = UWORD(own * 1000 + f);
        net_exchange_commands();
        for (int p = 0; p < count; ++p)
            if (command_records[p].param1 != p * 1000 + f) return kWrongRecord;
    }
    net_leave(own);
    return kPlayedAs + own;
}

// A machine in a child process, its stderr kept in `said`.
pid_t start_machine(const NetSettings& settings, int count, const std::string& said) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) dup2(fd, 2);
        alarm(120); // a join that never ends fails the test, not the run
        _exit(play(settings, count));
    }
    return pid;
}

int exit_code(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string text_of(const std::string& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

class JoinClaims : public ::testing::Test {
  protected:
    void SetUp() override {
        signal(SIGPIPE, SIG_IGN);
        std::strcpy(net_prefix, "KALVORENT");
        hosts_ = net_hosts(root_.path(), 3);
        ASSERT_EQ(hosts_.size(), 3u);
    }
    NetSettings settings(size_t self, const std::vector<size_t>& peers) const {
        return net_host_settings(hosts_, self, peers);
    }
    std::string said(size_t host) const {
        return (root_.path() / ("said" + std::to_string(host))).string();
    }
    TempDir root_{"netjoin"};
    std::vector<NetHost> hosts_;
};

// What the user without the key does with each connection to the address
// it took (127.0.0.4, listed first by both hosts). kNeverTakes: it takes
// none, and its queue of connections is full, so no connection to it is made.
enum class Squat { kCloses, kSilent, kGarbage, kNeverTakes };

// Connections from an address nobody lists to `to` until the next one is not
// taken within 200 ms: its queue is full.
std::vector<int> fill_queue(const NetHost& to) {
    std::vector<int> fds;
    for (int i = 0; i < 200; ++i) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        inet_pton(AF_INET, "127.0.0.9", &sa.sin_addr);
        bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        sa.sin_port = htons(to.port);
        inet_pton(AF_INET, to.address.c_str(), &sa.sin_addr);
        connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        fds.push_back(fd);
        pollfd p{fd, POLLOUT, 0};
        if (poll(&p, 1, 200) == 0) break;
    }
    return fds;
}

// A local user without the key listens at the third listed address: it
// closes each connection at once, or keeps it and says nothing, or answers
// it with garbage, or takes none at all. Neither host takes it for an adapter
// of this game: both join, as slots 0 and 1, and play, and the join takes the
// time of the honest claims and calls, and the time the user's address is
// given to take, to prove the key or to answer (each case's seconds are
// printed).
TEST_F(JoinClaims, AUserWithoutTheKeyAtAListedAddressStopsNoJoin) {
    const struct {
        Squat squat;
        const char* what;
    } cases[] = {{Squat::kCloses, "closes at once"},
                 {Squat::kSilent, "stays silent"},
                 {Squat::kGarbage, "sends garbage"},
                 {Squat::kNeverTakes, "takes no connection"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int squatter = wire_listen(hosts_[2].address, hosts_[2].port);
        ASSERT_GE(squatter, 0);
        const std::vector<int> queued =
            c.squat == Squat::kNeverTakes ? fill_queue(hosts_[2]) : std::vector<int>{};
        const auto start   = std::chrono::steady_clock::now();
        const pid_t first  = start_machine(settings(0, {2, 1}), 2, said(0));
        const pid_t second = start_machine(settings(1, {2, 0}), 2, said(1));
        std::atomic<bool> stop{false};
        std::thread user([&] {
            std::vector<int> kept;
            while (!stop && c.squat != Squat::kNeverTakes) {
                pollfd p{squatter, POLLIN, 0};
                if (poll(&p, 1, 20) != 1) continue;
                const int fd = accept(squatter, nullptr, nullptr);
                if (fd < 0) continue;
                if (c.squat == Squat::kCloses) {
                    close(fd);
                    continue;
                }
                if (c.squat == Squat::kGarbage) {
                    const char garbage[] = "HTTP/1.0 400 Bad Request\r\n\r\n";
                    send(fd, garbage, sizeof garbage - 1, MSG_NOSIGNAL);
                }
                kept.push_back(fd);
            }
            for (int fd : kept)
                close(fd);
        });
        const int a = exit_code(first), b = exit_code(second);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        stop = true;
        user.join();
        close(squatter);
        for (int fd : queued)
            close(fd);
        std::printf("a user without the key that %s: both joined and played in %.2f s\n", c.what,
                    seconds);
        EXPECT_TRUE(a >= kPlayedAs && b >= kPlayedAs && a + b == 2 * kPlayedAs + 1)
            << "slots 0 and 1 played: " << a << " " << b << "\n"
            << text_of(said(0)) << text_of(said(1));
    }
}

// The holder of slot 0 (127.0.0.2) is stopped and its queue of connections
// full, so that nothing reaches it: the second machine's claim of slot 0
// gets no word and is granted. When the holder goes on, the second machine
// finds the clash while it waits for the others, gives the slot up and claims
// again: the two play as slots 0 and 1.
TEST_F(JoinClaims, AHolderThatCannotAnswerKeepsItsSlotAndTheOtherClaimsAgain) {
    const pid_t holder      = start_machine(settings(0, {1}), 2, said(0));
    const std::string slot0 = test_name_file(hosts_[0].dir, "KALVORENT0");
    auto holds              = [](const std::string& file) {
        const std::string text = text_of(file);
        return !text.empty() && text.back() == '\n';
    };
    for (int i = 0; i < 3000 && !holds(slot0); ++i)
        usleep(10000);
    ASSERT_TRUE(holds(slot0));
    usleep(200000); // its claim asked the second host, which is not there yet
    ASSERT_EQ(kill(holder, SIGSTOP), 0);
    const std::vector<int> fillers = fill_queue(hosts_[0]);
    const pid_t second             = start_machine(settings(1, {0}), 2, said(1));
    const std::string second0      = test_name_file(hosts_[1].dir, "KALVORENT0");
    for (int i = 0; i < 3000 && !holds(second0); ++i)
        usleep(10000);
    ASSERT_TRUE(holds(second0)) << "the second machine claims slot 0 too";
    // Stopped longer than any claim waits for its connection to be taken (4 s)
    // with time to spare: the second machine's claim is granted and its join
    // waits for slot 1.
    usleep(8000000);
    for (int fd : fillers)
        close(fd);
    ASSERT_EQ(kill(holder, SIGCONT), 0);
    const int a = exit_code(holder), b = exit_code(second);
    EXPECT_EQ(a, kPlayedAs + 0) << text_of(said(0));
    EXPECT_EQ(b, kPlayedAs + 1) << text_of(said(1));
    EXPECT_NE(text_of(said(1)).find("another machine holds player slot 0 too: claiming again"),
              std::string::npos)
        << text_of(said(1));
}

// A FIFO or a link where slot 0's name's file lies, and slot 1 held: the
// refusal names the slot that cannot be claimed here, and the adapter's line
// says what lies there.
TEST_F(JoinClaims, ASlotWhoseNameFileIsNoFileIsNamedInTheRefusal) {
    for (const char* what : {"FIFO", "link"}) {
        SCOPED_TRACE(what);
        TempDir meeting("netjoinfifo");
        NetSettings s;
        s.dir                   = meeting.path().string();
        const std::string slot0 = test_name_file(s.dir, "KALVORENT0");
        if (std::string(what) == "FIFO")
            ASSERT_EQ(mkfifo(slot0.c_str(), 0600), 0);
        else
            ASSERT_EQ(symlink((s.dir + "/elsewhere").c_str(), slot0.c_str()), 0);
        const pid_t first = start_machine(s, 2, said(0));
        // Slot 1 is held by a machine that waits for slot 0 (whom nobody
        // here can be): the second machine finds no slot it may claim.
        const std::string slot1 = test_name_file(s.dir, "KALVORENT1");
        for (int i = 0; i < 3000 && text_of(slot1).empty(); ++i)
            usleep(10000);
        const pid_t second = fork();
        if (second == 0) {
            const int fd = open(said(1).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) dup2(fd, 2);
            alarm(60);
            const int code = play(s, 2);
            _exit(code == kJoinRefused && net_refusal &&
                          std::string(net_refusal) ==
                              "player slot 0 cannot be claimed on this machine"
                      ? 0
                      : 1);
        }
        EXPECT_EQ(exit_code(second), 0) << text_of(said(1));
        EXPECT_NE(text_of(said(1)).find(std::string(" is a ") + what), std::string::npos)
            << text_of(said(1));
        kill(first, SIGKILL);
        exit_code(first);
    }
}

} // namespace
