// Names claimed between hosts: adapters on 127.0.0.2, .3 and .4, each with a
// meeting directory of its own, agree through their listed peers alone. Of
// overlapping claims exactly one wins, in whatever order they start; a name
// comes free when its holder deletes it or dies, not while it is stopped; an
// adapter that nobody lists wins nothing.
#include "host/dpmi.h"
#include "host/machine.h"
#include "host/netbios.h"
#include "host/netbios_wire.h"

#include "tests/support/net_hosts.h"
#include "tests/support/net_wire_peer.h"
#include "tests/support/netbios_ncb.h"
#include "tests/support/temp_files.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(NetWireClaim, AClaimIsReadWithItsClaimantAndAMalformedOneEndsTheReading) {
    WireKey key;
    key.fill(3);
    WireBinding binding;
    binding.caller_nonce.fill(1);
    const WireClaimant who{{127, 0, 0, 2}, 6001};
    const std::vector<UBYTE> body = wire_claim(wname("NETPLAY0"), who);
    ASSERT_EQ(body.size(), kWireRequestBody);
    std::vector<UBYTE> claim         = wire_opening(binding.caller_nonce);
    const std::vector<UBYTE> request = wire_request(key, binding, body);
    claim.insert(claim.end(), request.begin(), request.end());
    for (size_t piece : {size_t(1), size_t(7), claim.size()}) {
        WireReader r(WireReader::Start::kOpening);
        std::vector<WireReader::Item> items;
        for (size_t at = 0; at < claim.size(); at += piece)
            ASSERT_TRUE(r.feed(claim.data() + at, std::min(piece, claim.size() - at), items));
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[1].hello.kind, kWireKindClaim);
        EXPECT_EQ(items[1].hello.called, wname("NETPLAY0"));
        EXPECT_TRUE(items[1].hello.claimant == who);
        EXPECT_TRUE(wire_proof_ok(key, 'C', binding, items[1].data, items[1].proof));
    }
    auto altered = [&](size_t at, UBYTE value) {
        std::vector<UBYTE> v = claim;
        v[at]                = value;
        return v;
    };
    const size_t second = kWireOpeningSize + 1 + kWireNameSize;
    struct Case {
        const char* what;
        std::vector<UBYTE> bytes;
    } cases[] = {
        {"port 0",
         [&] {
             auto v        = altered(second + 4, 0);
             v[second + 5] = 0;
             return v;
         }()},
        {"padding not zero", altered(second + 9, 1)},
        {"last padding byte not zero", altered(second + kWireNameSize - 1, 0x20)},
        {"a malformed name", altered(kWireOpeningSize + 1 + 15, 'X')},
        {"kind 3", altered(kWireOpeningSize, 3)},
    };
    for (const Case& c : cases) {
        WireReader r(WireReader::Start::kOpening);
        std::vector<WireReader::Item> items;
        EXPECT_FALSE(r.feed(c.bytes.data(), c.bytes.size(), items)) << c.what;
        EXPECT_EQ(items.size(), 1u) << c.what << ": the opening only";
    }
    // Of two claimants the lower address ranks first, then the lower port.
    EXPECT_TRUE((WireClaimant{{127, 0, 0, 2}, 9000}) < (WireClaimant{{127, 0, 0, 3}, 10}));
    EXPECT_TRUE((WireClaimant{{127, 0, 0, 3}, 10}) < (WireClaimant{{127, 0, 0, 3}, 11}));
    EXPECT_FALSE((WireClaimant{{10, 0, 0, 1}, 5}) < (WireClaimant{{10, 0, 0, 1}, 5}));
}

// A plain connection from `from` (any port) to `to`.
int connect_from(const std::string& from, const NetHost& to) {
    const int fd   = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa = {};
    sa.sin_family  = AF_INET;
    inet_pton(AF_INET, from.c_str(), &sa.sin_addr);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    sa.sin_port = htons(to.port);
    inet_pton(AF_INET, to.address.c_str(), &sa.sin_addr);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    return fd;
}

