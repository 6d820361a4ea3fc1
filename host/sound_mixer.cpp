// The audio stream of the sound drivers: a queue of clock-stamped changes
// applied as the stream passes their moment, one sample voice, the FM chip.
#include "host/sound_mixer.h"

#include "host/machine.h"
#include "host/opl.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace {

enum class Change { Opl, Start, Stop, Pause, Resume };

struct Event {
    uint64_t clock;
    Change change;
    UWORD reg;
    UBYTE value;
    SampleData pcm;
    ULONG rate;
};

struct Voice {
    SampleData pcm;
    uint64_t position; // 16.16 frames into the sample
    uint64_t step;     // 16.16 sample frames per mixer frame
    bool active;
    bool paused;
};

// Changes wait in the queue only while the back end is pulling the stream: a
// run without audio output never pulls, and there they apply at once. The
// limit keeps the queue small should pulling stop for good.
constexpr uint64_t kPullGap   = kPitHz / 2;
constexpr size_t kQueueLimit  = 16384;
constexpr double kFrameClocks = double(kPitHz) / kMixRate;
// The stream is put back in step with the clock when it drifts this far.
constexpr double kResyncClocks = kPitHz / 4.0;

std::deque<Event> queue;
Voice voice;
double stream_clock = 0;
bool streaming      = false;
uint64_t last_pull  = 0;

void apply(const Event& e) {
    switch (e.change) {
    case Change::Opl: opl_write(e.reg, e.value); break;
    case Change::Start:
        voice.pcm      = e.pcm;
        voice.position = 0;
        voice.step     = (uint64_t(e.rate) << 16) / kMixRate;
        voice.active   = e.pcm && !e.pcm->empty() && voice.step > 0;
        voice.paused   = false;
        break;
    case Change::Stop: voice.active = false; break;
    case Change::Pause: voice.paused = true; break;
    case Change::Resume: voice.paused = false; break;
    }
}

void apply_queued(size_t keep) {
    while (queue.size() > keep) {
        apply(queue.front());
        queue.pop_front();
    }
}

void post(Event e) {
    e.clock = host_clock();
    if (!streaming || e.clock - last_pull > kPullGap) {
        apply_queued(0);
        apply(e);
        return;
    }
    queue.push_back(std::move(e));
    apply_queued(kQueueLimit);
}

void render(int16_t* out, int frames) {
    opl_render(out, frames);
    if (!voice.active || voice.paused) return;
    const auto& pcm = *voice.pcm;
    for (int i = 0; i < frames; i++) {
        size_t at = size_t(voice.position >> 16);
        if (at >= pcm.size()) {
            voice.active = false;
            break;
        }
        int s = (int(pcm[at]) - 128) * 192;
        for (int c = 0; c < 2; c++)
            out[2 * i + c] = int16_t(std::clamp(out[2 * i + c] + s, -32768, 32767));
        voice.position += voice.step;
    }
}

} // namespace

void mixer_opl_write(UWORD reg, UBYTE value) {
    post({0, Change::Opl, reg, value, {}, 0});
}
void mixer_voice_start(SampleData pcm, ULONG rate) {
    post({0, Change::Start, 0, 0, std::move(pcm), rate});
}
void mixer_voice_stop() {
    post({0, Change::Stop, 0, 0, {}, 0});
}
void mixer_voice_pause(bool paused) {
    post({0, paused ? Change::Pause : Change::Resume, 0, 0, {}, 0});
}

void mixer_install() {
    host_set_audio_source(mixer_source, kMixRate);
}

void mixer_source(int16_t* out, int frames) {
    if (frames <= 0) return;
    last_pull    = host_clock();
    double start = std::max(0.0, double(host_clock()) - frames * kFrameClocks);
    if (!streaming || std::fabs(stream_clock - start) > kResyncClocks) stream_clock = start;
    streaming = true;
    int done  = 0;
    while (done < frames) {
        while (!queue.empty() && double(queue.front().clock) <= stream_clock) {
            apply(queue.front());
            queue.pop_front();
        }
        int n = frames - done;
        if (!queue.empty()) {
            double ahead = (double(queue.front().clock) - stream_clock) / kFrameClocks;
            n            = std::clamp(int(std::ceil(ahead)), 1, n);
        }
        render(out + 2 * done, n);
        done += n;
        stream_clock += n * kFrameClocks;
    }
}

void mixer_reset() {
    queue.clear();
    voice     = {};
    streaming = false;
    opl_reset();
}
