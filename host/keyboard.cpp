// The keyboard controller (ports 60h, 61h) and the BIOS keyboard: the BIOS's
// interrupt 9 handler, its 15-key type-ahead ring and interrupt 16h.
//
// The back end feeds set-1 scan code bytes. They queue in the controller and
// reach the program one IRQ 1 at a time: a byte is latched into port 60h when
// its IRQ is delivered, and the next one is raised when that IRQ is ended, but
// never sooner after the previous byte than the two were typed apart. A window
// hands over the keys of a whole pump at once (after a slow frame, a quick
// tap's press and release together); without the spacing a key would be down
// for the program for no time at all, and a program that looks at its key
// table once a frame would miss it.
#include "host/keyboard.h"

#include "host/machine.h"
#include "host/machine_internal.h"
#include "host/pic.h"
#include "host/ports.h"

#include <algorithm>
#include <array>
#include <deque>

namespace {

constexpr size_t kQueueMax  = 64;     // bytes the controller holds for a program that never reads
constexpr int kRingSize     = 16;     // the BIOS ring keeps one slot free: 15 keys
constexpr uint64_t kMaxGap  = kPitHz; // no byte waits longer than this after the one before
constexpr uint64_t kNoTimer = UINT64_MAX;
// A byte may go this much before its spacing is up: the few clock steps the
// previous byte took to reach the program do not hold back every byte after it.
constexpr uint64_t kEarly = kPitHz / 1000;

// Low byte of function 02h, and the held-key bits of function 12h's high byte.
enum : UWORD {
    kRightShift = 0x01,
    kLeftShift  = 0x02,
    kCtrl       = 0x04,
    kAlt        = 0x08,
    kScrollOn   = 0x10,
    kNumOn      = 0x20,
    kCapsOn     = 0x40,
    kInsertOn   = 0x80,
    kLeftCtrl   = 0x100,
    kLeftAlt    = 0x200,
    kRightCtrl  = 0x400,
    kRightAlt   = 0x800,
    kScrollDown = 0x1000,
    kNumDown    = 0x2000,
    kCapsDown   = 0x4000,
    kSysReqDown = 0x8000,
};

struct TypedByte {
    UBYTE value;
    uint64_t typed; // host clock of the key event
};

struct Controller {
    std::deque<TypedByte> queue;
    UBYTE data   = 0; // port 60h
    UBYTE port_b = 0; // port 61h
    bool latched_any   = false;
    uint64_t latched   = 0; // host clock at which the last byte reached port 60h
    uint64_t typed     = 0; // and when that byte was typed
    uint64_t raise_at  = kNoTimer; // the next byte's IRQ waits for this clock
};

struct BiosKeyboard {
    std::array<UWORD, kRingSize> ring{};
    int head    = 0;
    int tail    = 0;
    UWORD flags = 0;
    bool e0     = false;
    int e1_skip = 0;
};

Controller g_ctl;
BiosKeyboard g_bios;

// --- The controller ----------------------------------------------------------

bool irq1_busy() {
    return (g_cpu.pending | g_cpu.in_service) & 0x02;
}

void latch_next() {
    if (g_ctl.queue.empty()) return;
    g_ctl.data        = g_ctl.queue.front().value;
    g_ctl.typed       = g_ctl.queue.front().typed;
    g_ctl.latched     = host_clock();
    g_ctl.latched_any = true;
    g_ctl.queue.pop_front();
}

// When the front byte may reach the program: no sooner after the previous
// byte than the two were typed apart.
uint64_t front_due() {
    if (!g_ctl.latched_any) return 0;
    uint64_t typed = g_ctl.queue.front().typed;
    uint64_t gap   = typed > g_ctl.typed ? std::min(typed - g_ctl.typed, kMaxGap) : 0;
    return g_ctl.latched + gap;
}

// Raises IRQ 1 for the front byte when it may go; otherwise returns the clock
// at which it may.
uint64_t raise_if_due(uint64_t now) {
    if (g_ctl.queue.empty() || irq1_busy()) return kNoTimer;
    uint64_t due = front_due();
    if (due > now + kEarly) return due - kEarly;
    pic_raise(1);
    return kNoTimer;
}

// The end of the previous byte's interrupt, or a byte fed while none waits.
void raise_next() {
    uint64_t wait = raise_if_due(host_clock());
    if (wait == g_ctl.raise_at) return;
    g_ctl.raise_at = wait;
    host_reschedule();
}

// The controller's timer (a machine device): the machine asks for the next
// time itself after the tick.
void controller_tick(uint64_t now) {
    g_ctl.raise_at = raise_if_due(now);
}

uint64_t controller_next(uint64_t) {
    return g_ctl.raise_at;
}

UBYTE read_data(UWORD) {
    return g_ctl.data;
}
UBYTE read_port_b(UWORD) {
    return g_ctl.port_b;
}
// Bit 7 acknowledges the byte; the controller here never waits for it.
void write_port_b(UWORD, UBYTE value) {
    g_ctl.port_b = value;
}

// --- US layout, scan codes 00h..39h ---------------------------------------------

constexpr char kNormal[0x3A]  = {0,   27,  '1', '2', '3',  '4', '5', '6',  '7', '8', '9', '0',
                                 '-', '=', 8,   9,   'q',  'w', 'e', 'r',  't', 'y', 'u', 'i',
                                 'o', 'p', '[', ']', 13,   0,   'a', 's',  'd', 'f', 'g', 'h',
                                 'j', 'k', 'l', ';', '\'', '`', 0,   '\\', 'z', 'x', 'c', 'v',
                                 'b', 'n', 'm', ',', '.',  '/', 0,   '*',  0,   ' '};
constexpr char kShifted[0x3A] = {0,   27,  '!', '@', '#', '$', '%', '^', '&', '*', '(', ')',
                                 '_', '+', 8,   0,   'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I',
                                 'O', 'P', '{', '}', 13,  0,   'A', 'S', 'D', 'F', 'G', 'H',
                                 'J', 'K', 'L', ':', '"', '~', 0,   '|', 'Z', 'X', 'C', 'V',
                                 'B', 'N', 'M', '<', '>', '?', 0,   '*', 0,   ' '};

// Keypad 47h..53h: its characters, and the codes it gives with ctrl and, for
// the grey keys, with alt.
constexpr char kPad[]        = "789-456+1230.";
constexpr UBYTE kPadCtrl[13] = {0x77, 0x8D, 0x84, 0x8E, 0x73, 0x8F, 0x74,
                                0x90, 0x75, 0x91, 0x76, 0x92, 0x93};
constexpr UBYTE kGreyAlt[13] = {0x97, 0x98, 0x99, 0,    0x9B, 0,   0x9D,
                                0,    0x9F, 0xA0, 0xA1, 0xA2, 0xA3};

UWORD key(UBYTE scan, UBYTE ch) {
    return static_cast<UWORD>(scan << 8 | ch);
}

bool isletter(char c) {
    return c >= 'a' && c <= 'z';
}

UWORD ctrl_key(UBYTE scan, char c) {
    if (isletter(c)) return key(scan, static_cast<UBYTE>(c & 0x1F));
    switch (scan) {
    case 0x01: return 0x011B;
    case 0x03: return 0x0300;
    case 0x07: return 0x071E;
    case 0x0C: return 0x0C1F;
    case 0x0E: return 0x0E7F;
    case 0x0F: return 0x9400;
    case 0x1A: return 0x1A1B;
    case 0x1B: return 0x1B1D;
    case 0x1C: return 0x1C0A;
    case 0x2B: return 0x2B1C;
    case 0x37: return 0x9600;
    case 0x39: return 0x3920;
    default: return 0;
    }
}

UWORD alt_key(UBYTE scan) {
    if (scan >= 0x02 && scan <= 0x0D) return key(static_cast<UBYTE>(scan + 0x76), 0);
    if (scan == 0x0F) return 0xA500;
    if (scan == 0x39) return 0x3920;
    return key(scan, 0);
}

UWORD function_key(UBYTE scan, UWORD flags) {
    bool f11   = scan >= 0x57;
    UBYTE base = f11 ? static_cast<UBYTE>(0x85 + scan - 0x57) : scan;
    UBYTE step = f11 ? 2 : 0; // F11/F12 pairs interleave
    if (flags & kAlt) return key(f11 ? static_cast<UBYTE>(base + 3 * step) : scan + 0x2D, 0);
    if (flags & kCtrl) return key(f11 ? static_cast<UBYTE>(base + 2 * step) : scan + 0x23, 0);
    if (flags & (kLeftShift | kRightShift))
        return key(f11 ? static_cast<UBYTE>(base + step) : scan + 0x19, 0);
    return key(base, 0);
}

UWORD keypad_key(UBYTE scan, UWORD flags) {
    int i   = scan - 0x47;
    auto ch = static_cast<UBYTE>(kPad[i]);
    if (scan == 0x4A || scan == 0x4E) {
        if (flags & kAlt) return key(scan, 0);
        if (flags & kCtrl) return key(kPadCtrl[i], 0);
        return key(scan, ch);
    }
    if (flags & kAlt) return 0; // alt + digits composes a code; not kept here
    if (flags & kCtrl) return key(kPadCtrl[i], 0);
    bool shift = (flags & (kLeftShift | kRightShift)) != 0;
    if (shift != ((flags & kNumOn) != 0)) return key(scan, ch);
    return scan == 0x4C ? 0 : key(scan, 0);
}

// Keys sent with an E0h prefix: the grey block, grey Enter and grey slash.
UWORD grey_key(UBYTE scan, UWORD flags) {
    if (scan == 0x1C) return flags & kAlt ? 0xA600 : flags & kCtrl ? 0xE00A : 0xE00D;
    if (scan == 0x35) return flags & kAlt ? 0xA400 : flags & kCtrl ? 0x9500 : 0xE02F;
    if (scan < 0x47 || scan > 0x53 || scan == 0x4A || scan == 0x4C || scan == 0x4E) return 0;
    int i = scan - 0x47;
    if (flags & kAlt) return key(kGreyAlt[i], 0);
    if (flags & kCtrl) return key(kPadCtrl[i], 0xE0);
    return key(scan, 0xE0);
}

UWORD translate(UBYTE scan, bool grey, UWORD flags) {
    if (grey) return grey_key(scan, flags);
    if (scan >= 0x3B && scan <= 0x44) return function_key(scan, flags);
    if (scan == 0x57 || scan == 0x58) return function_key(scan, flags);
    if (scan >= 0x47 && scan <= 0x53) return keypad_key(scan, flags);
    if (scan >= 0x3A || kNormal[scan] == 0) return 0;
    char c = kNormal[scan];
    if (flags & kAlt) return alt_key(scan);
    if (flags & kCtrl) return ctrl_key(scan, c);
    bool upper = (flags & (kLeftShift | kRightShift)) != 0;
    if (isletter(c) && (flags & kCapsOn)) upper = !upper;
    return key(scan, static_cast<UBYTE>(upper ? kShifted[scan] : c));
}

// --- The BIOS's interrupt 9 handler -----------------------------------------------

void ring_put(UWORD k) {
    int next = (g_bios.tail + 1) % kRingSize;
    if (next == g_bios.head) return; // full: the key is lost
    g_bios.ring[g_bios.tail] = k;
    g_bios.tail              = next;
}

void set_flag(UWORD bit, bool on) {
    g_bios.flags = static_cast<UWORD>(on ? g_bios.flags | bit : g_bios.flags & ~bit);
}

// Shift, ctrl, alt and the lock keys; true when `scan` was one of them.
bool modifier(UBYTE scan, bool grey, bool down) {
    switch (scan) {
    case 0x2A: set_flag(kLeftShift, down); return true;
    case 0x36: set_flag(kRightShift, down); return true;
    case 0x1D: set_flag(grey ? kRightCtrl : kLeftCtrl, down); break;
    case 0x38: set_flag(grey ? kRightAlt : kLeftAlt, down); break;
    case 0x3A:
    case 0x45:
    case 0x46: {
        UWORD held = scan == 0x3A ? kCapsDown : scan == 0x45 ? kNumDown : kScrollDown;
        UWORD lock = scan == 0x3A ? kCapsOn : scan == 0x45 ? kNumOn : kScrollOn;
        if (down && !(g_bios.flags & held)) g_bios.flags ^= lock;
        set_flag(held, down);
        return true;
    }
    default: return false;
    }
    set_flag(kCtrl, g_bios.flags & (kLeftCtrl | kRightCtrl));
    set_flag(kAlt, g_bios.flags & (kLeftAlt | kRightAlt));
    return true;
}

void bios_key_byte(UBYTE byte) {
    if (byte == 0xE0) {
        g_bios.e0 = true;
        return;
    }
    if (byte == 0xE1) { // pause: two more bytes follow, and pause is not kept
        g_bios.e1_skip = 2;
        return;
    }
    if (g_bios.e1_skip > 0) {
        --g_bios.e1_skip;
        return;
    }
    bool grey = g_bios.e0;
    g_bios.e0 = false;
    bool down = (byte & 0x80) == 0;
    auto scan = static_cast<UBYTE>(byte & 0x7F);
    if (grey && (scan == 0x2A || scan == 0x36)) return; // the grey keys' fake shifts
    if (modifier(scan, grey, down) || !down) return;
    if (scan == 0x52 && translate(scan, grey, g_bios.flags) >> 8 == 0x52) g_bios.flags ^= kInsertOn;
    if (UWORD k = translate(scan, grey, g_bios.flags)) ring_put(k);
}

// Functions 00h/01h give what an old keyboard could give: the grey keys as
// their keypad twins, and nothing of the keys it did not have.
bool standard_key(UWORD k, UWORD& out) {
    UBYTE scan = k >> 8, ch = k & 0xFF;
    if (scan == 0xE0)
        scan = (ch == 0x0D || ch == 0x0A) ? 0x1C : 0x35;
    else if (scan > 0x84)
        return false;
    if (ch == 0xE0) ch = 0;
    out = key(scan, ch);
    return true;
}

bool peek(bool extended, UWORD* out) {
    while (g_bios.head != g_bios.tail) {
        UWORD k = g_bios.ring[g_bios.head];
        if (extended || standard_key(k, k)) {
            if (out) *out = k;
            return true;
        }
        g_bios.head = (g_bios.head + 1) % kRingSize;
    }
    return false;
}

UWORD get(bool extended) {
    UWORD k = 0;
    host_poll();
    while (!peek(extended, &k))
        host_idle();
    g_bios.head = (g_bios.head + 1) % kRingSize;
    return k;
}

} // namespace

