// Timer services: one timer interrupt shared by up to 16 clients, each called
// at its own period, plus a seventeenth slot that keeps the BIOS clock at its
// own rate. Used only while a sound driver is loaded; without one the game
// tick installs its own interrupt 8 handler.
//
// The chip is programmed for the shortest period in use. Every interrupt adds
// that period to each running slot's elapsed time, and a slot whose elapsed
// time reaches its period has its callback run. Callbacks run inside the
// interrupt and are never re-entered.
#pragma once

#include "kalv/types.h"

using TimerCallback = void (*)();

enum : UWORD { kTimerFree = 0, kTimerStopped = 1, kTimerRunning = 2 };

struct TimerSlot {
    UWORD state;            // kTimerFree, kTimerStopped or kTimerRunning
    ULONG elapsed;          // microseconds since the callback last ran
    ULONG period;           // microseconds between runs; kPeriodUnset until set
    TimerCallback callback; // run from the interrupt
};

constexpr int kTimerClientSlots = 16;
constexpr int kBiosTimerSlot    = 16; // always the BIOS chain
constexpr int kTimerSlotCount   = 17;
constexpr ULONG kPeriodUnset    = 0xFFFFFFFFu;
constexpr ULONG kBiosPeriod     = 54925; // microseconds, about 18.2 per second
// Periods are whole microseconds: a faster rate would have a period of 0.
constexpr ULONG kMaxTimerHz = 1000000;

extern TimerSlot timer_slots[kTimerSlotCount];
extern UWORD timer_clients; // client slots in use
extern UWORD timer_busy;    // set while the interrupt walks the slots
extern ULONG pit_period;    // microseconds the chip runs at; kPeriodUnset before the first

// Client slots. A slot is 0..15; -1 means none.
SLONG RegisterTimer(TimerCallback callback); // first free slot (stopped, no period) or -1
void ReleaseTimer(SLONG slot);               // the last client unhooks and resets the chip
void ReleaseAllTimers();
void StartTimer(SLONG slot);                    // stopped -> running
UWORD SetTimerPeriod(SLONG slot, ULONG micros); // returns the slot's previous state
// SetTimerPeriod(slot, 1,000,000 / hz); a rate of 0 or above kMaxTimerHz sets nothing.
void SetTimerFrequency(SLONG slot, ULONG hz);

// The divisor last written to the chip (0 stands for 65,536). Drivers are
// handed this routine so that they can ask for it at any time.
ULONG GetTimerChipDivisor();
// Channel 0, mode 3, through ports 43h/40h; remembers the divisor.
void ProgramTimerChip(ULONG divisor);
void ProgramTimerPeriod(ULONG micros);
// Programs the chip for the shortest period among the slots in use.
void UpdateTimerRate();

// Interrupt 8 while the services are hooked.
void TimerServiceInterrupt();
void HookTimerInterrupt();
void UnhookTimerInterrupt();
