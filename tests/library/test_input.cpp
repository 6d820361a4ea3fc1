// The game tick, the keyboard interrupt and the mouse handler, driven through
// the host's devices as the hardware would drive them.
#include "library/files.h"
#include "library/input.h"
#include "library/music.h"
#include "library/pointer.h"
#include "library/screen.h"
#include "library/sound.h"
#include "library/timer_services.h"

#include "host/dos.h"
#include "host/dpmi.h"
#include "host/keyboard.h"
#include "host/machine.h"
#include "host/mouse.h"
#include "host/pic.h"
#include "host/pit.h"
#include "host/script.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Input : public ::testing::Test {
  protected:
    void SetUp() override {
        host_reset();
        dpmi_reset();
        mouse_set_present(true);
        ScreenMode        = kScreenHires;
        MouseSwap         = 1; // the pointer itself is not drawn here
        effects_available = 0;
        music_available   = 0;
        chain_keys        = 0;
        LeftButton = RightButton = MLeftButton = MRightButton = 0;
        net_joining                                           = 0;
    }
    void TearDown() override {
        ResetTimer();
        ResetInput();
        effects_available = 0;
        music_available   = 0;
        host_reset();
    }

    static void key(UBYTE scan) {
        kbd_feed(scan);
        host_poll();
    }
    static void button(int which, bool down) {
        mouse_feed_button(which, down);
        host_poll();
    }
    static void run_seconds(double seconds) {
        host_advance(static_cast<uint64_t>(seconds * kPitHz));
        host_poll();
    }
};

TEST_F(Input, KeysReachTheKeyTableAndChainOnlyWhenAsked) {
    key(0x2A); // held before the handler is installed
    SetupKeyboard();
    EXPECT_EQ(dos_get_vector(9), KeyboardInterrupt);
    key(0x1E);
    EXPECT_EQ(KeyOn[0x1E], 1);
    EXPECT_EQ(Inkey, 0x1E);
    key(0xAA); // the release of the key pressed before set-up
    EXPECT_EQ(KeyOn[0x2A], 0);
    key(0x9E);
    EXPECT_EQ(KeyOn[0x1E], 0);
    EXPECT_EQ(Inkey, 0x9E);
    UWORD waiting = 0;
    EXPECT_FALSE(bios_peek_key(&waiting)); // the BIOS saw nothing

    chain_keys = 1;
    key(0x30);
    key(0xB0);
    EXPECT_EQ(KeyOn[0x30], 0);
    ASSERT_TRUE(bios_peek_key(&waiting));
    EXPECT_EQ(waiting >> 8, 0x30);
    EXPECT_FALSE(pic_in_service(1));

    ResetKeyboard();
    EXPECT_EQ(dos_get_vector(9), bios_vector(9));
}

