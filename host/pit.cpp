// The timer chip's channel 0 (ports 40h and 43h) and the BIOS clock it drives.
//
// The host's clock counts in the chip's own input clocks, so a divisor is a
// period in clocks and every tick falls on an exact clock: the ticks of a
// divisor d come at load + k * d, with no rounding that could drift.
//
// Channel 0 raises IRQ 0 once per period in its periodic modes (2 and 3, the
// only ones programs give it). A new count starts its first period at once.
//
// On a PC the tick interrupts whatever the program computes; here it can only
// be delivered when the program next enters the host. With the real clock a
// long stretch of computing may span several periods, so the ticks it owes
// are delivered one after another as soon as each one is ended, up to a
// quarter of a second's worth.
#include "host/pit.h"

#include "host/dpmi.h"
#include "host/machine.h"
#include "host/machine_detail.h"
#include "host/pic.h"
#include "host/ports.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr UWORD kDataPort     = 0x40;
constexpr UWORD kCommandPort  = 0x43;
constexpr ULONG kBiosTickAddr = 0x46C; // 0040:006Ch
constexpr ULONG kMidnightAddr = 0x470; // 0040:0070h
constexpr ULONG kTicksPerDay  = 0x1800B0;

// Access modes of the command byte (bits 5..4).
enum Access : UBYTE { kLatch = 0, kLowOnly = 1, kHighOnly = 2, kLowHigh = 3 };

struct Channel0 {
    ULONG divisor      = 0;     // as written; 0 stands for 65,536
    uint64_t next_tick = 65536; // clock of the next IRQ 0
    UBYTE access       = kLowHigh;
    UBYTE mode         = 3;
    bool write_high    = false; // low/high access: the low byte is written
    UBYTE write_low    = 0;
    bool read_high     = false;
    bool latched       = false;
    UWORD latch        = 0;
    uint64_t owed      = 0; // ticks due and not yet delivered
};

Channel0 g_pit;

uint64_t period() {
    return g_pit.divisor ? g_pit.divisor : 65536;
}

void load_count(ULONG count) {
    g_pit.divisor   = count;
    g_pit.next_tick = host_clock() + period();
    host_reschedule();
}

// The counter counts down once per clock from the divisor; the chip reports
// 0 for the full 65,536.
UWORD current_count() {
    uint64_t now  = host_clock();
    uint64_t left = g_pit.next_tick > now ? g_pit.next_tick - now : period();
    return static_cast<UWORD>(left);
}

void command_write(UWORD, UBYTE value) {
    if ((value >> 6) != 0) return; // channels 1 and 2 drive nothing here
    UBYTE access = (value >> 4) & 3;
    if (access == kLatch) {
        if (!g_pit.latched) {
            g_pit.latched   = true;
            g_pit.latch     = current_count();
            g_pit.read_high = false;
        }
        return;
    }
    g_pit.access     = access;
    g_pit.mode       = (value >> 1) & 7;
    g_pit.write_high = false;
    g_pit.read_high  = false;
    g_pit.latched    = false;
}

void data_write(UWORD, UBYTE value) {
    switch (g_pit.access) {
    case kLowOnly: load_count(value); break;
    case kHighOnly: load_count(static_cast<ULONG>(value) << 8); break;
    default:
        if (!g_pit.write_high) {
            g_pit.write_low  = value;
            g_pit.write_high = true;
        } else {
            g_pit.write_high = false;
            load_count(g_pit.write_low | static_cast<ULONG>(value) << 8);
        }
        break;
    }
}

UBYTE data_read(UWORD) {
    UWORD count = g_pit.latched ? g_pit.latch : current_count();
    bool high   = g_pit.access == kHighOnly || (g_pit.access == kLowHigh && g_pit.read_high);
    if (g_pit.access == kLowHigh) g_pit.read_high = !g_pit.read_high;
    bool done = g_pit.access != kLowHigh || !g_pit.read_high;
    if (done) g_pit.latched = false;
    return static_cast<UBYTE>(high ? count >> 8 : count);
}

bool irq0_busy() {
    return (g_cpu.pending | g_cpu.in_service) & 0x01;
}

void pit_tick(uint64_t now) {
    if (now < g_pit.next_tick) return;
    uint64_t ticks = (now - g_pit.next_tick) / period() + 1;
    uint64_t most  = std::max<uint64_t>(1, kPitHz / 4 / period());
    g_pit.next_tick += ticks * period();
    g_pit.owed = std::min(g_pit.owed + ticks, most);
    if (!irq0_busy()) pic_raise(0);
}

void tick_delivered() {
    if (g_pit.owed) --g_pit.owed;
}

void tick_ended() {
    if (g_pit.owed && !irq0_busy()) pic_raise(0);
}

uint64_t pit_next(uint64_t) {
    return g_pit.next_tick;
}

ULONG read_bios_ticks() {
    ULONG count = 0;
    if (UBYTE* p = lin_to_ptr(kBiosTickAddr)) std::memcpy(&count, p, sizeof count);
    return count;
}

void write_bios_ticks(ULONG count) {
    if (UBYTE* p = lin_to_ptr(kBiosTickAddr)) std::memcpy(p, &count, sizeof count);
}

} // namespace

// The BIOS's timer handler: one tick of the time of day, wrapping at midnight
// (with the midnight flag set, as DOS expects), then the end of the interrupt.
void bios_int8() {
    ULONG count = read_bios_ticks() + 1;
    if (count >= kTicksPerDay) {
        count = 0;
        if (UBYTE* flag = lin_to_ptr(kMidnightAddr)) *flag = 1;
    }
    write_bios_ticks(count);
    outp(0x20, 0x20);
}

ULONG pit_divisor() {
    return g_pit.divisor;
}

double pit_rate_hz() {
    return static_cast<double>(kPitHz) / static_cast<double>(period());
}

ULONG bios_tick_count() {
    return read_bios_ticks();
}

void pit_continue(ULONG bios_ticks) {
    write_bios_ticks(bios_ticks % kTicksPerDay);
    const uint64_t now = host_clock();
    if (g_pit.next_tick <= now)
        g_pit.next_tick = now + period() - (now - g_pit.next_tick) % period();
    g_pit.owed = 0;
    host_reschedule();
}

void pit_reset() {
    g_pit           = Channel0{};
    g_pit.next_tick = host_clock() + period();
    write_bios_ticks(0);
    if (UBYTE* flag = lin_to_ptr(kMidnightAddr)) *flag = 0;
    port_register(kDataPort, data_read, data_write);
    port_register(kCommandPort, nullptr, command_write);
    pic_set_hooks(0, tick_delivered, tick_ended);
    host_add_device("pit", pit_tick, pit_next);
}
