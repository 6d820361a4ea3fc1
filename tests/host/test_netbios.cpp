// The NetBIOS stand-in: settings, the wire format and its proofs, and the
// adapters' promises (names, calls, ordered sessions, no-wait commands,
// cancels, ends of sessions) between adapters in this process and in child
// processes.
#include "host/machine.h"
#include "host/netbios.h"
#include "host/netbios_wire.h"

#include "tests/support/net_wire_peer.h"
#include "tests/support/netbios_ncb.h"
#include "tests/support/temp_files.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// Runs adapters against one another and checks the completion code each command leaves in its
// control block. The fixture gives each test one meeting directory, shared by the adapters started
// here and those started in forked children. Session tests mostly begin with open_session and then
// use each side's own session number. A no-wait command reads pending until its adapter is pumped,
// so a test waits on or pumps the adapter that took the block before it reads the result. Tests
// that fork do so before the parent has an adapter, and pipes put the two processes in step.
class NetBios : public ::testing::Test {
  protected:
    // Forked children start their adapters from settings_ directly, without the adapter() helper,
    // so the directory has to be filled in here for them to meet the others.
    void SetUp() override {
        host_reset();
        ASSERT_FALSE(meeting_.path().empty());
        settings_.dir = meeting_.path().string();
    }
    // A started adapter of this process, meeting the others in this test's directory.
    std::unique_ptr<NetAdapter> adapter(NetSettings settings = {}) {
        // Only an empty directory is filled in, so a test can pass its own log file or listen
        // address and still meet the other adapters.
        if (settings.dir.empty()) settings.dir = settings_.dir;
        auto a = std::make_unique<NetAdapter>();
        std::string error;
        // A fatal ASSERT cannot be used in a function that returns a value, so after a failed
        // start the test is marked failed and goes on with an adapter that did not start.
        EXPECT_TRUE(a->start(settings, error)) << error;
        return a;
    }
    // As a member of the fixture it outlives the adapters, which are locals of the test bodies, so
    // the directory object still exists while they shut down.
    TempDir meeting_{"netbios"};
    NetSettings settings_;
};

// One session has a number on each side: lsn_a belongs in commands given to A, lsn_b in commands
// given to B. Nothing here expects the two to be equal.
struct Session {
    UBYTE lsn_a = 0, lsn_b = 0;
};

// A listens for B by name, B calls A: one session, seen from both sides.
Session open_session(NetAdapter& a, NetAdapter& b, const std::string& name_a,
                     const std::string& name_b) {
    // LISTEN and CALL are outstanding at the same time, so each needs a control block of its own.
    TestNcb add_a = test_ncb(), add_b = test_ncb(), listen = test_ncb(), call = test_ncb();
    EXPECT_EQ(test_issue(a, add_a, nb::kAddName, name_a), nb::kOk);
    EXPECT_EQ(test_issue(b, add_b, nb::kAddName, name_b), nb::kOk);
    // The LISTEN has to be no-wait and has to come before the CALL. This one thread issues both,
    // so a waiting LISTEN would never let it reach the CALL, and a CALL that finds no LISTEN for
    // it is rejected.
    EXPECT_EQ(test_issue(a, listen, nb::kListen | nb::kNoWait, name_a, name_b), nb::kPending);
    EXPECT_EQ(test_issue(b, call, nb::kCall, name_b, name_a), nb::kOk);
    // The wait comes before the session numbers are read, since the LISTEN block holds its result
    // only once the command has completed.
    EXPECT_EQ(test_wait(a, listen), nb::kOk);
    return Session{listen.f().lsn, call.f().lsn};
}

// Byte i is seed + 7 * i modulo 256, so neighbouring bytes differ and a shifted or cut message
// shows up. With seed 9 the bytes run 9, 16, 23, and byte 25 is 9 + 175 = 184.
std::vector<UBYTE> pattern(size_t length, UBYTE seed) {
    std::vector<UBYTE> v(length);
    for (size_t i = 0; i < length; ++i)
        v[i] = static_cast<UBYTE>(seed + i * 7);
    return v;
}

// Runs `child` in a child process that ends with its result; the parent gets
// the pid. Nothing of the parent's adapters may exist yet.
template <typename Fn> pid_t fork_child(Fn child) {
    pid_t pid = fork();
    // _exit skips the child's static destructors and exit handlers, and the fixture's copy in the
    // child is never destroyed, so the temporary directory is left to the parent. Locals of
    // `child` itself, adapters included, are destroyed before it returns.
    if (pid == 0) _exit(child());
    return pid;
}

