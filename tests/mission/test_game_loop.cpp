// The game loop and its mission frame, watched from inside the machine: the
// game program runs in this process, headless, on a copy of the forged world,
// and a host device that ticks at every host entry samples the program's
// state and acts on it as the interrupt handlers would (key table, click
// latches, sound request slots, the local command record). The mission
// input counts the frames in `mission_ticks` (frame k shows k from its input
// step on), which places every sample in a frame.
#include "frontend/campaign.h"
#include "frontend/entry.h"
#include "host/machine.h"
#include "host/ports.h"
#include "host/script.h"
#include "host/video.h"
#include "library/input.h"
#include "library/screen.h"
#include "library/sound.h"
#include "mission/command.h"
#include "mission/person.h"
#include "mission/state.h"
#include "mission/statistics.h"
#include "tests/support/mission_road.h"
#include "tests/support/world_run.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr UBYTE kKeyF10      = 0x44;
constexpr int kFrames        = 12; // frame numbers the watch keeps track of
constexpr int kNever         = -1;
constexpr SWORD kMarkHealth  = 5; // a roster health no mission writes
constexpr int kWatchedSample = 1; // the sound request slot the watch fills

// What the watch does, by frame, and what it saw.
struct Watch {
    // Actions, each at the first sample of the given frame.
    int f10_at         = kNever; // F10 goes down and stays down
    bool f10_always    = false;  // F10 held from the front end's last closing animation on
    int leave_at       = kNever; // command 2 goes into the local record
    int request_at     = kNever; // a sound request is left in its slot
    int mark_roster_at = kNever; // the squad's roster health is marked
    int paint_dac_at   = kNever; // the first colours are painted white
    int click_at       = kNever; // the right click latch is set (new)

    // Observations.
    bool in_mission = false; // the running bit has been seen
    int frame       = kNever;
    std::array<int, kFrames> dac_lit_first{}; // 1 lit, 0 dark, -1 not seen
    std::array<int, kFrames> dac_white_first{};
    std::array<int, kFrames> request_last{}; // pending count at the frame's last sample
    std::array<int, kFrames> click_last{};   // the right latch at the frame's last sample
    bool marked             = false;
    int cleared_frame       = kNever; // where the running bit was first seen cleared
    UBYTE wind_last_running = 0;
    UBYTE wind_first        = 0; // at the first sample of frame 1
    bool effects            = false;
};

Watch watch;

bool dac_lit() {
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c)
            if (vga_dac(i, c) != 0) return true;
    return false;
}

bool dac_white() {
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c)
            if (vga_dac(i, c) != 63) return false;
    return true;
}

void paint_dac_white() {
    outp(0x3C8, 0);
    for (int i = 0; i < 16 * 3; ++i)
        outp(0x3C9, 63);
}

void mark_roster() {
    for (AgentSlot& slot : players[local_player].agents)
        if (slot.team_position >= 1 && slot.team_position <= 4) {
            slot.health  = kMarkHealth;
            watch.marked = true;
        }
}

// The actions of the frame's first sample.
void first_sample_of(int k) {
    Watch& w = watch;
    if (k < kFrames) {
        w.dac_lit_first[size_t(k)]   = dac_lit();
        w.dac_white_first[size_t(k)] = dac_white();
    }
    if (k == 1) w.wind_first = mission_state.mission_wind.direction;
    if (k == w.f10_at) KeyOn[kKeyF10] = 1;
    if (k == w.leave_at) command_records[local_player].command_code = CMD_LEAVE_MISSION;
    if (k == w.request_at) {
        w.effects                              = effects_available && effects_on;
        sound_requests[kWatchedSample].pending = 1;
    }
    if (k == w.mark_roster_at) mark_roster();
    if (k == w.paint_dac_at) paint_dac_white();
    // A click in the map view, without the button held or a click flag: the
    // mission input and the panel's buttons leave the right latch alone, and
    // only aging changes it.
    if (k == w.click_at) {
        MouseX      = 400;
        MouseY      = 200;
        RightButton = 1;
    }
}

void watch_tick(uint64_t) {
    Watch& w = watch;
    // The front end has taken the road's last key and closes its last screen:
    // F10 held from here on meets the mission before its first frame.
    if (w.f10_always && host_clock() >= script_clock(kMissionRoadArrival - 20)) KeyOn[kKeyF10] = 1;
    // Back in the front end after the mission: F10 quits it.
    if (w.in_mission && ScreenMode == kScreenMcga) KeyOn[kKeyF10] = 1;
    const bool running = mission_flags & kMissionRunning;
    if (running) w.in_mission = true;
    if (!w.in_mission) return;
    const int k = int(mission_state.mission_ticks);
    if (k != w.frame) {
        w.frame = k;
        first_sample_of(k);
    }
    if (k < kFrames) {
        w.request_last[size_t(k)] = sound_requests[kWatchedSample].pending;
        w.click_last[size_t(k)]   = RightButton;
    }
    if (running)
        w.wind_last_running = mission_state.mission_wind.direction;
    else if (w.cleared_frame == kNever)
        w.cleared_frame = k;
}

