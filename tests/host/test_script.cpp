// The input script of headless runs: parsing, playing at the right virtual
// times, and the ways a headless run ends.
#include "host/backend.h"
#include "host/host.h"
#include "host/script.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(ScriptParse, ReadsEveryEventKind) {
    // Besides the events this holds what the parser must pass over: a comment line, an empty line,
    // leading blanks, a tab, a trailing comment, a carriage return, and a last line without a
    // newline. Nine lines give seven events.
    const char* text = "# start\n"
                       "\n"
                       "0 key 1c down\n"
                       "  10\tkey e048 up   # grey up released\r\n"
                       "10 mouse 639 399\n"
                       "11 button right down\n"
                       "12 button left up\n"
                       "400 shot out/title.png\n"
                       "900 exit";
    std::vector<ScriptEvent> e;
    std::string error;
    ASSERT_TRUE(script_parse(text, e, error)) << error;
    ASSERT_EQ(e.size(), 7u);
    EXPECT_EQ(e[0].kind, ScriptKind::Key);
    EXPECT_EQ(e[0].tick, 0u);
    EXPECT_EQ(e[0].code, 0x1C);
    EXPECT_TRUE(e[0].down);
    // The e0 prefix turns into bit 8 of the code: e048 becomes 0x100 + 0x48 = 0x148.
    EXPECT_EQ(e[1].code, 0x148);
    EXPECT_FALSE(e[1].down);
    EXPECT_EQ(e[1].tick, 10u);
    EXPECT_EQ(e[2].kind, ScriptKind::Mouse);
    EXPECT_EQ(e[2].x, 639);
    EXPECT_EQ(e[2].y, 399);
    EXPECT_EQ(e[3].kind, ScriptKind::Button);
    // A button event keeps its button in x, 1 for right and 0 for left.
    EXPECT_EQ(e[3].x, 1);
    EXPECT_TRUE(e[3].down);
    EXPECT_EQ(e[4].x, 0);
    EXPECT_FALSE(e[4].down);
    EXPECT_EQ(e[5].kind, ScriptKind::Shot);
    EXPECT_EQ(e[5].path, "out/title.png");
    EXPECT_EQ(e[6].kind, ScriptKind::Exit);
    EXPECT_EQ(e[6].tick, 900u);
}

TEST(ScriptParse, RejectsWhatItCannotReadExactly) {
    struct Case {
        const char* text;
        const char* where;
    };
    // Among the edges: 9c is 1c with the release bit set, which a script says with "up" instead;
    // 640 is one past the last column; ticks may not go backwards, as 20 then 10 does; and the
    // last number is too large for 64 bits.
    const Case cases[] = {
        {"1 key 1c down\nx key 1c down\n", "line 2:"},
        {"-1 key 1c down\n", "line 1:"},
        {"1e3 exit\n", "line 1:"},
        {"10\n", "line 1:"},
        {"10 jump\n", "line 1:"},
        {"10 key 1c\n", "line 1:"},
        {"10 key 1c pressed\n", "line 1:"},
        {"10 key 9c down\n", "line 1:"},
        {"10 key 1g down\n", "line 1:"},
        {"10 key 0x1c down\n", "line 1:"},
        {"10 key e0 down\n", "line 1:"},
        {"10 key e1c8 down\n", "line 1:"},
        {"10 key 1c down now\n", "line 1:"},
        {"10 mouse 640 10\n", "line 1:"},
        {"10 mouse 10 -1\n", "line 1:"},
        {"10 mouse 10\n", "line 1:"},
        {"10 mouse 1.5 10\n", "line 1:"},
        {"10 button middle down\n", "line 1:"},
        {"10 button left\n", "line 1:"},
        {"10 shot\n", "line 1:"},
        {"10 shot a b.png\n", "line 1:"},
        {"10 exit 3\n", "line 1:"},
        {"# comment\n\n20 exit\n10 exit\n", "line 4:"},
        {"99999999999999999999 exit\n", "line 1:"},
    };
    for (const Case& c : cases) {
        std::vector<ScriptEvent> e;
        std::string error;
        EXPECT_FALSE(script_parse(c.text, e, error)) << c.text;
        // rfind from position 0 can match only at the start, so the message has to begin with the
        // line number.
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << c.text << " gave: " << error;
        EXPECT_TRUE(e.empty());
    }
}

TEST(ScriptParse, TicksAre72ndsOfASecond) {
    EXPECT_EQ(script_clock(0), 0u);
    EXPECT_EQ(script_clock(72), kPitHz);
    EXPECT_EQ(script_clock(1), kPitHz / 72);
    // An hour comes out exact because the rate is multiplied by the ticks before the division by
    // 72. Adding up single ticks would lose the remainder of each.
    EXPECT_EQ(script_clock(72 * 3600), 3600 * kPitHz);
}