int child_status(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A death by signal is reported as 128 plus the signal number, as a shell does: SIGKILL (9)
    // gives 137. The children here return codes below 128, so the two kinds cannot be mixed up.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The table pins the edges of the syntax: empty text leaves the network enabled, a trailing
// semicolon is allowed, and words are case-sensitive. Host names, a peer without a port or with
// port 0, a port above 65535 and a relative directory are all refused.
TEST(NetSettingsParse, ValuesAndRefusals) {
    struct Case {
        const char* text;
        bool ok;
        bool enabled;
        size_t peers;
    } cases[] = {
        {"", true, true, 0},
        {"off", true, false, 0},
        {"listen=127.0.0.2:6000", true, true, 0},
        {"listen=127.0.0.2:6000;peer=127.0.0.3:6001;peer=10.0.0.1:6001", true, true, 2},
        {"log=/tmp/x.log;dir=/tmp/meet;", true, true, 0},
        {"listen=localhost:6000", false, false, 0},
        {"peer=127.0.0.3", false, false, 0},
        {"peer=127.0.0.3:0", false, false, 0},
        {"listen=127.0.0.1:70000", false, false, 0},
        {"dir=relative/path", false, false, 0},
        {"colour=blue", false, false, 0},
        {"listen", false, false, 0},
        {"OFF", false, false, 0},
    };
    for (const Case& c : cases) {
        NetSettings s;
        std::string error;
        EXPECT_EQ(parse_net_settings(c.text, s, error), c.ok) << c.text;
        // A refusal must explain itself. The settings are not looked at after one, so the last two
        // columns mean nothing in the refused rows.
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.text;
            continue;
        }
        EXPECT_EQ(s.enabled, c.enabled) << c.text;
        EXPECT_EQ(s.peers.size(), c.peers) << c.text;
    }
    NetSettings s;
    std::string error;
    ASSERT_TRUE(parse_net_settings("listen=127.0.0.2:6000;log=/tmp/n.log", s, error));
    EXPECT_EQ(s.listen.address, "127.0.0.2");
    EXPECT_EQ(s.listen.port, 6000);
    EXPECT_EQ(s.log, "/tmp/n.log");
}

TEST_F(NetBios, NamesAreOursOnceAndFreeAfterDelete) {
    auto a = adapter(), b = adapter();
    // One block serves the whole test, which works because each command has completed before the
    // next is issued.
    TestNcb n = test_ncb();
    EXPECT_EQ(test_issue(*a, n, nb::kAddName, "KALVORENT0"), nb::kOk);
    EXPECT_NE(n.f().num, 0);
    EXPECT_EQ(test_issue(*a, n, nb::kAddName, "KALVORENT0"), nb::kDuplicateLocal);
    EXPECT_EQ(test_issue(*b, n, nb::kAddName, "KALVORENT0"), nb::kNameTaken);
    // B may not delete a name that A holds. This has to run before A's own delete, or it would
    // only show that the name is gone.
    EXPECT_EQ(test_issue(*b, n, nb::kDeleteName, "KALVORENT0"), nb::kBadName);
    EXPECT_EQ(test_issue(*a, n, nb::kDeleteName, "KALVORENT0"), nb::kOk);
    EXPECT_EQ(test_issue(*b, n, nb::kAddName, "KALVORENT0"), nb::kOk);
    EXPECT_EQ(test_issue(*a, n, nb::kAddName, "*WILD"), nb::kBadName);
    // A command the stand-in does not know, the presence test among them.
    for (UBYTE command : {UBYTE(0x7F), UBYTE(0x00), UBYTE(0x33), UBYTE(0x7F | nb::kNoWait)}) {
        n.f().command = command;
        // submit returning true means that the block was taken, not that the command is known; the
        // refusal arrives as the completion code. A block that is still busy makes submit return
        // false instead.
        ASSERT_TRUE(a->submit(n.linear));
        EXPECT_EQ(test_wait(*a, n), nb::kBadCommand) << int(command);
    }
}

TEST_F(NetBios, EightProcessesClaimingOneNameAtOnceGiveOneWinner) {
    // The pipe is a starting gun: nothing is ever written to it, and its closing is the signal.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < 8; ++i)
        children.push_back(fork_child([&] {
            // Each child must drop its inherited write end, since a pipe reports end of file only
            // when no writer is left, and a child that kept its own would wait for itself.
            close(go[1]);
            NetAdapter a;
            std::string error;
            if (!a.start(settings_, error)) return 99;
            char start;
            // The adapter is already started at this point, so only the claim itself is raced. The
            // read returns 0 once the parent and all eight children have closed their write ends,
            // so no claim is made before the last child has been forked.
            if (read(go[0], &start, 1) != 0) return 98; // all start when the pipe closes
            TestNcb n  = test_ncb();
            UBYTE code = test_issue(a, n, nb::kAddName, "KALVORENT0");
            // A name becomes free when its process ends. Without the pause a late child could
            // claim it after the winner had gone, and there would be two winners.
            sleep(1); // hold the name while the others try
            return int(code);
        }));
    close(go[0]);
    close(go[1]);
    int winners = 0, losers = 0;
    for (pid_t pid : children) {
        int code = child_status(pid);
        // The children's own failure codes, 98 and 99, and deaths by signal count as neither, so a
        // broken child makes the totals below miss 1 and 7.
        winners += code == nb::kOk;
        losers += code == nb::kNameTaken;
    }
    EXPECT_EQ(winners, 1);
    EXPECT_EQ(losers, 7);
}

