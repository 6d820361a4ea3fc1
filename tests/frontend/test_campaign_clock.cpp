// The campaign clock: days and years on the screens and in missions, the
// fast clock, the research hour, the function keys and the frame pacing.
#include "frontend/screens.h"
#include "library/input.h"
#include "library/music.h"
#include "library/sound.h"
#include "tests/frontend/campaign_fixture.h"
#include "tests/support/peer_in_game.h"

#include "host/dpmi.h"
#include "host/keyboard.h"
#include "host/machine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Clock : public ::testing::Test {
  protected:
    void SetUp() override {
        small_campaign();
        for (int k = 0; k < 5; ++k)
            KeyOn[kKeyF1 + k] = 0;
        forget_function_key_presses(); // presses of earlier tests
        small_campaign();
    }
    void TearDown() override {
        for (int k = 0; k < 5; ++k)
            KeyOn[kKeyF1 + k] = 0;
        effects_on = music_on = scanner_switch = 1;
    }
    static std::string date() {
        char text[32];
        format_date(text, sizeof text);
        return text;
    }
};

TEST_F(Clock, ADayLastsItsTicksAndTheLastTickTurnsIt) {
    struct Case {
        ULONG day_ticks;
        UBYTE fast;
        SLONG time;
        UWORD day;
        UBYTE turns;
        SLONG time_after;
        UWORD day_after, year_after;
        ULONG duration; // added to mission_duration
    };
    const Case cases[] = {
        {4032, 0, 0, 1, 0, 1, 1, 85, 1},        {4032, 0, 4030, 7, 0, 4031, 7, 85, 1},
        {4032, 0, 4031, 7, 1, 0, 8, 85, 0},     {4032, 0, 4031, 365, 1, 0, 1, 86, 0},
        {1008, 0, 1007, 364, 1, 0, 365, 85, 0}, {1008, 0, 500, 9, 0, 501, 9, 85, 1},
        {4032, 1, 3990, 3, 0, 4032, 3, 85, 42}, // the fast clock: a 96th of a day
        {4032, 1, 4032, 3, 1, 1, 4, 85, 0},     // what passed the last tick is kept
        {1008, 1, 0, 3, 0, 10, 3, 85, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.day_ticks << " fast " << +c.fast << " time " << c.time
                                        << " day " << c.day);
        small_campaign();
        network_game           = 1; // the date only
        fast_clock_cheat       = c.fast;
        players[0].time_of_day = c.time;
        players[0].day         = c.day;
        campaign_hour          = UBYTE(ULONG(c.time) / (c.day_ticks / 24));
        EXPECT_EQ(clock_frame(c.day_ticks), c.turns);
        EXPECT_EQ(+players[0].time_of_day, c.time_after);
        EXPECT_EQ(+players[0].day, c.day_after);
        EXPECT_EQ(+players[0].year, c.year_after);
        EXPECT_EQ(mission_duration, c.duration);
    }
}

TEST_F(Clock, AScreenDayIs4032CallsAndTheShownHourMovesEvery168) {
    int days = 0, hour_changes = 0;
    std::string shown = date();
    EXPECT_EQ(shown, "00:1:85NC");
    for (int call = 0; call < 4032; ++call) {
        days += clock_frame(kScreenDayTicks);
        if (date() != shown) {
            ++hour_changes;
            EXPECT_EQ((call + 1) % 168, 0) << call;
            shown = date();
        }
        if (call == 4030) {
            EXPECT_EQ(date(), "23:1:85NC"); // hour 24 reads as 23
        }
    }
    EXPECT_EQ(days, 1);
    EXPECT_EQ(hour_changes, 24);
    EXPECT_EQ(date(), "00:2:85NC");
    players[0].day         = 365;
    players[0].time_of_day = 4031;
    EXPECT_EQ(date(), "23:365:85NC");
}

TEST_F(Clock, ResearchAdvancesOnceAGameHourOnScreensAndInMissions) {
    mod_research[1].state         = kResearchOpen;
    mod_research[1].cost_per_hour = 1;
    start_research(kProjectMod, 1);
    for (ULONG ticks : {kScreenDayTicks, kMissionDayTicks}) {
        SCOPED_TRACE(ticks);
        const SLONG cash = players[0].cash;
        for (ULONG call = 0; call < ticks; ++call)
            clock_frame(ticks);
        // Hours 1..23 of the first day; hour 0 of the next comes with its
        // first call.
        EXPECT_EQ(+players[0].cash, cash - 23);
        EXPECT_EQ(+research_project.graph[22], 230);
        EXPECT_EQ(+research_project.graph[23], 0);
        for (ULONG call = 0; call < ticks / 24; ++call)
            clock_frame(ticks);
        EXPECT_EQ(+research_project.graph[23], 240);
        EXPECT_EQ(+research_project.graph[24], 0);
        close_research();
        start_research(kProjectMod, 1);
        std::memset(research_project.graph, 0, sizeof research_project.graph);
        players[0].time_of_day = 0;
        campaign_hour          = 0;
    }
}

