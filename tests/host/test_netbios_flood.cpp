// A flood of connections that never prove the key, kept up while honest
// adapters call one another: idle connections from the callers' own address
// and connections that say an opening and stall from another, more of both
// than the adapter keeps, each opened again as soon as it is closed. Every
// call still completes, and once the flood ends the adapter holds no more
// descriptors than before.
#include "host/machine.h"
#include "host/netbios.h"
#include "host/netbios_wire.h"

#include "tests/support/net_wire_peer.h"
#include "tests/support/netbios_ncb.h"
#include "tests/support/temp_files.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Flood {
    std::atomic<bool> stop{false};
    std::atomic<int> closed{0}; // connections the adapter closed
    std::atomic<int> ended{0};  // flooders that have stopped
};

// Keeps `count` connections from `from` open to `port`, each saying an
// opening when `opening` is set, and opens each again as it is closed.
void flood(Flood& f, const std::string& from, uint16_t port, size_t count, bool opening) {
    std::vector<int> fds(count, -1);
    WireNonce nonce;
    nonce.fill(0x77);
    while (!f.stop) {
        for (int& fd : fds) {
            if (fd >= 0) continue;
            fd = wire_connect(from, "127.0.0.1", port);
            if (fd >= 0 && opening) wire_send(fd, wire_opening(nonce));
        }
        std::vector<pollfd> polled;
        for (int fd : fds)
            if (fd >= 0) polled.push_back({fd, POLLIN, 0});
        if (poll(polled.data(), polled.size(), 10) <= 0) continue;
        for (const pollfd& p : polled) {
            if (!p.revents) continue;
            UBYTE buffer[256];
            if (recv(p.fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) continue; // a reply
            close(p.fd);
            for (int& fd : fds)
                if (fd == p.fd) fd = -1;
            ++f.closed;
        }
    }
    for (int fd : fds)
        if (fd >= 0) close(fd);
    ++f.ended;
}

size_t open_descriptors() {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

TEST(NetBiosFlood, CallsCompleteWhileUnprovenConnectionsCrowdIn) {
    host_reset();
    TempDir meeting("netflood");
    NetSettings settings;
    settings.dir = meeting.path().string();
    NetAdapter a, b;
    std::string error;
    ASSERT_TRUE(a.start(settings, error)) << error;
    ASSERT_TRUE(b.start(settings, error)) << error;
    TestNcb add = test_ncb();
    ASSERT_EQ(test_issue(a, add, nb::kAddName, "ALPHA"), nb::kOk);
    ASSERT_EQ(test_issue(b, add, nb::kAddName, "BRAVO"), nb::kOk);
    const size_t before = open_descriptors();

    Flood f;
    const uint16_t port = a.endpoint().port;
    std::thread idle(flood, std::ref(f), "127.0.0.1", port, 100, false);
    std::thread stalled(flood, std::ref(f), "127.0.0.9", port, 60, true);
    // Until the adapter has had to let many go: it is full and churning.
    for (int guard = 0; f.closed < 300 && guard < 30000; ++guard)
        a.pump(10);
    EXPECT_GE(f.closed, 300);

    TestNcb listen = test_ncb(), call = test_ncb(), send = test_ncb(), recv = test_ncb(),
            hang       = test_ncb();
    const ULONG buffer = test_dos_block(2048);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("call " + std::to_string(round));
        EXPECT_EQ(test_issue(a, listen, nb::kListen | nb::kNoWait, "ALPHA", "BRAVO"), nb::kPending);
        ASSERT_EQ(test_issue(b, call, nb::kCall, "BRAVO", "ALPHA"), nb::kOk);
        ASSERT_EQ(test_wait(a, listen), nb::kOk);
        EXPECT_EQ(test_send(b, send, buffer, call.f().lsn, {1, 2, 3}), nb::kOk);
        EXPECT_EQ(test_receive(a, recv, buffer, listen.f().lsn, 2048), nb::kOk);
        EXPECT_EQ(recv.f().length, 3);
        hang.f().lsn = call.f().lsn;
        EXPECT_EQ(test_issue(b, hang, nb::kHangUp, ""), nb::kOk);
        hang.f().lsn = listen.f().lsn;
        EXPECT_EQ(test_issue(a, hang, nb::kHangUp, ""), nb::kOk);
    }
    f.stop = true;
    // A flooder may be in a connect that waits for the adapter to take it.
    for (int guard = 0; f.ended < 2 && guard < 30000; ++guard)
        a.pump(10);
    idle.join();
    stalled.join();
    for (int guard = 0; open_descriptors() > before && guard < 30000; ++guard)
        a.pump(10);
    EXPECT_EQ(open_descriptors(), before);
}

} // namespace