TEST_F(NetBios, CallsMeetAListenForTheCallerOrFailSoon) {
    auto a = adapter(), b = adapter();
    TestNcb add = test_ncb(), call = test_ncb(), listen = test_ncb();
    ASSERT_EQ(test_issue(*a, add, nb::kAddName, "ALPHA"), nb::kOk);
    ASSERT_EQ(test_issue(*b, add, nb::kAddName, "BRAVO"), nb::kOk);
    // Nobody holds the name: 14h. Held, but nobody listens for BRAVO: 12h.
    EXPECT_EQ(test_issue(*b, call, nb::kCall, "BRAVO", "NOBODY"), nb::kNoSuchName);
    EXPECT_EQ(test_issue(*b, call, nb::kCall, "BRAVO", "ALPHA"), nb::kRejected);
    EXPECT_EQ(test_issue(*a, listen, nb::kListen | nb::kNoWait, "ALPHA", "CHARLIE"), nb::kPending);
    EXPECT_EQ(test_issue(*b, call, nb::kCall, "BRAVO", "ALPHA"), nb::kRejected);
    EXPECT_EQ(listen.f().cmd_cplt, nb::kPending) << "a LISTEN for another caller stays";
    // A LISTEN for anyone takes the call and learns who called.
    TestNcb any = test_ncb();
    EXPECT_EQ(test_issue(*a, any, nb::kListen | nb::kNoWait, "ALPHA", "*"), nb::kPending);
    // Two LISTENs are open on ALPHA now. The older one, for CHARLIE, must be passed over and the
    // one for anyone must take the call.
    EXPECT_EQ(test_issue(*b, call, nb::kCall, "BRAVO", "ALPHA"), nb::kOk);
    EXPECT_EQ(test_wait(*a, any), nb::kOk);
    EXPECT_NE(any.f().lsn, 0);
    EXPECT_NE(call.f().lsn, 0);
    // The name comes back padded with blanks: BRAVO and ten blanks make 15 characters. The field
    // is read as a C string, so the comparison also needs a zero byte right after them.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(any.f().callname)), "BRAVO          ");
    // A CALL from a name this adapter does not hold.
    EXPECT_EQ(test_issue(*b, call, nb::kCall, "ZULU", "ALPHA"), nb::kBadName);
}

TEST_F(NetBios, MessagesArriveWholeInOrderUpTo2048Bytes) {
    auto a = adapter(), b = adapter();
    Session s    = open_session(*a, *b, "ALPHA", "BRAVO");
    TestNcb send = test_ncb(), recv = test_ncb();
    ULONG out = test_dos_block(4096), in = test_dos_block(4096);
    const size_t lengths[] = {0, 1, 25, 1069, 2048};
    // All five messages are sent before B receives the first, so they have to queue and keep their
    // bounds. The one of length 0 counts as a message and is received as one.
    for (size_t length : lengths)
        EXPECT_EQ(test_send(*a, send, out, s.lsn_a, pattern(length, UBYTE(length))), nb::kOk);
    EXPECT_EQ(test_send(*a, send, out, s.lsn_a, pattern(2049, 0)), nb::kBadLength);
    for (size_t length : lengths) {
        // The refill keeps bytes left by the message before from passing for newly received ones.
        std::memset(lin_to_ptr(in), 0xEE, 4096);
        EXPECT_EQ(test_receive(*b, recv, in, s.lsn_b, 2048), nb::kOk);
        ASSERT_EQ(recv.f().length, length);
        EXPECT_EQ(std::vector<UBYTE>(lin_to_ptr(in), lin_to_ptr(in) + length),
                  pattern(length, UBYTE(length)));
    }
    // Both ways on one session; a message longer than the buffer comes in parts.
    EXPECT_EQ(test_send(*b, send, out, s.lsn_b, pattern(30, 9)), nb::kOk);
    // The first RECEIVE takes 25 of the 30 bytes and says that more is to come; the second gets
    // the remaining 5 and completes normally. The first byte of that rest is byte 25 of the
    // pattern, 184.
    EXPECT_EQ(test_receive(*a, recv, in, s.lsn_a, 25), nb::kIncomplete);
    EXPECT_EQ(recv.f().length, 25);
    EXPECT_EQ(test_receive(*a, recv, in, s.lsn_a, 25), nb::kOk);
    EXPECT_EQ(recv.f().length, 5);
    EXPECT_EQ(lin_to_ptr(in)[0], pattern(30, 9)[25]);
    EXPECT_EQ(test_receive(*a, recv, in, 77, 25), nb::kBadSession);
}