class NameClaims : public ::testing::Test {
  protected:
    void SetUp() override {
        host_reset();
        signal(SIGPIPE, SIG_IGN); // a child killed on purpose leaves its pipes
        hosts_ = net_hosts(root_.path(), 4);
        ASSERT_EQ(hosts_.size(), 4u);
    }
    // KALV_NET's settings of host `self` listing `peers`, parsed.
    NetSettings settings(size_t self, const std::vector<size_t>& peers) const {
        return net_host_settings(hosts_, self, peers);
    }
    std::unique_ptr<NetAdapter> adapter(size_t self, const std::vector<size_t>& peers) {
        auto a = std::make_unique<NetAdapter>();
        std::string error;
        EXPECT_TRUE(a->start(settings(self, peers), error)) << error;
        return a;
    }
    // The key every host holds.
    static WireKey key() {
        WireKey k;
        const auto shared = net_hosts_key();
        std::copy(shared.begin(), shared.end(), k.begin());
        return k;
    }
    TempDir root_{"nethosts"};
    std::vector<NetHost> hosts_;
};

// Both claims are under way before either peer answers: the two questions
// cross, and 127.0.0.2 wins in every order of start and of submission.
TEST_F(NameClaims, OfCrossingClaimsTheFirstRankedWinsWhateverTheOrder) {
    for (int order = 0; order < 4; ++order) {
        SCOPED_TRACE("order " + std::to_string(order));
        std::unique_ptr<NetAdapter> a, b;
        if (order & 1) {
            b = adapter(1, {0});
            a = adapter(0, {1});
        } else {
            a = adapter(0, {1});
            b = adapter(1, {0});
        }
        TestNcb na = test_ncb(), nb_ = test_ncb();
        const std::string name = "CROSS" + std::to_string(order);
        if (order & 2) {
            EXPECT_EQ(test_issue(*b, nb_, nb::kAddName | nb::kNoWait, name), nb::kPending);
            EXPECT_EQ(test_issue(*a, na, nb::kAddName | nb::kNoWait, name), nb::kPending);
        } else {
            EXPECT_EQ(test_issue(*a, na, nb::kAddName | nb::kNoWait, name), nb::kPending);
            EXPECT_EQ(test_issue(*b, nb_, nb::kAddName | nb::kNoWait, name), nb::kPending);
        }
        EXPECT_EQ(test_wait(*a, na), nb::kOk);
        EXPECT_EQ(test_wait(*b, nb_), nb::kNameTaken);
    }
}

