// The mouse driver: reset, range, position, and the event handler called like
// an interrupt (in order, one event at a time, held back while interrupts are
// off or another handler runs).
#include "host/backend.h"
#include "host/host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct Call {
    UWORD events, buttons;
    SWORD x, y;
    bool operator==(const Call&) const = default;
};

std::vector<Call> g_calls;
bool g_interrupts_in_handler = true;

void handler(UWORD events, UWORD buttons, SWORD x, SWORD y) {
    g_calls.push_back({events, buttons, x, y});
    g_interrupts_in_handler = host_interrupts_enabled();
}

class Mouse : public ::testing::Test {
  protected:
    void SetUp() override {
        host_reset(::testing::TempDir() + "kalv_mouse_c");
        g_calls.clear();
    }
    // What the game does at start-up.
    static void setup_game_mouse() {
        UWORD buttons = 0;
        ASSERT_EQ(mouse_reset(&buttons), 0xFFFF);
        ASSERT_EQ(buttons, 2);
        mouse_set_x_range(0, 638);
        mouse_set_y_range(0, 398);
        mouse_set_handler(0x1F, handler);
        host_poll(); // the movement event of the handler's installation
        g_calls.clear();
    }
};

TEST_F(Mouse, ResetReportsTheDriverAndItsRange) {
    mouse_set_rate(2);
    UWORD buttons = 0;
    EXPECT_EQ(mouse_reset(&buttons), 0xFFFF);
    EXPECT_EQ(buttons, 2);
    SWORD x = 0, y = 0;
    mouse_position(&x, &y, &buttons);
    EXPECT_EQ(x, 320); // the middle of the logical space
    EXPECT_EQ(y, 200);
    mouse_feed_move(700, 500);
    mouse_position(&x, &y, &buttons);
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, 399);
    EXPECT_EQ(buttons, 0);
}