TEST_F(NetBios, NoWaitCommandsCompleteLaterAndCanBeCancelled) {
    auto a = adapter(), b = adapter();
    Session s    = open_session(*a, *b, "ALPHA", "BRAVO");
    TestNcb recv = test_ncb(), send = test_ncb(), cancel = test_ncb();
    ULONG in = test_dos_block(2048), out = test_dos_block(2048);
    // Pending until a message comes; a second command on it is refused.
    EXPECT_EQ(test_receive(*b, recv, in, s.lsn_b, 2048, false), nb::kPending);
    // With no message sent yet, pumping alone must not complete the RECEIVE.
    b->pump(0);
    EXPECT_EQ(recv.f().cmd_cplt, nb::kPending);
    recv.f().command = nb::kReceive | nb::kNoWait;
    // The refused submit must leave the first RECEIVE as it was: it stays pending, and the message
    // sent next still completes it with 25 bytes.
    EXPECT_FALSE(b->submit(recv.linear));
    EXPECT_EQ(recv.f().cmd_cplt, nb::kPending);
    EXPECT_EQ(test_send(*a, send, out, s.lsn_a, pattern(25, 1)), nb::kOk);
    EXPECT_EQ(test_wait(*b, recv), nb::kOk);
    EXPECT_EQ(recv.f().length, 25);
    // Even a command that could complete at once reads FFh until the next pump.
    TestNcb add = test_ncb();
    EXPECT_EQ(test_issue(*b, add, nb::kAddName | nb::kNoWait, "CHARLIE"), nb::kPending);
    EXPECT_EQ(test_wait(*b, add), nb::kOk);
    // CANCEL: the cancelled command ends with 0Bh; nothing left to cancel: 24h.
    EXPECT_EQ(test_receive(*b, recv, in, s.lsn_b, 2048, false), nb::kPending);
    NcbFields& c     = cancel.f();
    // CANCEL finds its target through the buffer field, which holds the segment and offset of the
    // other control block. The offset is 0 because the block starts at the start of its segment.
    c.buffer_segment = recv.segment();
    c.buffer_offset  = 0;
    EXPECT_EQ(test_issue(*b, cancel, nb::kCancel, ""), nb::kOk);
    // No wait is needed here: the target already has its final code when CANCEL returns.
    EXPECT_EQ(recv.f().cmd_cplt, nb::kCancelled);
    EXPECT_EQ(test_issue(*b, cancel, nb::kCancel, ""), nb::kTooLate);
    // Receive time-out of one unit (500 ms).
    recv.f().rto = 1;
    // Nothing is on its way to B, so only the time-out can end this waiting RECEIVE.
    EXPECT_EQ(test_receive(*b, recv, in, s.lsn_b, 2048), nb::kTimedOut);
    recv.f().rto = 0;
}

TEST_F(NetBios, AFreedControlBlockIsNeverWritten) {
    auto a = adapter(), b = adapter();
    Session s          = open_session(*a, *b, "ALPHA", "BRAVO");
    TestNcb send       = test_ncb();
    ULONG out          = test_dos_block(2048);
    UWORD selector     = 0;
    const ULONG linear = test_dos_block(2048, &selector);
    TestNcb recv{linear, selector};
    // Control block and receive buffer share one DOS block of 2048 bytes: the control block at its
    // start, the buffer from 1024 to 2024. Freeing the single selector therefore takes away both
    // places that a completing RECEIVE would write to.
    EXPECT_EQ(test_receive(*b, recv, linear + 1024, s.lsn_b, 1000, false), nb::kPending);
    ASSERT_EQ(dpmi_free_dos(selector), 0);
    // The same memory, handed out again and filled by its new owner.
    const ULONG again = test_dos_block(2048);
    // The test proves something only if the new owner gets the same address, so any other address
    // stops it here.
    ASSERT_EQ(again, linear);
    std::memset(lin_to_ptr(again), 0x5A, 2048);
    // This message would have completed the RECEIVE, putting 25 bytes in its buffer and a result
    // in its control block.
    EXPECT_EQ(test_send(*a, send, out, s.lsn_a, pattern(25, 1)), nb::kOk);
    // The control block is gone, so there is nothing to wait on; ten pumps give B the chance to
    // take the message in.
    for (int i = 0; i < 10; ++i)
        b->pump(10);
    const UBYTE* p = lin_to_ptr(again);
    // All 2048 bytes are compared, which covers the old control block as well as the old buffer.
    EXPECT_TRUE(std::all_of(p, p + 2048, [](UBYTE v) { return v == 0x5A; }));
}

