// What an adapter tells of the strangers that talk to it, and what it
// answers: peers of other versions, and requests with more behind them.
#include "host/machine.h"
#include "host/netbios.h"
#include "host/netbios_wire.h"

#include "tests/support/net_wire_peer.h"
#include "tests/support/netbios_ncb.h"
#include "tests/support/temp_files.h"

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

class NetBiosRequests : public ::testing::Test {
  protected:
    void SetUp() override {
        host_reset();
        settings_.dir = meeting_.path().string();
    }
    std::unique_ptr<NetAdapter> adapter() {
        auto a = std::make_unique<NetAdapter>();
        std::string error;
        EXPECT_TRUE(a->start(settings_, error)) << error;
        return a;
    }
    // The key of this test's meeting place (made by the first adapter).
    WireKey settings_key() const {
        WireKey key{};
        std::ifstream in(settings_.dir + "/key", std::ios::binary);
        in.read(reinterpret_cast<char*>(key.data()), key.size());
        return key;
    }
    TempDir meeting_{"netrequests"};
    NetSettings settings_;
};

// A raw connection to an adapter, saying `bytes`.
int stranger(NetAdapter& a, const std::vector<UBYTE>& bytes) {
    const int fd = wire_connect("127.0.0.1", a.endpoint().address, a.endpoint().port);
    EXPECT_GE(fd, 0);
    if (!bytes.empty()) {
        EXPECT_TRUE(wire_send(fd, bytes));
    }
    return fd;
}

// Peers of other versions from one address, and a claim or a call with a
// byte after its request (nothing may follow a request before its answer):
// the versions get one line for the address, and the requests are closed
// unanswered, the adapter's LISTEN untouched.
TEST_F(NetBiosRequests, OtherVersionsAreNotedOnceAndARequestWithMoreIsNotAnswered) {
    auto a         = adapter();
    TestNcb listen = test_ncb(), add = test_ncb();
    EXPECT_EQ(test_issue(*a, add, nb::kAddName, "ALPHA"), nb::kOk);
    EXPECT_EQ(test_issue(*a, listen, nb::kListen | nb::kNoWait, "ALPHA", "*"), nb::kPending);
    testing::internal::CaptureStderr();
    for (UBYTE version : {UBYTE(1), UBYTE(3), UBYTE(4)}) {
        std::vector<UBYTE> opening{'K', 'V', 'N', 'B', version};
        opening.resize(kWireOpeningSize, 0x11);
        const int fd = stranger(*a, opening);
        EXPECT_TRUE(closed_within(*a, fd, 1000)) << int(version);
        close(fd);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    size_t lines           = 0;
    for (size_t at = said.find("speaks version"); at != std::string::npos;
         at        = said.find("speaks version", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << said;

    const WireClaimant claimant{{127, 0, 0, 1}, 4242};
    for (const auto& body :
         {wire_claim(wname("ALPHA"), claimant), wire_call(wname("ALPHA"), wname("CHARLIE"))}) {
        const int fd = stranger(*a, {});
        const int answer =
            while_pumping(*a, [&] { return wire_call_as(fd, settings_key(), body, true, 1); });
        EXPECT_EQ(answer, -1) << "kind " << int(body[0]) << ": closed unanswered";
        close(fd);
        // The same request without the stray byte is answered.
        const int again = stranger(*a, {});
        EXPECT_GE(while_pumping(*a, [&] { return wire_call_as(again, settings_key(), body); }), 0);
        close(again);
    }
    EXPECT_EQ(listen.f().cmd_cplt, nb::kOk) << "the call without the stray byte was taken";
}

} // namespace
