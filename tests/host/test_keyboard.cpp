// The keyboard controller (one IRQ 1 per byte, port 60h latched at delivery,
// port 61h) and the BIOS keyboard (interrupt 9 ring, interrupt 16h).
#include "host/backend.h"
#include "host/host.h"
#include "host/machine_detail.h"

#include <gtest/gtest.h>

#include <vector>

#include <initializer_list>

namespace {

class Keyboard : public ::testing::Test {
  protected:
    void SetUp() override { host_reset(::testing::TempDir() + "kalv_kbd_c"); }

    static void feed(std::initializer_list<UBYTE> bytes) {
        for (UBYTE b : bytes)
            kbd_feed(b);
        host_poll();
    }
};

std::vector<UBYTE> g_seen;
bool g_end_irq   = true;
IsrFn g_bios_key = nullptr;

void game_keyboard() {
    g_seen.push_back(inp(0x60));
    UBYTE b = inp(0x61);
    outp(0x61, b | 0x80);
    outp(0x61, b);
    if (g_end_irq) outp(0x20, 0x20);
}

void chaining_keyboard() {
    g_seen.push_back(inp(0x60));
    g_bios_key();
}

TEST_F(Keyboard, EachByteIsItsOwnInterrupt) {
    g_seen.clear();
    g_end_irq = true;
    dos_set_vector(9, game_keyboard);
    feed({0xE0, 0x48, 0xE0, 0xC8});
    EXPECT_EQ(g_seen, (std::vector<UBYTE>{0xE0, 0x48, 0xE0, 0xC8}));
    EXPECT_EQ(inp(0x60), 0xC8); // the last byte stays latched
}

TEST_F(Keyboard, NextByteWaitsForTheEndOfInterrupt) {
    g_seen.clear();
    g_end_irq = false;
    dos_set_vector(9, game_keyboard);
    feed({0x1E, 0x9E});
    EXPECT_EQ(g_seen, (std::vector<UBYTE>{0x1E}));
    EXPECT_EQ(inp(0x60), 0x1E);
    g_end_irq = true;
    outp(0x20, 0x20);
    host_poll();
    EXPECT_EQ(g_seen, (std::vector<UBYTE>{0x1E, 0x9E}));
}

std::vector<uint64_t> g_seen_at;

void timing_keyboard() {
    g_seen_at.push_back(host_clock());
    game_keyboard();
}

// A window hands over a pump's keys at once; a key is down for the program as
// long as it was held, so a tap held for a frame is always seen.
TEST_F(Keyboard, BytesOfOnePumpKeepTheirTypedSpacing) {
    struct Case {
        int held_ms;
    };
    for (Case c : {Case{0}, Case{20}, Case{100}, Case{200}}) {
        SCOPED_TRACE(c.held_ms);
        host_reset();
        g_seen.clear();
        g_seen_at.clear();
        g_end_irq = true;
        dos_set_vector(9, timing_keyboard);
        host_advance(kPitHz); // a second in, the pump comes late
        const uint64_t held  = uint64_t(c.held_ms) * kPitHz / 1000;
        const uint64_t typed = host_clock() - 250 * kPitHz / 1000;
        kbd_feed_typed(0xE0, typed); // grey down arrow: the prefix goes with its byte
        kbd_feed_typed(0x50, typed);
        kbd_feed_typed(0xE0, typed + held);
        kbd_feed_typed(0xD0, typed + held);
        host_advance(kPitHz / 2);
        ASSERT_EQ(g_seen, (std::vector<UBYTE>{0xE0, 0x50, 0xE0, 0xD0}));
        const int64_t down_for = int64_t(g_seen_at[3] - g_seen_at[1]);
        EXPECT_NEAR(down_for, int64_t(held), int64_t(kPitHz / 72));
        EXPECT_LE(g_seen_at[1] - g_seen_at[0], kPitHz / 1000);
    }
    // Typed out of order, or a second apart and more: no waiting backwards,
    // no waiting for ever.
    host_reset();
    g_seen_at.clear();
    dos_set_vector(9, timing_keyboard);
    host_advance(10 * kPitHz);
    const uint64_t now = host_clock();
    kbd_feed_typed(0x1E, now);
    kbd_feed_typed(0x9E, now - kPitHz);
    kbd_feed_typed(0x1F, now + 5 * kPitHz);
    host_advance(2 * kPitHz);
    ASSERT_EQ(g_seen_at.size(), 3u);
    EXPECT_LE(g_seen_at[1] - g_seen_at[0], kPitHz / 1000);
    EXPECT_NEAR(int64_t(g_seen_at[2] - g_seen_at[1]), int64_t(kPitHz), int64_t(kPitHz / 72));
}

TEST_F(Keyboard, PortBKeepsWhatIsWritten) {
    outp(0x61, 0x43);
    EXPECT_EQ(inp(0x61), 0x43);
}

// Key presses (make and break), and what functions 10h and 00h return for the
// last key; 0 for none.
struct KeyCase {
    const char* name;
    std::vector<UBYTE> bytes;
    UWORD extended, standard;
};

const KeyCase kKeyCases[] = {
    {"a", {0x1E, 0x9E}, 0x1E61, 0x1E61},
    {"shift a", {0x2A, 0x1E, 0x9E, 0xAA}, 0x1E41, 0x1E41},
    {"caps a", {0x3A, 0xBA, 0x1E}, 0x1E41, 0x1E41},
    {"caps shift a", {0x3A, 0xBA, 0x36, 0x1E}, 0x1E61, 0x1E61},
    {"caps 1", {0x3A, 0xBA, 0x02}, 0x0231, 0x0231},
    {"shift 1", {0x2A, 0x02}, 0x0221, 0x0221},
    {"ctrl c", {0x1D, 0x2E}, 0x2E03, 0x2E03},
    {"right ctrl c", {0xE0, 0x1D, 0x2E}, 0x2E03, 0x2E03},
    {"alt x", {0x38, 0x2D}, 0x2D00, 0x2D00},
    {"alt 1", {0x38, 0x02}, 0x7800, 0x7800},
    {"enter", {0x1C}, 0x1C0D, 0x1C0D},
    {"escape", {0x01}, 0x011B, 0x011B},
    {"backspace", {0x0E}, 0x0E08, 0x0E08},
    {"space", {0x39}, 0x3920, 0x3920},
    {"slash", {0x35}, 0x352F, 0x352F},
    {"shift tab", {0x2A, 0x0F}, 0x0F00, 0x0F00},
    {"F1", {0x3B}, 0x3B00, 0x3B00},
    {"shift F1", {0x2A, 0x3B}, 0x5400, 0x5400},
    {"ctrl F10", {0x1D, 0x44}, 0x6700, 0x6700},
    {"alt F2", {0x38, 0x3C}, 0x6900, 0x6900},
    {"F11", {0x57}, 0x8500, 0},
    {"shift F12", {0x2A, 0x58}, 0x8800, 0},
    {"keypad 8", {0x48}, 0x4800, 0x4800},
    {"keypad 8 num lock", {0x45, 0xC5, 0x48}, 0x4838, 0x4838},
    {"keypad 5", {0x4C}, 0, 0},
    {"keypad minus", {0x4A}, 0x4A2D, 0x4A2D},
    {"grey up", {0xE0, 0x48, 0xE0, 0xC8}, 0x48E0, 0x4800},
    {"grey up with fake shift", {0xE0, 0x2A, 0xE0, 0x48}, 0x48E0, 0x4800},
    {"grey enter", {0xE0, 0x1C}, 0xE00D, 0x1C0D},
    {"grey slash", {0xE0, 0x35}, 0xE02F, 0x352F},
    {"ctrl grey up", {0x1D, 0xE0, 0x48}, 0x8DE0, 0},
    {"release only", {0x9E}, 0, 0},
    {"pause", {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, 0, 0},
};

TEST_F(Keyboard, BiosTranslatesScanCodes) {
    for (const KeyCase& c : kKeyCases) {
        for (bool extended : {true, false}) {
            host_reset();
            for (UBYTE b : c.bytes)
                kbd_feed(b);
            host_advance(1000);
            UWORD want = extended ? c.extended : c.standard;
            UWORD got  = 0;
            bool any   = extended ? bios_peek_key_ext(&got) : bios_peek_key(&got);
            EXPECT_EQ(any, want != 0) << c.name << (extended ? " (10h)" : " (00h)");
            if (!any) continue;
            EXPECT_EQ(got, want) << c.name << (extended ? " (10h)" : " (00h)");
            // Peeking leaves the key; reading takes it.
            UWORD read = extended ? bios_get_key_ext() : bios_get_key();
            EXPECT_EQ(read, want) << c.name;
            EXPECT_FALSE(bios_peek_key_ext(nullptr)) << c.name;
        }
    }
}

TEST_F(Keyboard, RingHoldsFifteenKeys) {
    for (int i = 0; i < 20; ++i) {
        kbd_feed(static_cast<UBYTE>(0x10 + i % 10)); // q w e r t y u i o p
        kbd_feed(static_cast<UBYTE>(0x90 + i % 10));
    }
    host_advance(1000);
    std::string typed;
    UWORD k = 0;
    while (bios_peek_key(&k)) {
        typed += static_cast<char>(bios_get_key() & 0xFF);
    }
    EXPECT_EQ(typed, "qwertyuiopqwert");
}

TEST_F(Keyboard, ShiftFlags) {
    struct Case {
        std::vector<UBYTE> bytes;
        UWORD flags;
    };
    const Case cases[] = {
        {{0x2A}, 0x0002},
        {{0x36}, 0x0001},
        {{0x2A, 0xAA}, 0x0000},
        {{0x1D}, 0x0104},
        {{0xE0, 0x1D}, 0x0404},
        {{0xE0, 0x1D, 0x1D, 0xE0, 0x9D}, 0x0104},
        {{0x38}, 0x0208},
        {{0xE0, 0x38}, 0x0808},
        {{0xE0, 0x2A}, 0x0000},
        {{0x3A}, 0x4040},
        {{0x3A, 0xBA}, 0x0040},
        {{0x3A, 0xBA, 0x3A, 0xBA}, 0x0000},
        {{0x45, 0xC5, 0x46}, 0x1030},
    };
    for (const Case& c : cases) {
        host_reset();
        for (UBYTE b : c.bytes)
            kbd_feed(b);
        host_advance(1000);
        EXPECT_EQ(bios_shift_flags(), c.flags) << "first byte " << int(c.bytes[0]);
    }
}

TEST_F(Keyboard, GameHandlerChainingToTheBios) {
    g_seen.clear();
    g_bios_key = dos_get_vector(9);
    dos_set_vector(9, chaining_keyboard);
    feed({0x23, 0xA3, 0x17, 0x97});
    EXPECT_EQ(g_seen, (std::vector<UBYTE>{0x23, 0xA3, 0x17, 0x97}));
    EXPECT_EQ(bios_get_key(), 0x2368);
    EXPECT_EQ(bios_get_key(), 0x1769);
}

uint64_t g_key_time = 0;
void late_key(uint64_t) {
    kbd_feed(0x1C);
    g_key_time = UINT64_MAX;
}
uint64_t late_key_next(uint64_t) {
    return g_key_time;
}

TEST_F(Keyboard, GetKeyWaitsByLettingTimePass) {
    g_key_time = kPitHz / 2;
    host_add_device("test-key", late_key, late_key_next);
    EXPECT_EQ(bios_get_key(), 0x1C0D);
    EXPECT_GE(host_clock(), kPitHz / 2);
    EXPECT_LT(host_clock(), kPitHz / 2 + kPitHz / 100);
    host_remove_device("test-key");
}

TEST_F(Keyboard, ResetEmptiesEverything) {
    kbd_feed(0x2A);
    kbd_feed(0x1E);
    host_advance(1000);
    kbd_feed(0x30);
    kbd_reset();
    host_advance(1000);
    EXPECT_FALSE(bios_peek_key_ext(nullptr));
    EXPECT_EQ(bios_shift_flags(), 0);
}

} // namespace

namespace {

// The window's keys as the keyboard would send them (SDL scan code numbers
// are the USB usage ids).
TEST(SdlKeys, MapToSetOneCodes) {
    struct Case {
        int sdl, set1;
    };
    const Case cases[] = {
        {4, 0x1E},    // A
        {41, 0x01},   // Escape
        {40, 0x1C},   // Return
        {225, 0x2A},  // left shift
        {229, 0x36},  // right shift
        {224, 0x1D},  // left ctrl
        {228, 0x11D}, // right ctrl: E0h prefix
        {230, 0x138}, // right alt
        {82, 0x148},  // up arrow
        {96, 0x48},   // keypad 8
        {88, 0x11C},  // keypad enter
        {84, 0x135},  // keypad divide
        {58, 0x3B},   // F1
        {69, 0x58},   // F12
        {100, 0x56},  // the extra key of ISO keyboards, beside left shift
        {72, 0},      // pause: not sent
        {0, 0},       {-1, 0}, {100000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sdl_scancode_to_set1(c.sdl), c.set1) << c.sdl;
}

// A tap in the window shorter than the hold stays down for the program until
// the hold is over; a longer one is released as it comes.
TEST(SdlKeys, AShortTapIsHeldDownForTheMinimumHold) {
    constexpr uint64_t kHold = 1000;
    struct Op {
        char what; // 'p' press, 'r' release (expect `now`), 'd' release_due up to `at`
        int key;
        uint64_t at;
        bool now                   = false; // for 'r': delivered at once
        std::vector<int> delivered = {};    // for 'd': keys released, each at its press + kHold
    };
    struct Case {
        const char* name;
        std::vector<Op> ops;
    };
    const Case cases[] = {
        {"a long press is released as it comes",
         {{'p', 5, 0}, {'r', 5, kHold, true}, {'d', 0, ~0ull}}},
        {"a tap is held until its hold is over",
         {{'p', 5, 0}, {'r', 5, 100, false}, {'d', 0, kHold - 1}, {'d', 0, kHold, false, {5}}}},
        {"a press during the hold keeps the key down",
         {{'p', 5, 0},
          {'r', 5, 100, false},
          {'p', 5, 200},
          {'d', 0, ~0ull},
          {'r', 5, 300, false},
          {'d', 0, kHold + 199},
          {'d', 0, kHold + 200, false, {5}}}},
        {"keys are held each on its own",
         {{'p', 5, 0},
          {'p', 6, 50},
          {'r', 5, 10, false},
          {'r', 6, 60, false},
          {'d', 0, kHold, false, {5}},
          {'d', 0, kHold + 50, false, {6}}}},
        {"keys out of range are released as they come",
         {{'p', -1, 0}, {'r', -1, 1, true}, {'r', KeyHold::kKeys, 1, true}, {'d', 0, ~0ull}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyHold hold(kHold);
        std::vector<uint64_t> pressed(KeyHold::kKeys + 1, 0);
        for (const Op& op : c.ops) {
            if (op.what == 'p') {
                hold.press(op.key, op.at);
                if (op.key >= 0) pressed[size_t(op.key)] = op.at;
            } else if (op.what == 'r') {
                EXPECT_EQ(hold.release(op.key, op.at), op.now) << op.key << " at " << op.at;
            } else {
                std::vector<int> got;
                hold.release_due(op.at, [&](int k, uint64_t at) {
                    got.push_back(k);
                    EXPECT_EQ(at, pressed[size_t(k)] + kHold) << k;
                });
                EXPECT_EQ(got, op.delivered) << "up to " << op.at;
            }
        }
        EXPECT_EQ(hold.next_due(), UINT64_MAX); // nothing left held back
    }
}

} // namespace