TEST_F(NetBios, WhatWasSentBeforeAHangUpArrivesFirst) {
    auto a = adapter(), b = adapter();
    Session s    = open_session(*a, *b, "ALPHA", "BRAVO");
    TestNcb send = test_ncb(), recv = test_ncb(), hang = test_ncb();
    ULONG out = test_dos_block(2048), in = test_dos_block(2048);
    EXPECT_EQ(test_send(*a, send, out, s.lsn_a, pattern(10, 1)), nb::kOk);
    EXPECT_EQ(test_send(*a, send, out, s.lsn_a, pattern(20, 2)), nb::kOk);
    hang.f().lsn = s.lsn_a;
    // The hang-up succeeds although B has not received either message yet.
    EXPECT_EQ(test_issue(*a, hang, nb::kHangUp, ""), nb::kOk);
    // The two sides end differently. A gave its number up and now gets a bad session, while B
    // still knows its number and is told that the session is closed, but only after both messages
    // have been received.
    EXPECT_EQ(test_send(*a, send, out, s.lsn_a, pattern(1, 1)), nb::kBadSession);
    EXPECT_EQ(test_receive(*b, recv, in, s.lsn_b, 2048), nb::kOk);
    EXPECT_EQ(recv.f().length, 10);
    EXPECT_EQ(test_receive(*b, recv, in, s.lsn_b, 2048), nb::kOk);
    EXPECT_EQ(recv.f().length, 20);
    EXPECT_EQ(test_receive(*b, recv, in, s.lsn_b, 2048), nb::kClosed);
    EXPECT_EQ(test_send(*b, send, out, s.lsn_b, pattern(1, 1)), nb::kClosed);
}

TEST_F(NetBios, AKilledPeerSessionEndsAbnormallyAfterItsMessages) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork_child([&] {
        NetAdapter b;
        std::string error;
        if (!b.start(settings_, error)) return 99;
        TestNcb add = test_ncb(), listen = test_ncb(), send = test_ncb();
        ULONG out = test_dos_block(2048);
        if (test_issue(b, add, nb::kAddName, "BRAVO") != nb::kOk) return 98;
        // The first byte tells the parent that the name is claimed. It is written before the
        // LISTEN because that call waits until A has called.
        if (write(ready[1], "n", 1) != 1) return 97;
        if (test_issue(b, listen, nb::kListen, "BRAVO", "ALPHA") != nb::kOk) return 96;
        test_send(b, send, out, listen.f().lsn, pattern(25, 1));
        test_send(b, send, out, listen.f().lsn, pattern(1069, 2));
        // The second byte says that both messages have been handed over, so that the kill cannot
        // come before them.
        if (write(ready[1], "s", 1) != 1) return 95;
        // The child keeps its session open until it is killed; returning would destroy the adapter
        // and end the session in another way.
        for (;;)
            b.pump(1000);
    });
    char c      = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    // A is started only now, because no adapter may exist in the parent at the time of the fork.
    auto a      = adapter();
    TestNcb add = test_ncb(), call = test_ncb(), recv = test_ncb();
    ULONG in = test_dos_block(2048);
    ASSERT_EQ(test_issue(*a, add, nb::kAddName, "ALPHA"), nb::kOk);
    UBYTE code = nb::kRejected;
    // The child reports its name before it listens, so early CALLs may be rejected; they are
    // repeated up to 40 times.
    for (int tries = 0; tries < 40 && code != nb::kOk; ++tries)
        code = test_issue(*a, call, nb::kCall, "ALPHA", "BRAVO");
    ASSERT_EQ(code, nb::kOk);
    // The parent blocks here without pumping A, so the child's sends must complete before A has
    // received anything.
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    kill(child, SIGKILL);
    // SIGKILL cannot be caught, so the child's adapter had no chance to hang up or to give back
    // its name.
    EXPECT_EQ(child_status(child), 128 + SIGKILL);
    EXPECT_EQ(test_receive(*a, recv, in, call.f().lsn, 2048), nb::kOk);
    EXPECT_EQ(recv.f().length, 25);
    EXPECT_EQ(test_receive(*a, recv, in, call.f().lsn, 2048), nb::kOk);
    EXPECT_EQ(recv.f().length, 1069);
    // A session whose peer died ends as aborted, where an orderly hang-up gives closed. Both come
    // only after the messages already sent.
    EXPECT_EQ(test_receive(*a, recv, in, call.f().lsn, 2048), nb::kAborted);
    // Its name died with it.
    EXPECT_EQ(test_issue(*a, add, nb::kAddName, "BRAVO"), nb::kOk);
}

