// The mouse driver (interrupt 33h).
//
// The back end reports absolute positions in the logical 640 x 400 space and
// button changes; the driver keeps the position inside its range and queues
// an event for the program's handler. Events reach the handler the way the
// driver's own hardware interrupt would bring them: through IRQ 12 (vector
// 74h), one event per interrupt, only while interrupts are enabled and no
// other handler runs.
//
// Like a PC's driver, this one has a position from its reset on: the middle
// of the logical space, or where the back end last saw the real pointer (a
// reset does not move the hand on the mouse). Installing an event handler
// brings one movement event at that position, so a program learns where the
// pointer is before the mouse is first moved.
#include "host/mouse.h"

#include "host/machine.h"
#include "host/machine_internal.h"
#include "host/pic.h"
#include "host/ports.h"

#include <algorithm>
#include <deque>

namespace {

constexpr size_t kQueueMax = 64;

struct Event {
    UWORD events;
    UWORD buttons;
    SWORD x, y;
};

constexpr SWORD kCentreX = 320, kCentreY = 200; // the middle of the logical space

struct Hand {
    bool known = false; // the back end has reported where the real pointer is
    int x = 0, y = 0;
};

struct Driver {
    bool present         = true;
    SWORD x              = kCentreX;
    SWORD y              = kCentreY;
    UWORD buttons        = 0; // bit 0 left, bit 1 right
    SWORD min_x          = 0;
    SWORD max_x          = 639;
    SWORD min_y          = 0;
    SWORD max_y          = 399;
    int cursor           = -1; // shown at 0
    UWORD rate           = 0;
    UWORD mask           = 0;
    MouseHandler handler = nullptr;
    std::deque<Event> queue;
    Hand hand;
};

Driver g_mouse;

bool irq_busy() {
    return ((g_cpu.pending | g_cpu.in_service) >> kMouseIrq) & 1;
}

void queue_event(UWORD events) {
    if (!g_mouse.handler || !(events & g_mouse.mask)) return;
    Event e{events, g_mouse.buttons, g_mouse.x, g_mouse.y};
    // Movement alone only needs its latest position.
    if (events == kMouseMoved && !g_mouse.queue.empty() &&
        g_mouse.queue.back().events == kMouseMoved)
        g_mouse.queue.back() = e;
    else
        g_mouse.queue.push_back(e);
    if (g_mouse.queue.size() > kQueueMax) g_mouse.queue.pop_front();
    if (!irq_busy()) pic_raise(kMouseIrq);
}

void raise_next() {
    if (!g_mouse.queue.empty()) pic_raise(kMouseIrq);
}

void clamp_position() {
    g_mouse.x = std::clamp(g_mouse.x, g_mouse.min_x, g_mouse.max_x);
    g_mouse.y = std::clamp(g_mouse.y, g_mouse.min_y, g_mouse.max_y);
}

void reset_driver() {
    bool present    = g_mouse.present;
    UWORD buttons   = g_mouse.buttons;
    Hand hand       = g_mouse.hand;
    g_mouse         = Driver{};
    g_mouse.present = present;
    g_mouse.buttons = buttons; // the buttons stay as the hand holds them
    g_mouse.hand    = hand;
    if (hand.known) {
        g_mouse.x = static_cast<SWORD>(std::clamp<int>(hand.x, g_mouse.min_x, g_mouse.max_x));
        g_mouse.y = static_cast<SWORD>(std::clamp<int>(hand.y, g_mouse.min_y, g_mouse.max_y));
    }
    g_cpu.pending = static_cast<uint16_t>(g_cpu.pending & ~(1u << kMouseIrq));
}

} // namespace

// Vector 74h: the driver's own interrupt handler, calling the program's.
void mouse_irq12() {
    if (!g_mouse.queue.empty()) {
        Event e = g_mouse.queue.front();
        g_mouse.queue.pop_front();
        UWORD events = e.events & g_mouse.mask;
        if (g_mouse.handler && events) g_mouse.handler(events, e.buttons, e.x, e.y);
    }
    outp(0xA0, 0x20);
    outp(0x20, 0x20);
}

UWORD mouse_reset(UWORD* buttons) {
    host_poll();
    if (buttons) *buttons = g_mouse.present ? 2 : 0;
    if (!g_mouse.present) return 0;
    reset_driver();
    return 0xFFFF;
}

void mouse_show() {
    host_poll();
    if (g_mouse.present && g_mouse.cursor < 0) ++g_mouse.cursor;
}

void mouse_hide() {
    host_poll();
    if (g_mouse.present) --g_mouse.cursor;
}

void mouse_set_x_range(SWORD min, SWORD max) {
    host_poll();
    if (!g_mouse.present) return;
    g_mouse.min_x = std::min(min, max);
    g_mouse.max_x = std::max(min, max);
    clamp_position();
}

void mouse_set_y_range(SWORD min, SWORD max) {
    host_poll();
    if (!g_mouse.present) return;
    g_mouse.min_y = std::min(min, max);
    g_mouse.max_y = std::max(min, max);
    clamp_position();
}

void mouse_set_handler(UWORD mask, MouseHandler handler) {
    host_poll();
    if (!g_mouse.present) return;
    g_mouse.mask    = mask;
    g_mouse.handler = handler;
    g_mouse.queue.clear();
    queue_event(kMouseMoved); // where the pointer is now
}

void mouse_set_rate(UWORD rate) {
    host_poll();
    if (g_mouse.present) g_mouse.rate = rate;
}

void mouse_position(SWORD* x, SWORD* y, UWORD* buttons) {
    host_poll();
    bool on = g_mouse.present;
    if (x) *x = on ? g_mouse.x : 0;
    if (y) *y = on ? g_mouse.y : 0;
    if (buttons) *buttons = on ? g_mouse.buttons : 0;
}

void mouse_feed_move(int x, int y) {
    if (!g_mouse.present) return;
    g_mouse.hand = {true, x, y};
    auto nx = static_cast<SWORD>(std::clamp<int>(x, g_mouse.min_x, g_mouse.max_x));
    auto ny = static_cast<SWORD>(std::clamp<int>(y, g_mouse.min_y, g_mouse.max_y));
    if (nx == g_mouse.x && ny == g_mouse.y) return;
    g_mouse.x = nx;
    g_mouse.y = ny;
    queue_event(kMouseMoved);
}

void mouse_feed_button(int button, bool down) {
    if (!g_mouse.present || button < 0 || button > 1) return;
    UWORD bit = static_cast<UWORD>(1u << button);
    if (((g_mouse.buttons & bit) != 0) == down) return;
    g_mouse.buttons = static_cast<UWORD>(down ? g_mouse.buttons | bit : g_mouse.buttons & ~bit);
    static constexpr UWORD kEvents[2][2] = {{kMouseLeftUp, kMouseLeftDown},
                                            {kMouseRightUp, kMouseRightDown}};
    queue_event(kEvents[button][down]);
}

void mouse_set_present(bool present) {
    g_mouse.present = present;
}

void mouse_reset_device() {
    g_mouse       = Driver{};
    g_cpu.pending = static_cast<uint16_t>(g_cpu.pending & ~(1u << kMouseIrq));
    pic_set_hooks(kMouseIrq, nullptr, raise_next);
}
