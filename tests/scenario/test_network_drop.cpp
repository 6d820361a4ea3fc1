// A network game of three in which the third machine turns hostile: two real
// `main` processes, headless, and our dishonest peer, which plays a while
// and then closes its session with slot 0 only, staying silent towards slot
// 1. Slot 1 then waits for it in its phase while slot 0, which found it gone
// at once, waits for slot 1 in the next frame. The two honest machines must
// drop it alike and play on together to the end, each saying so on stderr.
// The adapters' logs show every record sent.
#include "mission/command.h"
#include "tests/support/net_machines.h"
#include "tests/support/net_test_peer.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kScanEsc = "01";

// How often `text` holds `what`.
size_t times_said(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(NetworkDrop, TwoHonestMachinesDropAPeerThatClosesOnOneAndFallsSilentOnTheOther) {
    constexpr int kLeave = 2400; // ticks after the join's start
    TempDir meeting("netmeet");
    std::vector<NetMachine> machines = net_machines(2);
    for (NetMachine& m : machines)
        start_machine(m,
                      network_road(3, walks_and_fire(300, kLeave - 100, 240, 0) +
                                          m.shot(kLeave - 50, "late.png") +
                                          key_press(kLeave, kScanEsc) +
                                          std::to_string(kLeave + 700) + " key 44 down\n"),
                      meeting.path().string());
    ASSERT_TRUE(wait_until([&] { return names_claimed(meeting.path()) >= 2; }, 600));
    const pid_t peer = fork();
    if (peer == 0) {
        TestPeerPlan plan;
        plan.close_first_at = 200;
        _exit(run_test_peer(meeting.path().string(), kNetPrefix, plan));
    }
    for (NetMachine& m : machines)
        finish_machine(m);
    int status = 0;
    waitpid(peer, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the peer crashed";
    EXPECT_EQ(WEXITSTATUS(status), kPeerDone) << "slot 1 let the peer go";

    const std::string names[] = {read_sent(machines[0].log()).name,
                                 read_sent(machines[1].log()).name};
    for (int m = 0; m < 2; ++m) {
        const NetMachine& machine = machines[size_t(m)];
        const std::string& out    = machine.run.out;
        EXPECT_EQ(machine.run.exit_code, 0) << out;
        EXPECT_EQ(out.find("refused"), std::string::npos) << out;
        EXPECT_EQ(times_said(out, "slot 2 dropped"), 1u) << out;
        EXPECT_EQ(times_said(out, "slot 0 dropped") + times_said(out, "slot 1 dropped"), 0u) << out;
        EXPECT_FALSE(colour0_white(machine.file("late.png"))) << machine.world->root();
    }
    // To the end together: the first to leave sent the other its leave
    // command as its last record, each frame's records went both ways, and
    // their sync words agreed all along.
    const SentRecords a = read_sent(machines[0].log(), names[1]);
    const SentRecords b = read_sent(machines[1].log(), names[0]);
    ASSERT_GT(a.command_codes.size(), 400u);
    ASSERT_GT(b.command_codes.size(), 400u);
    EXPECT_TRUE(a.command_codes.back() == CMD_LEAVE_MISSION ||
                b.command_codes.back() == CMD_LEAVE_MISSION)
        << a.command_codes.size() << " and " << b.command_codes.size() << " records sent";
    size_t frames = 0;
    EXPECT_EQ(frames_in_step(a, b, &frames), frames);
    EXPECT_EQ(a.sync_words.size(), b.sync_words.size());
}

} // namespace