class ScriptPlay : public ::testing::Test {
  protected:
    // Event times are absolute clocks, so the tests need the fresh clock of a reset host. A failed
    // ASSERT here keeps the test body from running.
    void SetUp() override {
        host_reset(::testing::TempDir() + "kalv_script_c");
        ASSERT_FALSE(temp.path().empty());
    }
    // The script belongs to the host, not to the fixture, so it is stopped here even when an
    // assertion left the test early.
    void TearDown() override { script_stop(); }

    // A script file of the test's own.
    std::string write_script(const std::string& name, const std::string& text) const {
        const std::string path = (temp.path() / name).string();
        write_file(path, text);
        return path;
    }

    // Built anew for each test with its fixture, and destroyed after TearDown has stopped the
    // script.
    TempDir temp{"script"};
};

// The byte read and the clock at which its handler ran. It is global because an interrupt handler
// takes no arguments, and outlives a test, so the test clears it first.
std::vector<std::pair<UBYTE, uint64_t>> g_keys;
// The clock is taken before the port is read, since host entries themselves move it on. The last
// write is the end of interrupt, without which the next key would be held back.
void recording_keyboard() {
    uint64_t now = host_clock();
    g_keys.emplace_back(inp(0x60), now);
    outp(0x20, 0x20);
}

// A byte reaches the program at its event's time, give or take the few clock
// steps of the host entries before it.
void expect_key(size_t i, UBYTE byte, uint64_t tick) {
    // This leaves the helper, not the calling test, and guards the indexing below.
    ASSERT_LT(i, g_keys.size());
    EXPECT_EQ(g_keys[i].first, byte) << i;
    EXPECT_GE(g_keys[i].second, script_clock(tick)) << i;
    EXPECT_LT(g_keys[i].second, script_clock(tick) + 10) << i;
}

TEST_F(ScriptPlay, EventsArriveAtTheirTimes) {
    g_keys.clear();
    dos_set_vector(9, recording_keyboard);
    std::vector<ScriptEvent> events;
    std::string error;
    // Two events share tick 36 and must keep the order in which they are written.
    ASSERT_TRUE(script_parse("36 key 1e down\n36 key 1e up\n72 key e048 down\n"
                             "100 mouse 100 150\n101 button left down\n",
                             events, error));
    // The value returned is the clock of the last event, here tick 101.
    EXPECT_EQ(script_start(events), script_clock(101));
    host_advance(script_clock(72));
    // Three events make four bytes: 1E, its release 9E (1E + 80), and E0 48 for the extended key.
    ASSERT_EQ(g_keys.size(), 4u);
    expect_key(0, 0x1E, 36);
    expect_key(1, 0x9E, 36);
    expect_key(2, 0xE0, 72);
    expect_key(3, 0x48, 72);

    mouse_set_y_range(0, 398);
    // The clock may stand a little past tick 72, so the rest of the way is measured from where it
    // is now.
    host_advance(script_clock(101) - host_clock());
    SWORD x = 0, y = 0;
    UWORD buttons = 0;
    mouse_position(&x, &y, &buttons);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 150);
    EXPECT_EQ(buttons, 1);
}

TEST_F(ScriptPlay, ShotWritesAPicture) {
    // Neither directory exists yet, so the shot has to make them. The path goes into a script
    // line, where a space would split it in two.
    const std::string path = (temp.path() / "shots/deep/shot.png").string();
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(script_parse("5 shot " + path + "\n", events, error));
    script_start(events);
    host_advance(script_clock(5));
    EXPECT_TRUE(std::filesystem::exists(path));
}

// --- How a headless run ends --------------------------------------------------

// The child keeps the back end alive and lets virtual time pass in busy waits.
[[noreturn]] void run_headless(const std::string& script) {
    auto backend = backend_open_headless(script, true);
    // The loop has no way out of its own: the process must be ended from inside a host call.
    // EXPECT_EXIT runs this in a child, so the test program survives.
    for (;;)
        host_idle();
}

TEST_F(ScriptPlay, ExitEventSwitchesOff) {
    std::string path = write_script("kalv_exit.txt", "72 exit\n");
    EXPECT_EXIT(run_headless(path), ::testing::ExitedWithCode(0), "");
}

TEST_F(ScriptPlay, BadScriptStopsWithItsLine) {
    std::string path = write_script("kalv_bad.txt", "10 key 1c down\n\n20 kye 1c up\n");
    EXPECT_EXIT(run_headless(path), ::testing::ExitedWithCode(2), "kalv_bad.txt, line 3: unknown");
    EXPECT_EXIT(run_headless(path + ".missing"), ::testing::ExitedWithCode(2),
                "cannot read the input script");
}

TEST_F(ScriptPlay, RunsEndByThemselves) {
    // The limits are in virtual time, which the idle loop passes quickly. A run ended by the first
    // limit counts as a success; a script that forgets its exit gives 124, so a caller can tell
    // the two apart.
    EXPECT_EXIT(run_headless(""), ::testing::ExitedWithCode(0), "240 virtual seconds");
    std::string path = write_script("kalv_noexit.txt", "72 key 1c down\n");
    EXPECT_EXIT(run_headless(path), ::testing::ExitedWithCode(124), "10 virtual minutes");
}

} // namespace
