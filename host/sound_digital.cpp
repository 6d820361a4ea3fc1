// The native digital-audio driver: one sample voice. Samples are checked and
// copied when they are set, so the voice never reads the program's memory
// after that; whether a sample still plays follows the machine clock, so the
// answer is the same whether or not anything pulls the audio.
#include "host/sound_digital.h"

#include "host/dpmi.h"
#include "host/machine.h"
#include "host/sound_drivers.h"
#include "host/sound_mixer.h"

#include <cstring>

namespace {

struct Digital {
    bool initialised;
    SampleData pending; // the sample set, started by the next start
    ULONG pending_rate;
    bool ever_started;
    bool playing;          // a sample was started and not stopped
    uint64_t started;      // clock of the start
    uint64_t duration;     // clocks the sample lasts
    uint64_t paused_at;    // 0 when not paused
    uint64_t paused_total; // clocks spent paused
};
Digital dig;

ULONG arg(const ULONG* args, int count, int i) {
    return i < count ? args[i] : 0;
}

// The sample at `address`, or null when no valid sample lies there.
SampleData read_sample(ULONG address, ULONG* rate) {
    if (!lin_range_ok(address, sizeof(DigitalSampleHeader))) return nullptr;
    DigitalSampleHeader h;
    std::memcpy(&h, lin_to_ptr(address), sizeof h);
    if (!digital_sample_head_ok(h)) return nullptr;
    ULONG data = address + ULONG(sizeof h);
    if (!lin_range_ok(data, h.length)) return nullptr;
    const UBYTE* p = lin_to_ptr(data);
    *rate          = h.rate;
    return std::make_shared<const std::vector<UBYTE>>(p, p + h.length);
}

uint64_t played_clocks() {
    uint64_t now = dig.paused_at ? dig.paused_at : host_clock();
    return now - dig.started - dig.paused_total;
}

ULONG status() {
    if (!dig.playing) return dig.ever_started ? kDigitalFinished : kDigitalIdle;
    return played_clocks() >= dig.duration ? kDigitalFinished : kDigitalPlaying;
}

void stop() {
    if (dig.playing) mixer_voice_stop();
    dig.playing   = false;
    dig.paused_at = 0;
}

void start() {
    stop();
    dig.ever_started = true;
    if (!dig.pending) return;
    dig.playing      = true;
    dig.started      = host_clock();
    dig.duration     = uint64_t(dig.pending->size()) * kPitHz / dig.pending_rate;
    dig.paused_at    = 0;
    dig.paused_total = 0;
    mixer_voice_start(dig.pending, dig.pending_rate);
}

void pause(bool on) {
    if (!dig.playing || (dig.paused_at != 0) == on) return;
    if (on) {
        dig.paused_at = host_clock() | 1; // 0 stands for "not paused"
    } else {
        dig.paused_total += host_clock() - dig.paused_at;
        dig.paused_at = 0;
    }
    mixer_voice_pause(on);
}

} // namespace

ULONG digital_driver_routine(UWORD routine, ULONG operand, const ULONG* args, int count) {
    switch (routine) {
    case 100: return operand; // the descriptor in the module's data
    case 101: return 1;       // the card answers at any setting
    case 102:
        dig.initialised = true;
        mixer_install();
        return 0;
    case 104:
        stop();
        dig.initialised = false;
        return 0;
    case 123: dig.pending = read_sample(arg(args, count, 1), &dig.pending_rate); return 0;
    case 124: return status();
    case 125: start(); return 0;
    case 126: stop(); return 0;
    case 127: pause(true); return 0;
    case 128: pause(false); return 0;
    case 133: return 0; // samples need no preparation; they are checked when set
    default: return 0;
    }
}

void digital_driver_reset() {
    dig = {};
}