// Until the mouse is first moved, a program learns where the pointer is only
// from the event that installing its handler brings: the middle of the
// logical space, or where the back end last saw the real pointer, which a
// reset does not move.
TEST_F(Mouse, InstallingTheHandlerBringsOneMoveAtTheDriversPosition) {
    struct Case {
        const char* name;
        int seen_x, seen_y; // reported by the back end before the reset; -1: nothing
        Call want;
    };
    const Case cases[] = {
        {"nothing seen", -1, -1, {0x01, 0, 320, 200}},
        {"pointer over the window", 100, 50, {0x01, 0, 100, 50}},
        {"seen outside the range", 900, -20, {0x01, 0, 639, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_reset();
        g_calls.clear();
        if (c.seen_x >= 0 || c.seen_y >= 0) mouse_feed_move(c.seen_x, c.seen_y);
        ASSERT_EQ(mouse_reset(), 0xFFFF);
        mouse_set_handler(0x1F, handler);
        host_poll();
        EXPECT_EQ(g_calls, (std::vector<Call>{c.want}));
        host_poll();
        EXPECT_EQ(g_calls.size(), 1u); // once
    }
    // A handler without movement in its mask gets nothing.
    g_calls.clear();
    mouse_set_handler(kMouseLeftDown, handler);
    host_poll();
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(Mouse, RangesClampAndMayBeGivenBackwards) {
    setup_game_mouse();
    struct Case {
        int x, y;
        SWORD want_x, want_y;
    };
    for (Case c : {Case{639, 399, 638, 398}, Case{-5, -5, 0, 0}, Case{320, 200, 320, 200}}) {
        mouse_feed_move(c.x, c.y);
        SWORD x = 0, y = 0;
        mouse_position(&x, &y, nullptr);
        EXPECT_EQ(x, c.want_x);
        EXPECT_EQ(y, c.want_y);
    }
    mouse_set_x_range(100, 10); // keeps the pointer inside the new range
    SWORD x = 0;
    mouse_position(&x, nullptr, nullptr);
    EXPECT_EQ(x, 100);
    mouse_feed_move(5, 0);
    mouse_position(&x, nullptr, nullptr);
    EXPECT_EQ(x, 10);
}

TEST_F(Mouse, HandlerGetsEveryEventInOrder) {
    setup_game_mouse();
    mouse_feed_move(10, 20);
    mouse_feed_button(0, true);
    mouse_feed_button(0, true); // no change, no event
    mouse_feed_button(0, false);
    mouse_feed_button(0, true);
    mouse_feed_button(1, true);
    mouse_feed_move(30, 40);
    mouse_feed_button(1, false);
    host_poll();
    const std::vector<Call> want = {
        {0x01, 0, 10, 20}, {0x02, 1, 10, 20}, {0x04, 0, 10, 20}, {0x02, 1, 10, 20},
        {0x08, 3, 10, 20}, {0x01, 3, 30, 40}, {0x10, 1, 30, 40},
    };
    EXPECT_EQ(g_calls, want);
    EXPECT_FALSE(g_interrupts_in_handler);
    EXPECT_TRUE(host_interrupts_enabled());
}

TEST_F(Mouse, MovesAloneAreMergedButNotAcrossButtons) {
    setup_game_mouse();
    mouse_feed_move(1, 1);
    mouse_feed_move(2, 2);
    mouse_feed_button(0, true);
    mouse_feed_move(3, 3);
    mouse_feed_move(4, 4);
    host_poll();
    const std::vector<Call> want = {{0x01, 0, 2, 2}, {0x02, 1, 2, 2}, {0x01, 1, 4, 4}};
    EXPECT_EQ(g_calls, want);
}

TEST_F(Mouse, MaskSelectsTheEvents) {
    setup_game_mouse();
    mouse_set_handler(kMouseLeftDown, handler);
    mouse_feed_move(5, 5);
    mouse_feed_button(0, true);
    mouse_feed_button(0, false);
    host_poll();
    EXPECT_EQ(g_calls, (std::vector<Call>{{0x02, 1, 5, 5}}));
}

TEST_F(Mouse, EventsWaitWhileInterruptsAreOff) {
    setup_game_mouse();
    bool was = host_disable_interrupts();
    mouse_feed_button(0, true);
    mouse_feed_button(0, false);
    host_idle();
    EXPECT_TRUE(g_calls.empty());
    host_restore_interrupts(was);
    EXPECT_EQ(g_calls.size(), 2u);
}

void timer_feeding_mouse() {
    mouse_feed_button(1, true);
    host_poll();
    if (!g_calls.empty()) g_calls.push_back({0xFFFF, 0, 0, 0}); // called inside: wrong
    outp(0x20, 0x20);
}

TEST_F(Mouse, NoEventInsideAnotherHandler) {
    setup_game_mouse();
    dos_set_vector(8, timer_feeding_mouse);
    pic_raise(0);
    host_poll();
    EXPECT_EQ(g_calls, (std::vector<Call>{{0x08, 2, 320, 200}}));
}

TEST_F(Mouse, ResetRemovesTheHandler) {
    setup_game_mouse();
    mouse_feed_move(50, 50);
    mouse_reset(); // an entry to the host: the event before it still arrives
    mouse_feed_move(60, 60);
    host_poll();
    EXPECT_EQ(g_calls, (std::vector<Call>{{0x01, 0, 50, 50}}));
}

TEST_F(Mouse, WithoutADriverNothingAnswers) {
    mouse_set_present(false);
    UWORD buttons = 7;
    EXPECT_EQ(mouse_reset(&buttons), 0);
    EXPECT_EQ(buttons, 0);
    mouse_set_handler(0x1F, handler);
    mouse_feed_button(0, true);
    host_poll();
    EXPECT_TRUE(g_calls.empty());
    SWORD x = 1;
    mouse_position(&x, nullptr, &buttons);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(buttons, 0);
    host_reset(); // power-on brings the driver back
    EXPECT_EQ(mouse_reset(), 0xFFFF);
}

} // namespace

namespace {

// The window shows a 4:3 picture, letterboxed; the pointer maps from it to the
// logical 640 x 400 space.
TEST(SdlPointer, LetterboxAndMapping) {
    struct Case {
        int win_w, win_h;
        ViewRect view;
    };
    const Case cases[] = {
        {960, 720, {0, 0, 960, 720}},
        {1280, 720, {160, 0, 960, 720}},
        {800, 1000, {0, 200, 800, 600}},
        {0, 0, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        ViewRect v = letterbox(c.win_w, c.win_h);
        EXPECT_EQ(v.x, c.view.x) << c.win_w << "x" << c.win_h;
        EXPECT_EQ(v.y, c.view.y) << c.win_w << "x" << c.win_h;
        EXPECT_EQ(v.w, c.view.w) << c.win_w << "x" << c.win_h;
        EXPECT_EQ(v.h, c.view.h) << c.win_w << "x" << c.win_h;
    }
}

// The real pointer over a picture pixel maps to the logical point whose
// pointer the program draws on that pixel: in mode 13h the 200 picture rows
// are two logical rows each; in mode 12h logical row y is picture row y + 40.
TEST(SdlPointer, TheDrawnHotSpotIsUnderTheRealPointer) {
    struct Mode {
        const char* name;
        int pic_w, pic_h;
        int (*pic_x)(int), (*pic_y)(int); // logical to picture
        int step;                          // logical units a picture pixel covers
    };
    const Mode modes[] = {
        {"13h", 320, 200, [](int x) { return x / 2; }, [](int y) { return y / 2; }, 2},
        {"12h", 640, 480, [](int x) { return x; }, [](int y) { return y + 40; }, 1},
    };
    const int windows[][2] = {{960, 720}, {640, 480}, {1280, 720}, {800, 1000}, {1001, 751}};
    const int corners[][2] = {{0, 0}, {638, 0}, {0, 398}, {638, 398}, {320, 200}, {5, 393}};
    for (const Mode& m : modes) {
        for (const auto& win : windows) {
            const ViewRect v = letterbox(win[0], win[1]);
            for (const auto& corner : corners) {
                SCOPED_TRACE(std::string(m.name) + " " + std::to_string(win[0]) + "x" +
                             std::to_string(win[1]) + " at " + std::to_string(corner[0]) + "," +
                             std::to_string(corner[1]));
                // The middle of the window's pixels that show the picture pixel.
                const int px = m.pic_x(corner[0]), py = m.pic_y(corner[1]);
                const int wx = v.x + (2 * px + 1) * v.w / (2 * m.pic_w);
                const int wy = v.y + (2 * py + 1) * v.h / (2 * m.pic_h);
                int x = -1, y = -1;
                window_to_logical(v, m.pic_w, m.pic_h, wx, wy, x, y);
                EXPECT_EQ(m.pic_x(x), px);
                EXPECT_EQ(m.pic_y(y), py);
                EXPECT_LE(std::abs(x - corner[0]), m.step - 1);
                EXPECT_LE(std::abs(y - corner[1]), m.step - 1);
            }
        }
    }
    // Outside the picture, and in mode 12h's bands above and below the 400
    // rows, the position stays in the logical space.
    const ViewRect wide = letterbox(1280, 720);
    struct Point {
        int pic_h, wx, wy, x, y;
    };
    for (Point p : {Point{480, 10, 10, 0, 0}, Point{480, 1279, 900, 639, 399},
                    Point{480, 640, 30, 320, 0}, Point{480, 640, 700, 320, 399},
                    Point{200, 10, 0, 0, 0}, Point{200, 1279, 719, 639, 399}}) {
        int x = -1, y = -1;
        window_to_logical(wide, p.pic_h == 200 ? 320 : 640, p.pic_h, p.wx, p.wy, x, y);
        EXPECT_EQ(x, p.x) << p.wx << "," << p.wy;
        EXPECT_EQ(y, p.y) << p.wx << "," << p.wy;
    }
}

} // namespace
