// The campaign clock: one call a frame. The function keys act once per press,
// counted by the keyboard handler whenever the press falls (also while the
// frame waits out its pace, when the screen's own hot key test may take the
// key from KeyOn before the clock's next call); a held key's repeats are no
// presses. The clock never takes a key from KeyOn, so a screen's own hot key
// on F1..F4 still acts. A single-player frame lasts at least one tick, and at least
// `frame_pace` ticks from pace 3 up; a network game is paced by its lockstep
// exchange.
#include "frontend/campaign_clock.h"

#include "frontend/campaign.h"
#include "frontend/screens.h"
#include "frontend/widgets.h"
#include "library/input.h"
#include "library/music.h"
#include "library/sound.h"
#include "mission/edition.h"
#include "mission/statistics.h"

#include "host/machine.h"

#include <cstdio>

ULONG frame_pace     = kMissionFramePace;
UBYTE scanner_switch = 1;
UBYTE campaign_hour  = 0;

namespace {

constexpr int kFunctionKeys       = 5;
constexpr ULONG kFastClockDivisor = 96; // the fast clock: a 96th of a day a call
constexpr SLONG kDateX = 500, kDateY = 10, kDateLineStep = 16;

void act_on_key(int k) {
    switch (k) {
    case 0: effects_on = UBYTE(1 - effects_on); break;
    case 1: music_on = UBYTE(1 - music_on); break;
    case 2:
        if (frame_pace > 0) --frame_pace;
        break;
    case 3:
        if (frame_pace < kMaxFramePace) ++frame_pace;
        break;
    default: scanner_switch = UBYTE(1 - scanner_switch); break;
    }
}

void read_function_keys() {
    for (int k = 0; k < kFunctionKeys; ++k) {
        const UBYTE presses    = KeyPresses[kKeyF1 + k];
        KeyPresses[kKeyF1 + k] = 0;
        for (UBYTE n = 0; n < presses; ++n)
            act_on_key(k);
    }
}

void pace_frame() {
    // Only a running network mission with another machine still in it has the
    // exchange to pace it: the screens that follow MULTIPLAYER GAME, and the
    // last machine left in a mission, keep the pace, or their clock races.
    if (edition_hooks.exchange_paces()) return;
    // Composing a frame takes no time on this machine's clock, and a screen's
    // retrace wait may end inside the tick it began in: a frame spans at least
    // one tick, so that no frame goes unpaced and the clock runs at its pace.
    WaitFrameTick();
    if (frame_pace >= kMinWaitingPace)
        while (frame_ticks < frame_pace && frame_ticks != 0)
            host_idle();
    frame_ticks = 0;
}

void research_hour(ULONG ticks_per_day) {
    const ULONG hour = ULONG(players[local_player].time_of_day) / (ticks_per_day / 24);
    if (UBYTE(hour) == campaign_hour) return;
    campaign_hour      = UBYTE(hour);
    const UBYTE status = research_project.status;
    if (status == kProjectRunning || status == kProjectNoMoney)
        research_project.status = advance_research();
}

// True when this call began a new day.
bool advance_time(ULONG ticks_per_day) {
    PlayerRecord& rec = players[local_player];
    const SLONG last  = SLONG(ticks_per_day - 1);
    if (rec.time_of_day >= last) {
        rec.time_of_day -= last;
        if (++rec.day > kDaysInYear) {
            rec.day = 1;
            ++rec.year;
        }
        return true;
    }
    const ULONG step = fast_clock_cheat ? ticks_per_day / kFastClockDivisor : 1;
    rec.time_of_day += SLONG(step);
    mission_duration += step;
    return false;
}

} // namespace

void forget_function_key_presses() {
    for (int k = 0; k < kFunctionKeys; ++k)
        KeyPresses[kKeyF1 + k] = 0;
}

UBYTE tick_campaign_clock(ULONG ticks_per_day) {
    read_function_keys();
    pace_frame();
    if (ticks_per_day < kFastClockDivisor) return 0; // no clock runs this slowly
    research_hour(ticks_per_day);
    if (!advance_time(ticks_per_day)) return 0;
    if (!network_game) regions_new_day();
    return 1;
}

void format_date(char* buffer, int size) {
    const PlayerRecord& rec = players[local_player];
    ULONG hour              = ULONG(rec.time_of_day) / kScreenHourTicks;
    if (rec.time_of_day < 0) hour = 0;
    if (hour > 23) hour = 23; // the last tick of a day reads as hour 24
    std::snprintf(buffer, size_t(size), "%02u:%u:%uNC", unsigned(hour), unsigned(rec.day),
                  unsigned(rec.year));
}

void print_date() {
    char text[32];
    format_date(text, sizeof text);
    print_text(text, kDateX, kDateY, kDateLineStep, kFontMediumLit, front_sprite_table(),
               kFrontSpacing, 0, 0, kToWorkScreen);
}