// A press counts once, however long the key is held (its repeats are make
// codes again) and whether or not a screen took it from KeyOn meanwhile. A
// key held when the handler is installed (the key that ended the program
// before) counts nothing and its release is no news in Inkey.
TEST_F(Input, PressesCountOnceAndAnEarlierProgramsReleaseIsNoNews) {
    key(0x39); // held before the handler is installed
    SetupKeyboard();
    Inkey = 0x80; // as an abortable playback starts
    key(0xB9);
    EXPECT_EQ(Inkey, 0x80);
    EXPECT_EQ(KeyPresses[0x39], 0);

    const struct {
        const char* name;
        std::vector<UBYTE> bytes;
        bool taken; // a screen clears KeyOn after the first byte
        UBYTE presses;
    } cases[] = {
        {"a tap", {0x3E, 0xBE}, false, 1},
        {"held with repeats", {0x3E, 0x3E, 0x3E, 0x3E, 0xBE}, false, 1},
        {"held, taken by a screen", {0x3E, 0x3E, 0x3E, 0xBE}, true, 1},
        {"two taps", {0x3E, 0xBE, 0x3E, 0xBE}, true, 2},
        {"still down", {0x3E, 0x3E}, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        key(0xBE);
        KeyPresses[0x3E] = 0;
        for (size_t i = 0; i < c.bytes.size(); ++i) {
            key(c.bytes[i]);
            EXPECT_EQ(Inkey, c.bytes[i]);
            if (i == 0 && c.taken) KeyOn[0x3E] = 0;
        }
        EXPECT_EQ(KeyPresses[0x3E], c.presses);
    }
}

TEST_F(Input, ClicksLatchOncePerPressAndAgeOut) {
    ASSERT_EQ(SetupInput(), 1);
    ASSERT_NE(MouseOldData, nullptr);
    mouse_set_x_range(0, kMouseMaxX); // as setting a video mode does
    mouse_set_y_range(0, kMouseMaxY);
    mouse_feed_move(100, 60);
    host_poll();
    button(0, true);
    EXPECT_EQ(LeftButton, 1);
    EXPECT_EQ(MLeftButton, 1);
    EXPECT_EQ(MouseX, 100);
    EXPECT_EQ(MouseY, 60);
    // A second press within the same frame gives no second click and leaves
    // the press position alone, but the held flag follows the button.
    button(0, false);
    EXPECT_EQ(MLeftButton, 0);
    mouse_feed_move(300, 200);
    host_poll();
    button(0, true);
    EXPECT_EQ(LeftButton, 1);
    EXPECT_EQ(MouseX, 100);
    EXPECT_EQ(MLeftButton, 1);
    EXPECT_EQ(MMouseX, 300);
    EXPECT_EQ(MMouseY, 200);
    // An untaken click ages out after two frames; the right latch is separate.
    button(1, true);
    EXPECT_EQ(RightButton, 1);
    AgeMouseClicks();
    EXPECT_EQ(LeftButton, 2);
    EXPECT_EQ(RightButton, 2);
    button(0, false);
    button(0, true); // still blocked by the aged latch
    EXPECT_EQ(LeftButton, 2);
    AgeMouseClicks();
    EXPECT_EQ(LeftButton, 0);
    EXPECT_EQ(RightButton, 0);
    // Taken by a consumer: the next press latches again.
    button(0, false);
    button(0, true);
    EXPECT_EQ(LeftButton, 1);
    EXPECT_EQ(MouseX, 300);
}

// A window may hand over a quick click's press and release in one pump: the
// handler still sees them one by one, and the click is latched once.
TEST_F(Input, PressAndReleaseInOnePumpLatchOnce) {
    ASSERT_EQ(SetupInput(), 1);
    mouse_feed_move(200, 100);
    mouse_feed_button(0, true);
    mouse_feed_button(0, false);
    mouse_feed_button(0, true);
    mouse_feed_button(0, false);
    host_poll();
    EXPECT_EQ(LeftButton, 1);
    EXPECT_EQ(MLeftButton, 0);
    EXPECT_EQ(MouseX, 200);
    EXPECT_EQ(MouseY, 100);
    AgeMouseClicks();
    AgeMouseClicks();
    EXPECT_EQ(LeftButton, 0);
}

TEST_F(Input, ScriptedKeyAndClickReachTheTables) {
    ASSERT_EQ(SetupInput(), 1);
    SetupTimer();
    mouse_set_x_range(0, kMouseMaxX);
    mouse_set_y_range(0, kMouseMaxY);
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(script_parse("5 key 1c down\n6 mouse 500 380\n7 button right down\n"
                             "8 button right up\n",
                             events, error))
        << error;
    script_start(events);
    const ULONG from = game_ticks;
    while (game_ticks - from < 20)
        host_idle();
    script_stop();
    EXPECT_EQ(KeyOn[0x1C], 1);
    EXPECT_EQ(RightButton, 1);
    EXPECT_EQ(MRightButton, 0);
    EXPECT_EQ(LeftButton, 0);
    EXPECT_EQ(MouseX, 500);
    EXPECT_EQ(MouseY, 380);
}

TEST_F(Input, PositionsStayInsideTheLogicalSpace) {
    ASSERT_EQ(SetupMouse(), 1);
    const SWORD points[][2]   = {{639, 399}, {700, 500}, {-5, -5}, {638, 398}};
    const UWORD expected[][2] = {{638, 398}, {638, 398}, {0, 0}, {638, 398}};
    for (size_t i = 0; i < 4; ++i) {
        MouseEventHandler(kMouseMoved, 0, points[i][0], points[i][1]);
        EXPECT_EQ(MMouseX, expected[i][0]);
        EXPECT_EQ(MMouseY, expected[i][1]);
    }
}

TEST_F(Input, WithoutAMouseDriverOnlyTheKeyboardWorks) {
    mouse_set_present(false);
    EXPECT_EQ(SetupInput(), 0);
    EXPECT_EQ(MouseOldData, nullptr);
    button(0, true);
    EXPECT_EQ(LeftButton, 0);
    key(0x39);
    EXPECT_EQ(KeyOn[0x39], 1);
    key(0xB9);
}

TEST_F(Input, WithoutRoomForThePointersBackgroundTheMouseIsGivenBack) {
    arena_fail_alloc_after(0);
    EXPECT_EQ(SetupInput(), 0);
    arena_fail_alloc_after(-1);
    EXPECT_EQ(MouseOldData, nullptr);
    // The handler is gone: a press or a move reaches nothing.
    button(0, true);
    EXPECT_EQ(LeftButton, 0);
    EXPECT_EQ(MLeftButton, 0);
    key(0x39);
    EXPECT_EQ(KeyOn[0x39], 1);
    key(0xB9);
}

TEST_F(Input, MouseBackupFollowsTheScreenMode) {
    struct Case {
        UBYTE mode;
        ULONG bytes;
    };
    const Case cases[] = {{kScreenMcga, 4352}, {kScreenHires, 5296}, {kScreenLowres, 4240}};
    for (const Case& c : cases) {
        ScreenMode         = c.mode;
        const ULONG before = TotalAllocation;
        ASSERT_EQ(SetupMouse(), 1);
        EXPECT_EQ(TotalAllocation, before + c.bytes);
        ResetMouse();
        EXPECT_EQ(MouseOldData, nullptr);
        EXPECT_EQ(TotalAllocation, before);
    }
}

TEST_F(Input, OwnTickRunsAt72HzAndKeepsTheBiosClock) {
    SetupTimer();
    EXPECT_EQ(dos_get_vector(8), GameTimerInterrupt);
    EXPECT_EQ(pit_divisor(), kTickDivisor);
    const ULONG ticks0 = game_ticks;
    const ULONG bios0  = bios_tick_count();
    run_seconds(10);
    const ULONG ticks = game_ticks - ticks0;
    const ULONG bios  = bios_tick_count() - bios0;
    EXPECT_NEAR(ticks, 728, 2);
    EXPECT_NEAR(bios, 182, 1);
    EXPECT_EQ(tick_flag, 1);
    ResetTimer();
    EXPECT_EQ(dos_get_vector(8), bios_vector(8));
    EXPECT_EQ(pit_divisor(), 0u); // 65,536: the BIOS rate
    EXPECT_NEAR(pit_rate_hz(), 18.2, 0.1);
}

TEST_F(Input, WithSoundTheTickIsATimerServiceClient) {
    effects_available = 1;
    SetupTimer();
    ASSERT_NE(game_timer_slot, -1);
    EXPECT_NE(dos_get_vector(8), GameTimerInterrupt);
    const ULONG ticks0 = game_ticks;
    const ULONG bios0  = bios_tick_count();
    run_seconds(10);
    EXPECT_NEAR(game_ticks - ticks0, 720, 3);
    EXPECT_NEAR(bios_tick_count() - bios0, 182, 2);
    ResetTimer(); // the driver shut-down owns the services: nothing changes here
    EXPECT_NE(dos_get_vector(8), bios_vector(8));
    ReleaseAllTimers();
    EXPECT_EQ(dos_get_vector(8), bios_vector(8));
}

TEST_F(Input, JoinBandBlinksEvery256Ticks) {
    std::vector<UBYTE> work(64000, 1), shown(64000, 2);
    UBYTE* old_work  = WScreen;
    UBYTE* old_shown = PScreen;
    WScreen          = work.data();
    PScreen          = shown.data();
    net_joining      = 1;
    frame_ticks      = 0;
    for (int i = 0; i < 255; ++i)
        GameTimerTick();
    EXPECT_EQ(work[kJoinBandOffset], 1);
    GameTimerTick(); // frame_ticks wraps to 0
    EXPECT_EQ(work[kJoinBandOffset - 1], 1);
    EXPECT_EQ(work[kJoinBandOffset], 2);
    EXPECT_EQ(work[kJoinBandOffset + kJoinBandBytes - 1], 2);
    EXPECT_EQ(work[kJoinBandOffset + kJoinBandBytes], 1);
    EXPECT_EQ(shown[kJoinBandOffset], 1);
    net_joining = 0;
    for (int i = 0; i < 256; ++i)
        GameTimerTick();
    EXPECT_EQ(work[kJoinBandOffset], 2);
    WScreen = old_work;
    PScreen = old_shown;
}

} // namespace
