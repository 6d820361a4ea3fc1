// Timer services: several clients at their own rates on one timer chip, the
// BIOS clock kept at its rate, and the chip and vector given back at the end.
#include "test_sound_support.h"

#include "host/pic.h"
#include "host/pit.h"

using namespace sound_test;

namespace {

// Runs timer callbacks against the host's emulated timer chip, lets time pass with host_advance
// and compares how often they ran with the rate asked for. The callbacks take no argument, so they
// count in these two file-wide counters, which SetUp clears before each test. The chip interrupts
// at the fastest client's rate, and slower clients and the BIOS clock are served from the same
// interrupt.
int ticks_a, ticks_b;
void count_a() {
    ticks_a++;
}
void count_b() {
    ticks_b++;
}
void nothing() {}

class TimerServices : public SoundTest {
  protected:
    void SetUp() override {
        SoundTest::SetUp();
        ticks_a = ticks_b = 0;
    }
    // A new slot is stopped and has no period, so the rate is set before the slot starts to run.
    SLONG start(TimerCallback cb, ULONG hz) {
        SLONG slot = RegisterTimer(cb);
        SetTimerFrequency(slot, hz);
        StartTimer(slot);
        return slot;
    }
};

// host_advance counts in chip clocks, so kPitHz of them make one second.
constexpr uint64_t kTenSeconds = 10 * kPitHz;

} // namespace

TEST_F(TimerServices, TwoClientsGetTheirRatesAndTheBiosClockKeepsItsOwn) {
    SLONG game = start(count_a, 72);
    EXPECT_EQ(GetTimerChipDivisor(), 16572u); // 13,888 µs
    SLONG music = start(count_b, 100);
    EXPECT_EQ(pit_period, 10000u);
    EXPECT_EQ(GetTimerChipDivisor(), 11933u);
    EXPECT_EQ(pit_divisor(), 11933u);
    EXPECT_NE(game, music);

    ULONG bios = bios_tick_count();
    host_advance(kTenSeconds);
    // With an interrupt every 10,000 µs, this client must run on about 720 of the 1,000
    // interrupts, not on each one.
    EXPECT_NEAR(ticks_a, 720, 3);
    EXPECT_NEAR(ticks_b, 1000, 3);
    EXPECT_NEAR(int(bios_tick_count() - bios), 182, 2);
}

TEST_F(TimerServices, TheGameTickAloneRunsTheBiosSlotEveryFourthInterrupt) {
    start(count_a, 72);
    ULONG bios = bios_tick_count();
    host_advance(kTenSeconds);
    EXPECT_NEAR(ticks_a, 720, 2);
    int bios_ticks = int(bios_tick_count() - bios);
    EXPECT_NEAR(bios_ticks, 182, 2);
    // Three interrupts make 41,664 µs, short of the BIOS period of 54,925; the fourth brings
    // 55,552.
    EXPECT_NEAR(double(ticks_a) / bios_ticks, 54925.0 / 13888, 0.1); // about 4
}

TEST_F(TimerServices, ReleasingKeepsTheRateUntilTheLastClientRestoresTheChipAndVector) {
    IsrFn before = dos_get_vector(8);
    SLONG game   = start(count_a, 72);
    SLONG music  = start(count_b, 100);
    EXPECT_NE(dos_get_vector(8), before);

    ReleaseTimer(music);
    EXPECT_EQ(GetTimerChipDivisor(), 11933u); // the faster rate stays
    host_advance(kPitHz);
    EXPECT_NEAR(ticks_a, 72, 2);
    EXPECT_EQ(ticks_b, 0);

    ReleaseTimer(-1);    // ignored
    ReleaseTimer(music); // already free
    EXPECT_EQ(timer_clients, 1);

    ReleaseTimer(game);
    EXPECT_EQ(timer_clients, 0);
    // The chip takes a divisor of 0 as 65,536, its slowest rate of about 18.2 interrupts a second,
    // hence the 18 BIOS ticks expected below.
    EXPECT_EQ(GetTimerChipDivisor(), 0u);
    EXPECT_EQ(pit_divisor(), 0u);
    EXPECT_EQ(dos_get_vector(8), before);
    ULONG bios = bios_tick_count();
    host_advance(kPitHz);
    EXPECT_NEAR(int(bios_tick_count() - bios), 18, 1);
    EXPECT_NEAR(ticks_a, 72, 2);
}

TEST_F(TimerServices, SixteenClientsAtMostAndReleaseAllFreesThem) {
    for (int i = 0; i < kTimerClientSlots; i++)
        EXPECT_EQ(RegisterTimer(nothing), i);
    EXPECT_EQ(RegisterTimer(nothing), -1);
    EXPECT_EQ(timer_clients, kTimerClientSlots);
    ReleaseAllTimers();
    EXPECT_EQ(timer_clients, 0);
    EXPECT_EQ(dos_get_vector(8), bios_vector(8));
}

TEST_F(TimerServices, SetTimerPeriodKeepsTheSlotsStateAndReturnsIt) {
    SLONG slot = RegisterTimer(count_a);
    EXPECT_EQ(timer_slots[slot].period, kPeriodUnset);
    EXPECT_EQ(SetTimerPeriod(slot, 20000), kTimerStopped);
    EXPECT_EQ(timer_slots[slot].state, kTimerStopped);
    // Half a second at 20,000 µs would be 25 runs if the slot were running.
    host_advance(kPitHz / 2);
    EXPECT_EQ(ticks_a, 0); // stopped slots are not run

    StartTimer(slot);
    EXPECT_EQ(SetTimerPeriod(slot, 10000), kTimerRunning);
    EXPECT_EQ(timer_slots[slot].state, kTimerRunning);
    host_advance(kPitHz);
    EXPECT_NEAR(ticks_a, 100, 2);
}

TEST_F(TimerServices, AnInterruptDuringACallbackIsNotCountedAndRunsNothing) {
    start(count_a, 100);
    host_advance(kPitHz / 10);
    int before = ticks_a;
    timer_busy = 1; // as while a callback runs
    host_advance(kPitHz / 10);
    EXPECT_EQ(ticks_a, before);
    // Without the end of interrupt the controller would hold back further timer interrupts, and
    // counting could not resume below.
    EXPECT_FALSE(pic_in_service(0)); // the interrupt was still ended
    timer_busy = 0;
    host_advance(kPitHz / 10);
    // Ten, not twenty: the interrupts that came while busy are not made up for.
    EXPECT_NEAR(ticks_a - before, 10, 1);
}

TEST_F(TimerServices, AFrequencyOfZeroAsksForNothing) {
    SLONG slot = RegisterTimer(count_a);
    SetTimerFrequency(slot, 0);
    EXPECT_EQ(timer_slots[slot].period, kPeriodUnset);
    EXPECT_EQ(pit_period, kBiosPeriod);
}

// Above a million a second the period would be 0 µs: that slot would run on
// every interrupt and no other slot would ever gather time.
TEST_F(TimerServices, AFrequencyAboveAMillionAsksForNothingAndTheOthersKeepRunning) {
    start(count_a, 72);
    const SLONG fast = start(count_b, 2000000);
    EXPECT_EQ(timer_slots[fast].period, kPeriodUnset);
    // 1,000,000 / 72 cut to a whole number; the refused request has not sped up the chip.
    EXPECT_EQ(pit_period, 13888u);
    const ULONG bios = bios_tick_count();
    host_advance(kPitHz);
    EXPECT_NEAR(ticks_a, 72, 2);
    EXPECT_NEAR(int(bios_tick_count() - bios), 18, 1);
    EXPECT_EQ(ticks_b, 0);
}