// A raw connection to an adapter, saying `bytes`.
int stranger(NetAdapter& a, const std::vector<UBYTE>& bytes) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    // The port comes from the running adapter, in host byte order, and the socket address wants
    // network order.
    sa.sin_port   = htons(a.endpoint().port);
    inet_pton(AF_INET, a.endpoint().address.c_str(), &sa.sin_addr);
    // The connect needs no pump of the adapter: the system completes the handshake for a listening
    // socket before the program accepts it.
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    if (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE would
        // end the whole test program.
        EXPECT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }
    return fd;
}

TEST_F(NetBios, StrangersAreClosedAndPlayGoesOn) {
    auto a = adapter(), b = adapter();
    Session s      = open_session(*a, *b, "ALPHA", "BRAVO");
    TestNcb listen = test_ncb();
    // This LISTEN takes a call from anyone, so it is the tell-tale: if a stranger's call got
    // through, it would no longer be pending at the end.
    EXPECT_EQ(test_issue(*a, listen, nb::kListen | nb::kNoWait, "ALPHA", "*"), nb::kPending);
    testing::internal::CaptureStderr();
    // Another key: it hears a nonce and a proof, and no answer.
    const int wrong_key = stranger(*a, {});
    // The stranger waits for A's side of the exchange, and A gets on only while it is pumped, so
    // the two have to run together. The result -1 means that no answer came.
    EXPECT_EQ(while_pumping(*a,
                            [&] {
                                return wire_call_as(wrong_key, test_key(0x42),
                                                    wire_call(wname("ALPHA"), wname("CHARLIE")),
                                                    false);
                            }),
              -1);
    // A peer of the first version, which sent the key itself.
    std::vector<UBYTE> first{'K', 'V', 'N', 'B', 1};
    // Resizing adds filler the size of a key behind the five opening bytes. The call appended next
    // would suit the open LISTEN, so only the refusal of the opening keeps it out.
    first.resize(5 + kWireKeySize, 0x42);
    const auto call = wire_call(wname("ALPHA"), wname("CHARLIE"));
    first.insert(first.end(), call.begin(), call.end());
    const int old     = stranger(*a, first);
    const int garbage = stranger(*a, {'G', 'E', 'T', ' ', '/', '\r', '\n'});
    const int silent  = stranger(*a, {});
    EXPECT_TRUE(closed_within(*a, garbage, 1000));
    EXPECT_TRUE(closed_within(*a, wrong_key, 1000));
    EXPECT_TRUE(closed_within(*a, old, 1000));
    // The output is collected only after the three connections were seen closed, so the lines
    // about them are already in it.
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("a connection from 127.0.0.1 speaks version 1 of the network protocol, "
                        "this program version 2: closed"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("a connection from 127.0.0.1 did not prove that it holds the key"),
              std::string::npos)
        << said;
    // Says nothing: closed once its 10 s are up, not long before.
    EXPECT_FALSE(closed_within(*a, silent, 8000));
    EXPECT_TRUE(closed_within(*a, silent, 4000));
    for (int fd : {garbage, wrong_key, old, silent})
        close(fd);
    EXPECT_EQ(listen.f().cmd_cplt, nb::kPending);
    TestNcb send = test_ncb(), recv = test_ncb();
    ULONG buf = test_dos_block(2048);
    // The session opened before the strangers came must still carry messages.
    EXPECT_EQ(test_send(*a, send, buf, s.lsn_a, pattern(25, 4)), nb::kOk);
    EXPECT_EQ(test_receive(*b, recv, buf, s.lsn_b, 2048), nb::kOk);
    EXPECT_EQ(recv.f().length, 25);
}

