// The timer chip and the BIOS clock: rates from the programmed divisor, ticks
// on exact clocks, and the BIOS count kept by chaining to its handler.
#include "host/host.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

IsrFn g_bios_timer = nullptr;
std::vector<uint64_t> g_tick_clocks;
ULONG g_game_ticks = 0;

// A game's timer handler: count, and let the BIOS have every fourth tick so
// its clock keeps its own rate.
void game_timer() {
    ++g_game_ticks;
    g_tick_clocks.push_back(host_clock());
    if (g_game_ticks % 4 == 0)
        g_bios_timer();
    else
        outp(0x20, 0x20);
}

void program_divisor(UWORD divisor) {
    outp(0x43, 0x36);
    outp(0x40, static_cast<UBYTE>(divisor));
    outp(0x40, static_cast<UBYTE>(divisor >> 8));
}

class Pit : public ::testing::Test {
  protected:
    void SetUp() override {
        host_reset(::testing::TempDir() + "kalv_pit_c");
        g_game_ticks = 0;
        g_tick_clocks.clear();
    }
    void install_game_timer() {
        g_bios_timer = dos_get_vector(8);
        dos_set_vector(8, game_timer);
    }
};

TEST_F(Pit, PowerOnRunsTheBiosClockAt18Hz) {
    EXPECT_EQ(pit_divisor(), 0u);
    EXPECT_NEAR(pit_rate_hz(), 18.2065, 0.001);
    host_advance(10 * kPitHz);
    EXPECT_NEAR(bios_tick_count(), 182, 1);
    ULONG in_memory = 0;
    std::memcpy(&in_memory, lin_to_ptr(0x46C), 4);
    EXPECT_EQ(in_memory, bios_tick_count());
}

TEST_F(Pit, GameRateWithTheBiosClockChained) {
    install_game_timer();
    program_divisor(0x4000);
    EXPECT_EQ(pit_divisor(), 0x4000u);
    EXPECT_NEAR(pit_rate_hz(), 72.83, 0.01);
    host_advance(10 * kPitHz);
    EXPECT_NEAR(g_game_ticks, 728, 1);
    EXPECT_NEAR(bios_tick_count(), 182, 1);
    // Back to the BIOS rate, as the game leaves it.
    program_divisor(0);
    dos_set_vector(8, g_bios_timer);
    ULONG before = bios_tick_count();
    host_advance(10 * kPitHz);
    EXPECT_NEAR(bios_tick_count() - before, 182, 1);
}

TEST_F(Pit, TicksFallOnExactClocks) {
    install_game_timer();
    program_divisor(16572); // the timer services' 72 Hz
    uint64_t start = host_clock();
    host_advance(5 * kPitHz);
    ASSERT_FALSE(g_tick_clocks.empty());
    EXPECT_EQ(g_tick_clocks[0], start + 16572);
    for (size_t i = 1; i < g_tick_clocks.size(); ++i)
        ASSERT_EQ(g_tick_clocks[i] - g_tick_clocks[i - 1], 16572u) << "tick " << i;
    EXPECT_EQ(g_tick_clocks.size(), 5 * kPitHz / 16572);
}

TEST_F(Pit, IdleWaitsOneTickAtATime) {
    install_game_timer();
    program_divisor(0x4000);
    uint64_t start = host_clock();
    while (g_game_ticks < 10)
        host_idle();
    EXPECT_EQ(g_tick_clocks.back(), start + 10 * 0x4000);
}

TEST_F(Pit, OtherAccessModesAndTheLatchedCount) {
    outp(0x43, 0x16); // low byte only
    outp(0x40, 0x80);
    EXPECT_EQ(pit_divisor(), 0x80u);
    outp(0x43, 0x26); // high byte only
    outp(0x40, 0x12);
    EXPECT_EQ(pit_divisor(), 0x1200u);
    outp(0x43, 0x86); // channel 2: not the game's timer
    outp(0x42, 0x01);
    EXPECT_EQ(pit_divisor(), 0x1200u);

    program_divisor(1000);
    host_advance(300);
    outp(0x43, 0x00); // latch channel 0
    host_advance(200);
    UWORD count = inp(0x40);
    count       = static_cast<UWORD>(count | inp(0x40) << 8);
    EXPECT_GT(count, 600);
    EXPECT_LE(count, 700); // what it was at the latch, not now
}

TEST_F(Pit, BiosClockWrapsAtMidnight) {
    ULONG last = 0x1800AF;
    std::memcpy(lin_to_ptr(0x46C), &last, 4);
    // Other devices (the retrace) may wake the idle loop first.
    for (int i = 0; i < 100 && bios_tick_count() == last; i++)
        host_idle();
    EXPECT_EQ(bios_tick_count(), 0u);
    EXPECT_EQ(*lin_to_ptr(0x470), 1);
}

// Ticks the program could not take (a long computation without a host entry,
// interrupts held off) come one after another once it can, a quarter of a
// second's worth at most.
TEST_F(Pit, OwedTicksComeLater) {
    install_game_timer();
    program_divisor(1000);
    bool was = host_disable_interrupts();
    host_advance(5000);
    EXPECT_EQ(g_game_ticks, 0u);
    host_restore_interrupts(was);
    EXPECT_EQ(g_game_ticks, 5u);

    was = host_disable_interrupts();
    host_advance(kPitHz);
    host_restore_interrupts(was);
    EXPECT_EQ(g_game_ticks, 5u + kPitHz / 4 / 1000);
    host_advance(1000);
    EXPECT_EQ(g_game_ticks, 6u + kPitHz / 4 / 1000); // back to one per period
}

TEST_F(Pit, HandlerWithoutEndOfInterruptStopsTheTimer) {
    dos_set_vector(8, [] { ++g_game_ticks; });
    program_divisor(1000);
    host_advance(10000);
    EXPECT_EQ(g_game_ticks, 1u);
    EXPECT_TRUE(pic_in_service(0));
}

} // namespace