// 127.0.0.3 claims first and 127.0.0.2 answers it "free", not claiming yet;
// then .2 claims while .3 still waits for its other peer (a test socket on
// .4). .3 gives way to the first-ranked .2, which wins; .3 loses though every
// answer it gets says "free".
TEST_F(NameClaims, AClaimantThatGaveWayLosesThoughEveryAnswerIsFree) {
    const NetEndpoint slow_at{hosts_[2].address, hosts_[2].port};
    const int slow = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa = {};
    sa.sin_family  = AF_INET;
    sa.sin_port    = htons(slow_at.port);
    inet_pton(AF_INET, slow_at.address.c_str(), &sa.sin_addr);
    ASSERT_EQ(bind(slow, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    ASSERT_EQ(listen(slow, 4), 0);
    auto b     = adapter(1, {0, 2});
    auto a     = adapter(0, {1});
    TestNcb na = test_ncb(), nb_ = test_ncb();
    EXPECT_EQ(test_issue(*b, nb_, nb::kAddName | nb::kNoWait, "LATE"), nb::kPending);
    for (int i = 0; i < 20; ++i)
        b->pump(5); // the question to .2 asked and answered
    const int asked = accept(slow, nullptr, nullptr);
    ASSERT_GE(asked, 0);
    const std::vector<UBYTE> body = while_pumping(*b, [&] { return wire_answer_as(asked, key()); });
    ASSERT_EQ(body.size(), kWireRequestBody) << "the claim with its proof";
    EXPECT_EQ(body[0], kWireKindClaim);
    EXPECT_EQ(nb_.f().cmd_cplt, nb::kPending) << "waiting for the slow peer";
    EXPECT_EQ(test_issue(*a, na, nb::kAddName, "LATE"), nb::kOk);
    const UBYTE free_answer = kWireClaimFree;
    EXPECT_EQ(send(asked, &free_answer, 1, MSG_NOSIGNAL), 1);
    close(asked);
    close(slow);
    EXPECT_EQ(test_wait(*b, nb_), nb::kNameTaken);
}

TEST_F(NameClaims, AHeldNameIsTheHoldersUntilDeletedAndNobodyListedLosesNothing) {
    auto a = adapter(0, {1}), b = adapter(1, {0});
    TestNcb n = test_ncb();
    EXPECT_EQ(test_issue(*b, n, nb::kAddName, "HELD"), nb::kOk);
    EXPECT_EQ(test_issue(*b, n, nb::kAddName, "HELD"), nb::kDuplicateLocal);
    EXPECT_EQ(test_issue(*a, n, nb::kAddName, "HELD"), nb::kNameTaken) << "even ranking first";
    EXPECT_EQ(test_issue(*a, n, nb::kDeleteName, "HELD"), nb::kBadName);
    EXPECT_EQ(test_issue(*b, n, nb::kDeleteName, "HELD"), nb::kOk);
    EXPECT_EQ(test_issue(*a, n, nb::kAddName, "HELD"), nb::kOk);
    EXPECT_EQ(test_issue(*b, n, nb::kAddName, "HELD"), nb::kNameTaken);

    // 127.0.0.4 lists both, neither lists it: its questions are closed
    // unanswered, so it wins not even a name nobody holds, and the others'
    // claims go on as before.
    auto c = adapter(2, {0, 1});
    EXPECT_EQ(test_issue(*c, n, nb::kAddName, "FREE"), nb::kNameTaken);
    EXPECT_EQ(test_issue(*b, n, nb::kAddName, "FREE"), nb::kOk);
    // Nor is a call from its address heard, key or no key.
    TestNcb listen = test_ncb();
    EXPECT_EQ(test_issue(*a, listen, nb::kListen | nb::kNoWait, "HELD", "*"), nb::kPending);
    const int call = connect_from(hosts_[2].address, hosts_[0]);
    EXPECT_EQ(
        while_pumping(
            *a, [&] { return wire_call_as(call, key(), wire_call(wname("HELD"), wname("C"))); }),
        -1)
        << "closed without an answer";
    close(call);
    EXPECT_EQ(listen.f().cmd_cplt, nb::kPending);

    // A listed peer at which nothing listens holds nothing: it does not
    // stand in the way.
    c.reset();
    auto d = adapter(3, {2});
    EXPECT_EQ(test_issue(*d, n, nb::kAddName, "FREE"), nb::kOk);
}

// A stranger without the key listens where a listed peer that is not
// running would (127.0.0.4). Each claim and call of the two honest hosts
// that reaches it, it answers with what the other honest host replies to
// the same opening, passed on. It hears openings only, and no key; the
// honest hosts take it for no adapter of theirs. Then it calls as a missing
// player: replaying an opening it heard with a proof it was passed, or with a
// guessed key. Each call ends without an answer, and the honest hosts claim,
// call and talk on.
TEST_F(NameClaims, AStrangerAtAListedAddressLearnsNothingToJoinOrReplayWith) {
    WireSquatter squatter(hosts_[2].address, hosts_[2].port);
    ASSERT_GE(squatter.listen_fd, 0);
    auto a = adapter(0, {1, 2}), b = adapter(1, {0, 2});
    std::atomic<bool> stop{false};
    std::thread stranger([&] {
        while (!stop)
            squatter.serve_one(20, [&](const WireClaimant& from) {
                const NetHost& other = from.address[3] == 2 ? hosts_[1] : hosts_[0];
                return std::make_pair(other.address, other.port);
            });
    });
    testing::internal::CaptureStderr();
    TestNcb n = test_ncb(), listen = test_ncb(), call = test_ncb();
    EXPECT_EQ(test_issue(*a, n, nb::kAddName, "NETPLAY0"), nb::kOk);
    EXPECT_EQ(test_issue(*b, n, nb::kAddName, "NETPLAY1"), nb::kOk);
    EXPECT_EQ(test_issue(*a, listen, nb::kListen | nb::kNoWait, "NETPLAY0", "*"), nb::kPending);
    // Asks B (no such name), then the stranger (not an adapter of ours).
    EXPECT_EQ(test_issue(*a, call, nb::kCall, "NETPLAY0", "NETPLAY2"), nb::kNoSuchName);
    stop = true;
    stranger.join();
    close(squatter.listen_fd);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(hosts_[2].endpoint() + " did not prove that it holds the key"),
              std::string::npos)
        << said;

    const WireKey k = key();
    ASSERT_EQ(squatter.heard.size(), 3u) << "two claims and a call";
    for (size_t i = 0; i < squatter.heard.size(); ++i) {
        const std::vector<UBYTE>& heard = squatter.heard[i];
        EXPECT_EQ(heard.size(), kWireOpeningSize) << "nothing after the opening";
        EXPECT_EQ(std::search(heard.begin(), heard.end(), k.begin(), k.end()), heard.end());
        EXPECT_EQ(squatter.passed_on[i].size(), kWireReplySize) << "the other host replied";
    }
    // The missing player's call to A, with each opening heard and the proof
    // passed on with it; then with a guessed key.
    const auto body = wire_call(wname("NETPLAY0"), wname("NETPLAY2"));
    for (size_t i = 0; i < squatter.heard.size(); ++i) {
        const std::vector<UBYTE>& passed_on = squatter.passed_on[i];
        WireProof proof;
        std::copy(passed_on.end() - kWireProofSize, passed_on.end(), proof.begin());
        const int fd = connect_from(hosts_[2].address, hosts_[0]);
        EXPECT_EQ(
            while_pumping(*a, [&] { return wire_call_with(fd, squatter.heard[i], body, proof); }),
            -1);
        close(fd);
    }
    WireKey guess;
    guess.fill(0);
    const int fd = connect_from(hosts_[2].address, hosts_[0]);
    EXPECT_EQ(while_pumping(*a, [&] { return wire_call_as(fd, guess, body, false); }), -1);
    close(fd);
    EXPECT_EQ(listen.f().cmd_cplt, nb::kPending) << "no call was taken";

    // B calls A, and they talk.
    EXPECT_EQ(test_issue(*b, call, nb::kCall, "NETPLAY1", "NETPLAY0"), nb::kOk);
    EXPECT_EQ(test_wait(*a, listen), nb::kOk);
    TestNcb send = test_ncb(), recv = test_ncb();
    const ULONG buffer = test_dos_block(2048);
    std::memcpy(lin_to_ptr(buffer), "in step", 7);
    NcbFields& f     = send.f();
    f.lsn            = call.f().lsn;
    f.buffer_segment = UWORD(buffer / 16);
    f.length         = 7;
    EXPECT_EQ(test_issue(*b, send, nb::kSend, ""), nb::kOk);
    recv.f().lsn            = listen.f().lsn;
    recv.f().buffer_segment = UWORD(buffer / 16);
    recv.f().length         = 2048;
    EXPECT_EQ(test_issue(*a, recv, nb::kReceive, ""), nb::kOk);
    EXPECT_EQ(recv.f().length, 7);
}

// A host in a child process. Its adapter answers the others all along; it
// runs the parent's orders, two bytes each: 'a' claims and 'd' deletes the
// name of round r (the second byte), the return code going back; 'q' or the
// end of the pipe ends it.
struct HostChild {
    pid_t pid   = -1;
    int orders  = -1;
    int results = -1;
};

std::string round_name(int r) {
    return "ROUND" + std::to_string(r);
}

HostChild start_host(const NetSettings& settings) {
    int orders[2], results[2];
    if (pipe(orders) != 0 || pipe(results) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(orders[1]);
        close(results[0]);
        NetAdapter a;
        std::string error;
        if (!a.start(settings, error)) _exit(99);
        TestNcb n = test_ncb();
        if (write(results[1], "r", 1) != 1) _exit(98);
        for (;;) {
            pollfd p{orders[0], POLLIN, 0};
            if (poll(&p, 1, 0) == 1) {
                UBYTE order[2] = {'q', 0};
                if (read(orders[0], order, 2) != 2 || order[0] == 'q') _exit(0);
                const UBYTE code = test_issue(
                    a, n, order[0] == 'a' ? nb::kAddName : nb::kDeleteName, round_name(order[1]));
                if (write(results[1], &code, 1) != 1) _exit(97);
            }
            a.pump(2);
        }
    }
    close(orders[0]);
    close(results[1]);
    return HostChild{pid, orders[1], results[0]};
}

// The next byte from the child, or -1 after 10 s.
int result_of(const HostChild& h) {
    pollfd p{h.results, POLLIN, 0};
    UBYTE code = 0;
    if (poll(&p, 1, 10000) != 1 || read(h.results, &code, 1) != 1) return -1;
    return code;
}

void order(const HostChild& h, char what, int r) {
    const char bytes[2] = {what, char(r)};
    EXPECT_EQ(write(h.orders, bytes, 2), 2);
}

int reap_host(HostChild& h) {
    close(h.orders);
    close(h.results);
    int status = 0;
    waitpid(h.pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int end_host(HostChild& h) {
    order(h, 'q', 0);
    return reap_host(h);
}

TEST_F(NameClaims, ProcessesOnThreeHostsClaimingOneNameAtOnceGiveOneWinnerEveryRound) {
    std::vector<HostChild> children;
    for (size_t h = 0; h < 3; ++h) {
        std::vector<size_t> peers;
        for (size_t p = 0; p < 3; ++p)
            if (p != h) peers.push_back(p);
        children.push_back(start_host(settings(h, peers)));
        ASSERT_EQ(result_of(children.back()), 'r');
    }
    constexpr int kRounds = 12;
    std::vector<int> wins(3, 0);
    for (int r = 0; r < kRounds; ++r) {
        // Each host goes first in turn; every other round the later ones
        // follow a moment after, so that the first's question is under way.
        for (int k = 0; k < 3; ++k) {
            order(children[size_t((r + k) % 3)], 'a', r);
            if (r & 1) usleep(300);
        }
        int winners = 0, losers = 0;
        for (size_t h = 0; h < 3; ++h) {
            const int code = result_of(children[h]);
            winners += code == nb::kOk;
            losers += code == nb::kNameTaken;
            if (code == nb::kOk) ++wins[h];
        }
        EXPECT_EQ(winners, 1) << "round " << r;
        EXPECT_EQ(losers, 2) << "round " << r;
    }
    // A name deleted by its holder is free for the next claimant at once.
    for (size_t h = 0; h < 3; ++h) {
        if (wins[h] == 0) continue;
        int r = 0;
        for (; r < kRounds; ++r) {
            order(children[h], 'd', r);
            if (result_of(children[h]) == nb::kOk) break;
        }
        ASSERT_LT(r, kRounds);
        const size_t other = (h + 1) % 3;
        order(children[other], 'a', r);
        EXPECT_EQ(result_of(children[other]), nb::kOk);
        order(children[h], 'a', r);
        EXPECT_EQ(result_of(children[h]), nb::kNameTaken);
        break;
    }
    for (HostChild& c : children)
        EXPECT_EQ(end_host(c), 0);
}

// A program on 127.0.0.3 holds a name through interrupt 5Ch, then rests as a
// screen does, with nothing pending: its machine still answers the claims of
// 127.0.0.2, for its own name and for another.
TEST_F(NameClaims, AProgramRestingOnAScreenStillAnswersClaims) {
    const NetSettings resting = settings(1, {0});
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        close(done[1]);
        netbios_use_settings(resting);
        TestNcb n = test_ncb();
        test_set_name(n.f().name, "RESTING");
        n.f().command = nb::kAddName;
        RealModeRegs regs{};
        regs.es  = n.segment();
        regs.eax = 0x0100;
        if (!dpmi_real_int(kNetbiosInterrupt, regs) || n.f().cmd_cplt != nb::kOk) _exit(99);
        if (write(ready[1], "r", 1) != 1) _exit(98);
        for (pollfd p{done[0], POLLIN, 0}; poll(&p, 1, 0) == 0;)
            host_idle();
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    auto a    = adapter(0, {1});
    TestNcb n = test_ncb();
    EXPECT_EQ(test_issue(*a, n, nb::kAddName, "RESTING"), nb::kNameTaken);
    EXPECT_EQ(test_issue(*a, n, nb::kAddName, "OTHER"), nb::kOk);
    close(done[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(status, 0);
    for (int fd : {ready[0], ready[1], done[0]})
        close(fd);
}

// The holder on 127.0.0.3 stopped cannot say that it holds the name, and a
// silent host is no adapter of ours: the claim is granted once its second is
// up. But the name is asked about again while a LISTEN waits under it, and
// once the holder goes on it says so: the LISTEN, and a CALL, end with 19h
// (name conflict). Deleted and claimed again, the name is the holder's;
// killed, the holder lets go of it.
TEST_F(NameClaims, AStoppedHoldersNameClashesWhenItGoesOnAndComesFreeWhenItDies) {
    HostChild holder = start_host(settings(1, {0}));
    ASSERT_EQ(result_of(holder), 'r');
    order(holder, 'a', 7);
    ASSERT_EQ(result_of(holder), nb::kOk);
    auto a    = adapter(0, {1});
    TestNcb n = test_ncb(), listen = test_ncb(), call = test_ncb();
    EXPECT_EQ(test_issue(*a, n, nb::kAddName, round_name(7)), nb::kNameTaken);
    ASSERT_EQ(kill(holder.pid, SIGSTOP), 0);
    EXPECT_EQ(test_issue(*a, n, nb::kAddName, round_name(7)), nb::kOk);
    EXPECT_EQ(test_issue(*a, listen, nb::kListen | nb::kNoWait, round_name(7), "*"), nb::kPending);
    for (int i = 0; i < 50; ++i)
        a->pump(50); // asked again while the holder is stopped: nothing known
    EXPECT_EQ(listen.f().cmd_cplt, nb::kPending);
    ASSERT_EQ(kill(holder.pid, SIGCONT), 0);
    EXPECT_EQ(test_wait(*a, listen), nb::kNameConflict);
    EXPECT_EQ(test_issue(*a, call, nb::kCall, round_name(7), "OTHER"), nb::kNameConflict);
    EXPECT_EQ(test_issue(*a, n, nb::kDeleteName, round_name(7)), nb::kOk);
    EXPECT_EQ(test_issue(*a, n, nb::kAddName, round_name(7)), nb::kNameTaken);
    ASSERT_EQ(kill(holder.pid, SIGKILL), 0);
    EXPECT_EQ(reap_host(holder), 128 + SIGKILL);
    EXPECT_EQ(test_issue(*a, n, nb::kAddName, round_name(7)), nb::kOk);
}

} // namespace
