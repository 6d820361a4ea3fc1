// Timer services: the one timer interrupt multiplexed among the sound
// drivers' service routines, the game tick and the BIOS clock.
#include "library/timer_services.h"

#include "host/dos.h"
#include "host/machine.h"
#include "host/ports.h"

TimerSlot timer_slots[kTimerSlotCount];
UWORD timer_clients;
UWORD timer_busy;
ULONG pit_period = kPeriodUnset;

namespace {
// The divisor last written to the chip. (The host's own pit_divisor() reads
// the chip; this is what the services believe they wrote.)
ULONG chip_divisor;
IsrFn saved_timer_vector;

constexpr UBYTE kPitCommand = 0x43, kPitChannel0 = 0x40, kPicCommand = 0x20;
constexpr UBYTE kChannel0Mode3 = 0x36, kEndOfInterrupt = 0x20;
// One chip count lasts 0.838 µs.
constexpr ULONG kCountNanos10 = 8380;

// Passes the interrupt on to the handler that held interrupt 8 before the
// services; it ends the interrupt itself.
void BiosChain() {
    if (saved_timer_vector) saved_timer_vector();
}

bool client_slot(SLONG slot) {
    return slot >= 0 && slot < kTimerClientSlots;
}

// Changes to the slot table run with interrupts held back.
struct InterruptsOff {
    bool was = host_disable_interrupts();
    ~InterruptsOff() { host_restore_interrupts(was); }
};
} // namespace

ULONG GetTimerChipDivisor() {
    return chip_divisor;
}

void ProgramTimerChip(ULONG divisor) {
    outp(kPitCommand, kChannel0Mode3);
    outp(kPitChannel0, UBYTE(divisor & 0xFF));
    outp(kPitChannel0, UBYTE(divisor >> 8 & 0xFF));
    chip_divisor = divisor;
}

void ProgramTimerPeriod(ULONG micros) {
    ProgramTimerChip(micros < kBiosPeriod ? micros * 10000 / kCountNanos10 : 0);
}

void UpdateTimerRate() {
    ULONG shortest = kPeriodUnset;
    for (const TimerSlot& s : timer_slots)
        if (s.state != kTimerFree && s.period < shortest) shortest = s.period;
    if (shortest == pit_period) return;
    pit_period = shortest;
    ProgramTimerPeriod(shortest);
    for (TimerSlot& s : timer_slots)
        s.elapsed = 0;
}

void HookTimerInterrupt() {
    saved_timer_vector                   = dos_get_vector(8);
    timer_slots[kBiosTimerSlot].callback = BiosChain;
    dos_set_vector(8, TimerServiceInterrupt);
}

void UnhookTimerInterrupt() {
    if (saved_timer_vector) dos_set_vector(8, saved_timer_vector);
    saved_timer_vector = nullptr;
}

void TimerServiceInterrupt() {
    if (!timer_busy) {
        timer_busy = 1;
        for (int i = 0; i < kTimerSlotCount; i++) {
            TimerSlot& s = timer_slots[i];
            if (s.state != kTimerRunning) continue;
            s.elapsed += pit_period;
            if (s.elapsed < s.period) continue;
            s.elapsed -= s.period;
            if (i == kBiosTimerSlot) {
                // The BIOS handler ends the interrupt; nothing follows it.
                timer_busy = 0;
                s.callback();
                return;
            }
            if (s.callback) s.callback();
        }
        timer_busy = 0;
    }
    outp(kPicCommand, kEndOfInterrupt);
}

SLONG RegisterTimer(TimerCallback callback) {
    InterruptsOff off;
    if (timer_clients == 0) {
        for (TimerSlot& s : timer_slots)
            s = {kTimerFree, 0, kPeriodUnset, nullptr};
        pit_period = kPeriodUnset;
        HookTimerInterrupt();
        SetTimerPeriod(kBiosTimerSlot, kBiosPeriod);
        timer_slots[kBiosTimerSlot].state = kTimerRunning;
    }
    for (SLONG slot = 0; slot < kTimerClientSlots; slot++) {
        if (timer_slots[slot].state != kTimerFree) continue;
        timer_slots[slot] = {kTimerStopped, 0, kPeriodUnset, callback};
        timer_clients++;
        return slot;
    }
    return -1;
}

void ReleaseTimer(SLONG slot) {
    InterruptsOff off;
    if (!client_slot(slot) || timer_slots[slot].state == kTimerFree) return;
    timer_slots[slot] = {kTimerFree, 0, kPeriodUnset, nullptr};
    if (timer_clients > 0) timer_clients--;
    if (timer_clients == 0) {
        ProgramTimerChip(0);
        UnhookTimerInterrupt();
        timer_slots[kBiosTimerSlot].state = kTimerFree;
    }
}

void ReleaseAllTimers() {
    for (SLONG slot = kTimerClientSlots - 1; slot >= 0; slot--)
        ReleaseTimer(slot);
}

void StartTimer(SLONG slot) {
    InterruptsOff off;
    if (client_slot(slot) && timer_slots[slot].state == kTimerStopped)
        timer_slots[slot].state = kTimerRunning;
}

UWORD SetTimerPeriod(SLONG slot, ULONG micros) {
    InterruptsOff off;
    if (slot < 0 || slot >= kTimerSlotCount) return kTimerFree;
    TimerSlot& s   = timer_slots[slot];
    UWORD previous = s.state;
    s.state        = kTimerStopped;
    s.period       = micros;
    s.elapsed      = 0;
    UpdateTimerRate();
    s.state = previous;
    return previous;
}

void SetTimerFrequency(SLONG slot, ULONG hz) {
    // A rate of 0 would divide by zero, and one above a million would make a
    // period of 0: that slot would run on every interrupt while the chip's
    // period added nothing to the others, so the game tick and the BIOS clock
    // would stop. Either asks for nothing.
    if (hz != 0 && hz <= kMaxTimerHz) SetTimerPeriod(slot, 1000000 / hz);
}