TEST_F(NetBios, OnlyListedPeersAreHeard) {
    NetSettings listed, other, stranger;
    // Port 0 lets the system choose a free port, which is known only once the adapter has started.
    // That fixes the order below: B starts first, then A, which lists B's port, then C, which
    // lists A's.
    listed.listen        = {"127.0.0.2", 0};
    other.listen         = {"127.0.0.3", 0};
    stranger.listen      = {"127.0.0.4", 0};
    auto b               = adapter(other);
    listed.peers         = {{"127.0.0.3", b->endpoint().port}};
    listed.peers_given   = true;
    auto a               = adapter(listed);
    stranger.peers       = {{"127.0.0.2", a->endpoint().port}};
    stranger.peers_given = true;
    auto c               = adapter(stranger);
    TestNcb add = test_ncb(), listen = test_ncb(), call = test_ncb();
    ASSERT_EQ(test_issue(*a, add, nb::kAddName, "ALPHA"), nb::kOk);
    ASSERT_EQ(test_issue(*b, add, nb::kAddName, "BRAVO"), nb::kOk);
    // Nobody lists C: its claim is not heard, so not even a name is its own.
    EXPECT_EQ(test_issue(*c, add, nb::kAddName, "CHARLIE"), nb::kNameTaken);
    EXPECT_EQ(test_issue(*a, listen, nb::kListen | nb::kNoWait, "ALPHA", "*"), nb::kPending);
    // Which error C gets is left open; what counts is that the call fails and that A's LISTEN for
    // anyone stays pending.
    EXPECT_NE(test_issue(*c, call, nb::kCall, "CHARLIE", "ALPHA"), nb::kOk);
    EXPECT_EQ(listen.f().cmd_cplt, nb::kPending);
    // A calls the listed B, whose LISTEN takes it.
    TestNcb listen_b = test_ncb();
    EXPECT_EQ(test_issue(*b, listen_b, nb::kListen | nb::kNoWait, "BRAVO", "ALPHA"), nb::kPending);
    EXPECT_EQ(test_issue(*a, call, nb::kCall, "ALPHA", "BRAVO"), nb::kOk);
    EXPECT_EQ(test_wait(*b, listen_b), nb::kOk);
}

TEST_F(NetBios, TheLogHasALinePerMessageSent) {
    NetSettings logged;
    logged.log = (meeting_.path() / "sent.log").string();
    auto a = adapter(logged), b = adapter();
    Session s    = open_session(*a, *b, "KALVORENT0", "KALVORENT1");
    TestNcb send = test_ncb();
    ULONG out    = test_dos_block(2048);
    EXPECT_EQ(test_send(*a, send, out, s.lsn_a, {0x01, 0xAB}), nb::kOk);
    EXPECT_EQ(test_send(*a, send, out, s.lsn_a, {}), nb::kOk);
    // The file is read while A is still running, so a line must have reached it by the time its
    // SEND completes.
    std::ifstream log(logged.log);
    std::string line1, line2;
    std::getline(log, line1);
    std::getline(log, line2);
    // A line holds the sender, the receiver, the length and the bytes in lower-case hex: 01h and
    // ABh give `2 01ab`. An empty message keeps the blank after its length.
    EXPECT_EQ(line1, "SEND KALVORENT0 KALVORENT1 2 01ab");
    EXPECT_EQ(line2, "SEND KALVORENT0 KALVORENT1 0 ");
}

// The meeting directory is checked all the way from the root: a place that
// another user could swap for one of their own is refused before anything is
// made in it.
TEST_F(NetBios, TheMeetingDirectoryLiesOnAPathNoOtherUserCanChange) {
    namespace fs        = std::filesystem;
    const fs::path root = meeting_.path(); // in /tmp: root's and sticky
    for (const auto& [dir, mode] : std::vector<std::pair<const char*, mode_t>>{
             {"open", 0777}, {"group", 0770}, {"sticky", 01777}, {"plain", 0755}}) {
        fs::create_directory(root / dir);
        // The mode is set in a step of its own because the umask would take bits off the mode of a
        // newly made directory.
        ASSERT_EQ(chmod((root / dir).c_str(), mode), 0) << dir;
    }
    fs::create_directory_symlink(root / "plain", root / "link");
    fs::create_directory_symlink(root / "plain", root / "open/link");
    fs::create_directory(root / "plain/meet");
    ASSERT_EQ(chmod((root / "plain/meet").c_str(), 0700), 0);
    fs::create_directory_symlink(root / "plain/meet", root / "plain/meetlink");
    struct Case {
        const char* dir;
        bool ok;
        // Rows that succeed leave this empty. An empty string is found in any text, so the check
        // of the message below holds for them by itself.
        const char* says = "";
    } cases[] = {
        {"open/meet", false, "open to other users"},  // a 0700 directory in a world-writable one
        {"group/meet", false, "open to other users"}, // or a group-writable one
        {"open/link/meet", false, "open to other users"}, // a link that another user may change
        {"plain/meetlink", false, "meetlink is a link"},  // the directory itself a link
        {"sticky/meet", true}, // sticky like /tmp: nobody else moves our entries
        {"plain/meet/", true},
        {"link/meet", true}, // our own link, in our own directory
    };
    for (const Case& c : cases) {
        NetSettings settings;
        settings.dir = (root / c.dir).string();
        // The adapter lives for one turn of the loop, so it is gone before the next case starts,
        // which may use the same directory by another path.
        NetAdapter a;
        std::string error;
        EXPECT_EQ(a.start(settings, error), c.ok) << c.dir << ": " << error;
        EXPECT_EQ(error.empty(), c.ok) << c.dir;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.dir << ": " << error;
    }
    // The refusal must come before the directory is made, not after; in the sticky case the start
    // makes both the directory and the key in it.
    EXPECT_FALSE(fs::exists(root / "open/meet")) << "nothing made in a place open to others";
    EXPECT_FALSE(fs::exists(root / "group/meet"));
    EXPECT_TRUE(fs::exists(root / "sticky/meet/key"));
}

