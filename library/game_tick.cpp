// The 72 Hz game tick. With a sound driver the timer interrupt belongs to the
// timer services, and the tick is one of their clients; without one the tick
// has interrupt 8 to itself and keeps the BIOS clock alive by passing every
// fourth interrupt on.
#include "library/input.h"
#include "library/music.h"
#include "library/screen.h"
#include "library/sound.h"
#include "library/timer_services.h"
#include "library/utils.h"

#include "host/dos.h"
#include "host/machine.h"
#include "host/ports.h"

ULONG game_ticks      = 0;
UBYTE frame_ticks     = 0;
UBYTE tick_flag       = 0;
UBYTE net_joining     = 0;
SLONG game_timer_slot = -1;

namespace {

constexpr UWORD kPicCommand  = 0x20;
constexpr UBYTE kEndOfIrq    = 0x20;
constexpr UWORD kPitChannel0 = 0x40;
constexpr UWORD kPitCommand  = 0x43;
constexpr UBYTE kPitMode3Ch0 = 0x36;
constexpr UBYTE kTimerVector = 8;

IsrFn saved_timer_vector = nullptr;

void program_timer(ULONG divisor) {
    outp(kPitCommand, kPitMode3Ch0);
    outp(kPitChannel0, static_cast<UBYTE>(divisor & 0xFF));
    outp(kPitChannel0, static_cast<UBYTE>((divisor >> 8) & 0xFF));
}

bool sound_driver_wanted() {
    return effects_available || music_available;
}

// The join screen draws into the work screen while the picture shows the old
// band; swapping the two every 256 ticks makes the band blink.
void blink_join_band() {
    if (WScreen == nullptr || PScreen == nullptr) return;
    ExchangeBuffers(WScreen + kJoinBandOffset, PScreen + kJoinBandOffset, kJoinBandBytes);
}

} // namespace

void GameTimerTick() {
    ++game_ticks;
    ++frame_ticks;
    tick_flag = 1;
    if (net_joining && frame_ticks == 0) blink_join_band();
}

void WaitFrameTick() {
    while (frame_ticks == 0)
        host_idle();
}

void GameTimerInterrupt() {
    GameTimerTick();
    if (game_ticks % kBiosChainEvery == 0 && saved_timer_vector != nullptr)
        saved_timer_vector(); // the BIOS handler ends the interrupt itself
    else
        outp(kPicCommand, kEndOfIrq);
}

void SetupTimer() {
    if (sound_driver_wanted()) {
        game_timer_slot = RegisterTimer(GameTimerTick);
        if (game_timer_slot == -1) return;
        SetTimerFrequency(game_timer_slot, kTickHz);
        StartTimer(game_timer_slot);
        return;
    }
    saved_timer_vector = dos_get_vector(kTimerVector);
    program_timer(kTickDivisor);
    dos_set_vector(kTimerVector, GameTimerInterrupt);
}

void ResetTimer() {
    // Only what SetupTimer installed is taken down; with a driver the timer
    // services go with the driver shut-down.
    if (sound_driver_wanted() || saved_timer_vector == nullptr) return;
    program_timer(0);
    dos_set_vector(kTimerVector, saved_timer_vector);
    saved_timer_vector = nullptr;
}