uint64_t watch_next(uint64_t now) {
    return now + 1; // every host entry
}

class GameLoop : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string why = world.make();
        ASSERT_TRUE(why.empty()) << why;
        previous = fs::current_path();
        watch    = Watch{};
        watch.dac_lit_first.fill(-1);
        watch.dac_white_first.fill(-1);
        watch.request_last.fill(-1);
        watch.click_last.fill(-1);
    }
    void TearDown() override {
        fs::current_path(previous);
        KeyOn[kKeyF10] = 0; // no later test starts with F10 held
    }

    // The game program from start to end with the watch on.
    int run_main() {
        fs::current_path(world.install());
        host_reset(world.drive_c().string());
        std::vector<ScriptEvent> road;
        std::string error;
        EXPECT_TRUE(script_parse(through_mission_road(""), road, error)) << error;
        script_start(road);
        // What an earlier program left must not pass for this one's mission.
        mission_flags               = 0;
        mission_state.mission_ticks = 0;
        host_add_device("game loop watch", watch_tick, watch_next);
        std::vector<std::string> args = {"./main"};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int code = kalv_main(int(args.size()), argv.data());
        host_add_device("game loop watch", nullptr, nullptr); // off
        script_stop();
        fs::current_path(previous);
        return code;
    }

    static bool roster_marked() {
        for (const AgentSlot& slot : players[local_player].agents)
            if (slot.team_position >= 1 && slot.team_position <= 4 && slot.health == kMarkHealth)
                return true;
        return false;
    }

    WorldCopy world{"loop"};
    fs::path previous;
};

TEST_F(GameLoop, FrameStepsComeInTheirFixedFramesAndF10DropsTheMission) {
    watch.request_at     = 1;
    watch.mark_roster_at = 2;
    watch.paint_dac_at   = 4;
    watch.click_at       = 4;
    watch.f10_at         = 7;
    ASSERT_EQ(run_main(), 0); // the front end quits after the dropped mission

    // The colours stay dark until the third frame (frame 2) has shown its
    // picture, and are not loaded again after it.
    EXPECT_EQ(watch.dac_lit_first[1], 0);
    EXPECT_EQ(watch.dac_lit_first[2], 0);
    EXPECT_EQ(watch.dac_lit_first[3], 1);
    EXPECT_EQ(watch.dac_white_first[5], 1);
    EXPECT_EQ(watch.dac_white_first[7], 1);

    // A request left in frame 1 waits through frames 1 and 2 and is served
    // in frame 3, the fourth.
    ASSERT_TRUE(watch.effects);
    EXPECT_EQ(watch.request_last[1], 1);
    EXPECT_EQ(watch.request_last[2], 1);
    EXPECT_EQ(watch.request_last[3], 0);

    // A new click is one frame old after one frame's aging and gone after
    // the next, whether it was latched before or after frame 4 aged.
    const std::array<int, 3> aged = {watch.click_last[4], watch.click_last[5], watch.click_last[6]};
    EXPECT_TRUE((aged == std::array<int, 3>{2, 0, 0}) || (aged == std::array<int, 3>{1, 2, 0}))
        << aged[0] << " " << aged[1] << " " << aged[2];

    // F10 is tested before each frame: frame 7 was the last, and the squad
    // was not written back into the roster.
    EXPECT_EQ(mission_state.mission_ticks, 7u);
    ASSERT_TRUE(watch.marked);
    EXPECT_TRUE(roster_marked());
}

TEST_F(GameLoop, LeaveCommandStopsTheWorldInItsFrameAndTheSquadReturns) {
    watch.mark_roster_at = 2;
    watch.leave_at       = 5;
    ASSERT_EQ(run_main(), 0);
    // Command 2 ran in frame 5 or, left after that frame's command step, in
    // frame 6, before the world moved in that frame; no frame followed.
    EXPECT_FALSE(mission_flags & kMissionRunning);
    EXPECT_GE(watch.cleared_frame, 5);
    EXPECT_LE(watch.cleared_frame, 6);
    EXPECT_EQ(int(mission_state.mission_ticks), watch.cleared_frame);
    EXPECT_NE(watch.wind_first, watch.wind_last_running); // the world did move before
    EXPECT_EQ(mission_state.mission_wind.direction, watch.wind_last_running);
    // The mission ended normally: the squad went back into the roster.
    ASSERT_TRUE(watch.marked);
    EXPECT_FALSE(roster_marked());
}

TEST_F(GameLoop, F10HeldBeforeTheMissionRunsNoFrame) {
    watch.f10_always = true;
    ASSERT_EQ(run_main(), 0);
    // Not even the first frame ran: the command that loads the mission is
    // still waiting in the local record.
    EXPECT_EQ(command_records[local_player].command_code, CMD_START_MISSION);
    EXPECT_EQ(mission_state.mission_ticks, 0u);
    EXPECT_LE(watch.frame, 0);
}

} // namespace