// A FIFO where a name's file or the key should be: opened as a file, it would
// wait for a writer for good. It is nobody's name, no name of ours, and no
// key. (In a child process, so that a wait for good ends the test.)
TEST_F(NetBios, AFifoInTheMeetingPlaceIsNoFileAndNothingWaitsOnIt) {
    ASSERT_EQ(mkfifo(test_name_file(settings_.dir, "FIFO").c_str(), 0600), 0);
    const pid_t child = fork_child([&] {
        // If an open does wait on the FIFO, SIGALRM ends the child after 60 s and child_status
        // gives 128 + 14 = 142 instead of 0.
        alarm(60);
        auto a    = adapter();
        TestNcb n = test_ncb(), call = test_ncb();
        if (test_issue(*a, n, nb::kAddName, "CALLER") != nb::kOk) return 1;
        if (test_issue(*a, call, nb::kCall, "CALLER", "FIFO") != nb::kNoSuchName) return 2;
        // The FIFO holds no name that can be called, yet it also keeps the name from being
        // claimed; any code but success will do.
        if (test_issue(*a, n, nb::kAddName, "FIFO") == nb::kOk) return 3;
        return 0;
    });
    EXPECT_EQ(child_status(child), 0);
    // A second directory is needed because the adapter in the first child has already made a real
    // key in the test's own.
    TempDir other("netfifo");
    ASSERT_EQ(mkfifo((other.path() / "key").c_str(), 0600), 0);
    const pid_t keyed = fork_child([&] {
        alarm(60);
        NetSettings settings;
        settings.dir = other.path().string();
        NetAdapter a;
        std::string error;
        // The start must fail and must also name the reason, so a failure for some other cause
        // does not pass.
        return !a.start(settings, error) && error.find("not a regular file") != std::string::npos
                   ? 0
                   : 1;
    });
    EXPECT_EQ(child_status(keyed), 0);
}

TEST_F(NetBios, InterruptFiveCeeServesTheProcessAdapter) {
    settings_.enabled = true;
    netbios_use_settings(settings_);
    // The real-mode vector table starts at address 0 with four bytes per interrupt, so the entry
    // for 5Ch lies at 5Ch * 4 = 170h. It is non-zero while the service is on and all zero once it
    // is switched off.
    const UBYTE* vector = lin_to_ptr(kNetbiosInterrupt * 4);
    EXPECT_TRUE(vector[0] | vector[1] | vector[2] | vector[3]);
    TestNcb n  = test_ncb();
    auto issue = [&](UBYTE command) {
        n.f().command  = command;
        n.f().cmd_cplt = 0;
        RealModeRegs regs{};
        // The interrupt gets its control block in ES:BX, here the block's segment with offset 0.
        regs.es  = n.segment();
        regs.ebx = 0;
        regs.eax = 0x0100;
        return dpmi_real_int(kNetbiosInterrupt, regs);
    };
    ASSERT_TRUE(issue(0x7F));
    EXPECT_EQ(n.f().retcode, nb::kBadCommand);
    test_set_name(n.f().name, "KALVORENT0");
    ASSERT_TRUE(issue(nb::kAddName));
    EXPECT_EQ(n.f().cmd_cplt, nb::kOk);
    // A no-wait RECEIVE on no session completes when the program next waits.
    n.f().lsn = 9;
    ASSERT_TRUE(issue(nb::kReceive | nb::kNoWait));
    EXPECT_EQ(n.f().cmd_cplt, nb::kPending);
    EXPECT_FALSE(issue(nb::kReceive | nb::kNoWait)) << "busy";
    // The test has no adapter object to pump here; the adapter of the process gets its turn
    // through host_idle.
    while (n.f().cmd_cplt == nb::kPending)
        host_idle();
    EXPECT_EQ(n.f().cmd_cplt, nb::kBadSession);
    NetSettings off;
    off.enabled = false;
    netbios_use_settings(off);
    EXPECT_FALSE(vector[0] | vector[1] | vector[2] | vector[3]);
    EXPECT_FALSE(issue(0x7F));
    netbios_use_settings(settings_);
}

} // namespace
