// The mouse driver: reset, range, position, and the event handler called like
// an interrupt (in order, one event at a time, held back while interrupts are
// off or another handler runs).
#include "host/backend.h"
#include "host/host.h"

#include <gtest/gtest.h>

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
    }
};

TEST_F(Mouse, ResetReportsTheDriverAndItsRange) {
    mouse_set_rate(2);
    UWORD buttons = 0;
    EXPECT_EQ(mouse_reset(&buttons), 0xFFFF);
    EXPECT_EQ(buttons, 2);
    mouse_feed_move(700, 300);
    SWORD x = 0, y = 0;
    mouse_position(&x, &y, &buttons);
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, 199);
    EXPECT_EQ(buttons, 0);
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
    EXPECT_EQ(g_calls, (std::vector<Call>{{0x08, 2, 320, 100}}));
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
    ViewRect wide = letterbox(1280, 720);
    struct Point {
        int wx, wy, x, y;
    };
    for (Point p : {Point{160, 0, 0, 0}, Point{640, 360, 320, 200}, Point{1119, 719, 639, 399},
                    Point{10, 10, 0, 5}, Point{1279, 900, 639, 399}}) {
        int x = -1, y = -1;
        window_to_logical(wide, p.wx, p.wy, x, y);
        EXPECT_EQ(x, p.x) << p.wx << "," << p.wy;
        EXPECT_EQ(y, p.y) << p.wx << "," << p.wy;
    }
}

} // namespace