TEST_F(Clock, ANewDayRunsTheRegionStepsOnlyInSinglePlayer) {
    for (UBYTE network : {0, 1}) {
        SCOPED_TRACE(+network);
        small_campaign();
        network_game           = network;
        regions[9].owner       = 0;
        players[0].time_of_day = 4031;
        const UWORD seed       = mission_state.random_seed;
        ASSERT_EQ(clock_frame(kScreenDayTicks), 1);
        // In a network game a day draws no number, so machines whose times
        // of day differ keep one world.
        EXPECT_EQ(mission_state.random_seed == seed, network == 1);
        EXPECT_EQ(+players[0].cash > 1000000, network == 0);
    }
}

// Each press acts once on the clock wherever it falls between two calls (in
// a screen's frame wait as well), also when the screen's hot key test has
// taken it from KeyOn by then; a held key's repeats are no presses. The key
// bytes come through the keyboard controller as the hardware gives them.
TEST_F(Clock, FunctionKeysActOncePerPressWhereverItFalls) {
    struct Case {
        int key; // 0..4 for F1..F5
        ULONG pace;
        int presses;      // each a make and a break code between two calls
        bool screen_took; // the screen's hot key test cleared KeyOn before the call
        int repeats;      // then held: make codes again, released at the end
        ULONG pace_after;
        UBYTE effects, music, scanner;
    };
    const Case cases[] = {
        {0, 7, 1, false, 0, 7, 0, 1, 1}, {1, 7, 1, true, 0, 7, 1, 0, 1},
        {2, 7, 1, true, 0, 6, 1, 1, 1},  {2, 0, 1, false, 0, 0, 1, 1, 1},
        {3, 7, 1, true, 0, 8, 1, 1, 1},  {3, 12, 1, false, 0, 12, 1, 1, 1},
        {4, 7, 1, false, 0, 7, 1, 1, 0}, {3, 7, 2, true, 0, 9, 1, 1, 1},
        {0, 7, 2, false, 0, 7, 1, 1, 1}, // toggled twice
        {3, 7, 0, true, 30, 8, 1, 1, 1}, // held with the window's key repeat
    };
    host_reset();
    SetupKeyboard();
    const auto feed = [](UBYTE byte) {
        kbd_feed(byte);
        host_poll();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "F" << c.key + 1 << " at pace " << c.pace << ", "
                                        << c.presses << " presses, " << c.repeats << " repeats");
        effects_on = music_on = scanner_switch = 1;
        const PeerInGame peer; // a network mission: no pacing wait here
        frame_pace       = c.pace;
        const UBYTE scan = UBYTE(kKeyF1 + c.key);
        for (int n = 0; n < c.presses; ++n) {
            feed(scan);
            feed(scan | 0x80);
        }
        if (c.repeats > 0) {
            for (int n = 0; n <= c.repeats; ++n) {
                feed(scan);
                if (c.screen_took) KeyOn[scan] = 0;
                clock_frame(kScreenDayTicks);
            }
            feed(scan | 0x80);
        }
        if (c.screen_took) KeyOn[scan] = 0;
        clock_frame(kScreenDayTicks);
        clock_frame(kScreenDayTicks);
        EXPECT_EQ(frame_pace, c.pace_after);
        EXPECT_EQ(+effects_on, +c.effects);
        EXPECT_EQ(+music_on, +c.music);
        EXPECT_EQ(+scanner_switch, +c.scanner);
    }
    ResetKeyboard();
    host_reset();
}

class Pacing : public Clock {
  protected:
    void SetUp() override {
        Clock::SetUp();
        host_reset();
        dpmi_reset();
        effects_available = music_available = 0;
        SetupTimer();
    }
    void TearDown() override {
        ResetTimer();
        host_reset();
        Clock::TearDown();
    }
    // Ticks a clock call waited with frame_ticks at `start`.
    static ULONG waited(UBYTE start) {
        frame_ticks      = start;
        const ULONG from = game_ticks;
        tick_campaign_clock(kScreenDayTicks);
        EXPECT_EQ(frame_ticks, 0);
        return game_ticks - from;
    }
};

TEST_F(Pacing, ASinglePlayerFrameLastsATickAndThePaceFromThreeUp) {
    struct Case {
        ULONG pace;
        UBYTE network;
        UBYTE start;
        ULONG ticks;
    };
    const Case cases[] = {
        {7, 0, 1, 6}, {7, 0, 7, 0},   {7, 0, 9, 0},
        {3, 0, 1, 2}, {12, 0, 2, 10}, {2, 0, 1, 0}, // a pace below 3 waits for no more
        {2, 0, 0, 1},                               // a frame spans a tick at least
        {7, 0, 0, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pace " << c.pace << " from " << +c.start);
        frame_pace   = c.pace;
        network_game = c.network;
        EXPECT_EQ(waited(c.start), c.ticks);
    }
    // A network mission is paced by its exchange: no wait, and the count
    // stays. The screens around it have no exchange and keep the pace, and
    // so does the last machine left in the mission, or its clock races.
    frame_pace = 7;
    {
        const PeerInGame peer;
        frame_ticks = 1;
        tick_campaign_clock(kScreenDayTicks);
        EXPECT_EQ(frame_ticks, 1);
        net_slot_states[1] = kSlotNothing; // the other machine left
        EXPECT_EQ(waited(1), 6u);
        net_slot_states[1] = kSlotConnected;
        mission_flags      = 0;
        EXPECT_EQ(waited(1), 6u);
    }
}

} // namespace
