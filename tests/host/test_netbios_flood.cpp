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

    WireFlood f;
    const uint16_t port = a.endpoint().port;
    std::thread idle(wire_flood, std::ref(f), "127.0.0.1", "127.0.0.1", port, 100, false);
    std::thread stalled(wire_flood, std::ref(f), "127.0.0.9", "127.0.0.1", port, 60, true);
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