void bios_int9() {
    bios_key_byte(inp(0x60));
    UBYTE b = inp(0x61);
    outp(0x61, b | 0x80);
    outp(0x61, b);
    outp(0x20, 0x20);
}

void kbd_feed(UBYTE scan) {
    kbd_feed_typed(scan, host_clock());
}

void kbd_feed_typed(UBYTE scan, uint64_t typed) {
    if (g_ctl.queue.size() >= kQueueMax) return;
    g_ctl.queue.push_back({scan, typed});
    if (g_ctl.raise_at == kNoTimer) raise_next();
}

UWORD bios_get_key() {
    return get(false);
}
UWORD bios_get_key_ext() {
    return get(true);
}

bool bios_peek_key(UWORD* key) {
    host_poll();
    return peek(false, key);
}

bool bios_peek_key_ext(UWORD* key) {
    host_poll();
    return peek(true, key);
}

UWORD bios_shift_flags() {
    host_poll();
    return g_bios.flags;
}

void kbd_reset() {
    g_ctl         = Controller{};
    g_bios        = BiosKeyboard{};
    g_cpu.pending = static_cast<uint16_t>(g_cpu.pending & ~0x02);
    port_register(0x60, read_data, nullptr);
    port_register(0x61, read_port_b, write_port_b);
    pic_set_hooks(1, latch_next, raise_next);
    host_add_device("keyboard", controller_tick, controller_next);
}
