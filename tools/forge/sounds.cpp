// The forge's sample banks: short synthesised effects in the digital
// driver's format (host/sound_digital.h), each bank a data file of samples
// and a table of SampleRecord with the sample's offset, priority and flag.
#include "tools/forge/sounds.h"

#include "host/sound_digital.h"
#include "library/sound.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

// Synthesises sound effects as 8-bit samples and packs them into banks, each a data block and a
// table that indexes it. An effect list is chosen by bank name; each entry is rendered frame by
// frame from a waveform and an envelope, given a header and appended to the data, while its offset
// goes into the table. Noise, filter and phase state last for one sample only, so a bank comes out
// the same on every run. The rate below sets the frame count, the time step, the phase step and
// the header's rate together.
constexpr int kRate = 11025;

enum class Kind {
    Shot,
    Burst,
    Laser,
    Flame,
    Blast,
    Thump,
    Step,
    Beep,
    Chime,
    Rise,
    Fall,
    Siren,
    Whistle,
    Drone,
    Fanfare,
    Dirge
};

struct Effect {
    Kind kind;
    // Shot, Burst, Flame, Blast and Step are pure noise and their sound does not depend on this,
    // so the mission and front-end lists give them 0.
    int pitch;  // Hz of the tone, or the noise colour
    int millis; // length
    UBYTE priority;
    UBYTE flag;
};

// A deterministic noise source (the same bytes on every run).
struct Noise {
    uint32_t state = 0x2545F491;
    double next() {
        // The unsigned product wraps at 32 bits, which the generator relies on.
        state = state * 1664525u + 1013904223u;
        // The top 24 bits, 0 to 2^24 - 1, divided by 2^23 give 0 to just under 2, so the result
        // lies in [-1, 1).
        return double(state >> 8) / double(1 << 23) - 1.0;
    }
};

// Rises linearly from 0 to 1 over `attack`, then decays exponentially. The last factor fades the
// final 10 ms to zero so that the sound does not end in a click: 5 ms before the end it is 0.5.
// Callers keep t below length, or the factor would turn negative.
double envelope(double t, double length, double attack, double decay) {
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay) * std::min(1.0, (length - t) / 0.01);
}

// Phase counts whole cycles, not radians; only its fraction matters here.
double square(double phase) {
    return std::fmod(phase, 1.0) < 0.5 ? 1.0 : -1.0;
}

// One sample of the effect at time t (seconds); `lp` keeps a low-pass state.
double voice(const Effect& e, double t, double length, Noise& noise, double& lp, double& phase) {
    // Must be called once per frame in order, since noise, lp and phase carry over from one call
    // to the next.
    const double two_pi = 6.283185307179586;
    double f = e.pitch, v = 0;
    switch (e.kind) {
    case Kind::Shot: v = noise.next() * envelope(t, length, 0.001, 0.04); break;
    // Time restarts every 60 ms, so the envelope fires again for each shot: 240 ms holds four.
    case Kind::Burst: v = noise.next() * envelope(std::fmod(t, 0.06), 0.06, 0.001, 0.015); break;
    case Kind::Laser:
        // The pitch glides down to 30 per cent: 1800 Hz ends near 540 Hz.
        f = e.pitch * (1.0 - 0.7 * t / length);
        v = square(phase) * envelope(t, length, 0.002, 0.2);
        break;
    case Kind::Flame:
        // A one-pole low-pass: lp moves a fraction of the way to each new noise value. A smaller
        // fraction gives a duller and quieter rumble, hence the larger gain for Blast than for
        // Flame.
        lp += 0.3 * (noise.next() - lp);
        v = 2.5 * lp * envelope(t, length, 0.05, 0.5);
        break;
    case Kind::Blast:
        lp += 0.08 * (noise.next() - lp);
        v = 5.0 * lp * envelope(t, length, 0.005, 0.25);
        break;
    case Kind::Thump:
        f = e.pitch * (1.0 - 0.5 * t / length);
        v = std::sin(two_pi * phase) * envelope(t, length, 0.002, 0.05);
        break;
    case Kind::Step:
        lp += 0.15 * (noise.next() - lp);
        v = 1.5 * lp * envelope(t, length, 0.002, 0.02); // steps stay in the background
        break;
    case Kind::Beep: v = square(phase) * 0.6 * envelope(t, length, 0.003, 1.0); break;
    case Kind::Chime:
        // The second half sounds a fifth higher, 660 Hz then 990 Hz, under one envelope that is
        // not struck again.
        f = t < length / 2 ? e.pitch : e.pitch * 1.5;
        v = std::sin(two_pi * phase) * envelope(t, length, 0.003, 0.3);
        break;
    case Kind::Rise:
        f = e.pitch * (1.0 + 2.0 * t / length);
        v = (0.5 * square(phase) + 0.3 * noise.next()) * envelope(t, length, 0.02, 0.5);
        break;
    case Kind::Fall:
        f = e.pitch * (1.0 - 0.6 * t / length);
        v = (0.5 * square(phase) + 0.3 * noise.next()) * envelope(t, length, 0.02, 0.5);
        break;
    case Kind::Siren:
        // Alternates every quarter second between the pitch and three quarters of it, such as 800
        // and 600 Hz.
        f = std::fmod(t, 0.5) < 0.25 ? e.pitch : e.pitch * 0.75;
        v = square(phase) * 0.6 * envelope(t, length, 0.01, 2.0);
        break;
    case Kind::Whistle:
        f = e.pitch * (1.0 - 0.5 * t / length);
        v = std::sin(two_pi * phase) * envelope(t, length, 0.05, 2.0);
        break;
    case Kind::Drone:
        // The sine runs an octave below the square. Halving the phase works only because phase is
        // never wrapped to 0..1; wrapping would make the sine jump.
        v = (0.6 * square(phase) + 0.4 * std::sin(two_pi * phase * 0.5)) *
            envelope(t, length, 0.02, 0.6);
        break;
    case Kind::Fanfare:
        // Three equal notes, a major chord going up: 520, 650, 780 Hz.
        f = e.pitch * (t < length / 3 ? 1.0 : t < 2 * length / 3 ? 1.25 : 1.5);
        v = square(phase) * 0.5 * envelope(t, length, 0.01, 1.0);
        break;
    case Kind::Dirge:
        f = e.pitch * (t < length / 3 ? 1.0 : t < 2 * length / 3 ? 0.84 : 0.67);
        v = square(phase) * 0.5 * envelope(t, length, 0.01, 1.0);
        break;
    }
    // Adding up the frequency step by step keeps the wave continuous when f changes; computing f *
    // t instead would jump at each new note and distort the glides.
    phase += f / kRate;
    return v;
}

Bytes synthesise(const Effect& e, uint32_t seed) {
    // Integer division drops a part frame: 260 ms gives 2866 frames.
    int frames = e.millis * kRate / 1000;
    Noise noise;
    // The seed gives effects of the same kind different noise, so the steps in one bank are not
    // identical.
    noise.state ^= seed * 0x9E3779B9u;
    double lp = 0, phase = 0, length = e.millis / 1000.0;
    DigitalSampleHeader h{};
    std::memcpy(h.magic, kDigitalSampleMagic, 2);
    h.rate   = kRate;
    // Counts sound frames only, neither the header nor the padding byte added below.
    h.length = ULONG(frames);
    Bytes out(sizeof h);
    std::memcpy(out.data(), &h, sizeof h);
    for (int i = 0; i < frames; i++) {
        double v = voice(e, double(i) / kRate, length, noise, lp, phase);
        // 128 is silence; v = 1 gives 228 and v = -1 gives 28. The filtered noise has gains above
        // 1 and can pass the range, so it is clamped before the conversion to a byte.
        out.push_back(UBYTE(std::clamp(128.0 + 100.0 * v, 0.0, 255.0)));
    }
    // Padding with silence keeps each sample's size even, so every sample in a bank starts at an
    // even offset.
    if (out.size() % 2) out.push_back(128);
    return out;
}

SampleBank build_bank(const std::vector<Effect>& effects) {
    SampleBank bank;
    // The zeroed record 0 lets a sample number index the table directly: 32 effects make 33
    // records.
    bank.table.assign(sizeof(SampleRecord), 0);
    for (size_t i = 0; i < effects.size(); i++) {
        SampleRecord r{};
        // Taken before the sample is appended, so it is the offset of the sample's header.
        r.address  = ULONG(bank.data.size());
        r.priority = effects[i].priority;
        r.flag     = effects[i].flag;
        Bytes s    = synthesise(effects[i], uint32_t(i + 1));
        bank.data.insert(bank.data.end(), s.begin(), s.end());
        const UBYTE* p = reinterpret_cast<const UBYTE*>(&r);
        bank.table.insert(bank.table.end(), p, p + sizeof r);
    }
    return bank;
}

// The mission bank, by sample number from 1: weapons, explosions, the air
// strike, persuasion, the scanner, the end of a mission, the police, steps.
const std::vector<Effect>& mission_effects() {
    // Position decides both the sample number and the noise seed, so inserting an entry renumbers
    // all later samples and alters their noise.
    static const std::vector<Effect> effects = {
        {Kind::Shot, 0, 260, 3, 0},        // 1 shotgun
        {Kind::Shot, 0, 140, 2, 0},        // 2 pistol
        {Kind::Step, 0, 90, 1, 1},         // 3 step
        {Kind::Laser, 1800, 300, 3, 0},    // 4 laser
        {Kind::Flame, 0, 500, 3, 0},       // 5 flamer
        {Kind::Step, 0, 80, 1, 1},         // 6 step
        {Kind::Beep, 880, 120, 1, 0},      // 7 beep
        {Kind::Thump, 200, 100, 1, 0},     // 8 drop
        {Kind::Blast, 0, 900, 5, 0},       // 9 explosion
        {Kind::Thump, 120, 200, 2, 0},     // 10 hit
        {Kind::Burst, 0, 240, 2, 1},       // 11 uzi
        {Kind::Shot, 0, 300, 3, 0},        // 12 long range
        {Kind::Burst, 0, 360, 3, 1},       // 13 mini-gun
        {Kind::Chime, 660, 500, 4, 0},     // 14 persuaded
        {Kind::Beep, 1320, 100, 1, 0},     // 15 pick up
        {Kind::Thump, 160, 120, 1, 0},     // 16 put down
        {Kind::Chime, 1200, 250, 1, 1},    // 17 scanner ping
        {Kind::Whistle, 1600, 1200, 5, 0}, // 18 air strike
        {Kind::Drone, 70, 700, 2, 1},      // 19 engine
        {Kind::Fall, 300, 300, 2, 0},      // 20 door
        {Kind::Beep, 990, 80, 1, 0},       // 21 select
        {Kind::Rise, 500, 450, 4, 0},      // 22 gauss gun
        {Kind::Fanfare, 520, 1200, 6, 0},  // 23 mission won
        {Kind::Dirge, 330, 1400, 6, 0},    // 24 mission lost
        {Kind::Thump, 90, 250, 2, 0},      // 25 fall
        {Kind::Beep, 440, 150, 1, 0},      // 26 refused
        {Kind::Chime, 880, 300, 2, 0},     // 27 item done
        {Kind::Siren, 800, 900, 3, 0},     // 28 police shout
        {Kind::Step, 0, 70, 1, 1},         // 29 step
        {Kind::Step, 0, 100, 1, 1},        // 30 step
        {Kind::Beep, 1100, 100, 1, 0},     // 31 beep
        {Kind::Thump, 250, 150, 1, 0},     // 32 knock
    };
    return effects;
}

// The front-end bank: screen openings and closings, then the cues of the
// outcome cut scenes.
const std::vector<Effect>& front_end_effects() {
    static const std::vector<Effect> effects = {
        {Kind::Rise, 300, 500, 1, 0},    // 1 screen up
        {Kind::Fall, 700, 450, 1, 0},    // 2 screen out
        {Kind::Fanfare, 520, 900, 1, 0}, // 3
        {Kind::Laser, 1800, 300, 1, 0},  // 4
        {Kind::Flame, 0, 500, 1, 0},     // 5
        {Kind::Thump, 120, 250, 1, 0},   // 6
        {Kind::Chime, 660, 500, 1, 0},   // 7
        {Kind::Beep, 880, 200, 1, 0},    // 8
        {Kind::Blast, 0, 900, 1, 0},     // 9
        {Kind::Dirge, 330, 900, 1, 0},   // 10
        {Kind::Burst, 0, 300, 1, 0},     // 11
        {Kind::Siren, 700, 800, 1, 0},   // 12
        {Kind::Burst, 0, 400, 1, 0},     // 13
        {Kind::Beep, 990, 80, 1, 0},     // 14
        {Kind::Beep, 660, 80, 1, 0},     // 15
        {Kind::Chime, 1200, 200, 1, 0},  // 16
    };
    return effects;
}

// The intro's banks: the cues of its animation, samples 1 to 18.
std::vector<Effect> intro_effects(int bank) {
    // One kind per sample, in sample order; the loop below runs to 18 and must match the number of
    // entries.
    static const Kind kinds[] = {
        Kind::Beep,  Kind::Chime, Kind::Rise,    Kind::Fall,  Kind::Drone,   Kind::Step,
        Kind::Thump, Kind::Laser, Kind::Blast,   Kind::Siren, Kind::Whistle, Kind::Shot,
        Kind::Burst, Kind::Flame, Kind::Fanfare, Kind::Dirge, Kind::Chime,   Kind::Rise};
    std::vector<Effect> effects;
    for (int i = 0; i < 18; i++)
        effects.push_back({kinds[i], 400 + 60 * i + 200 * bank, 250 + 25 * (i % 8), 1, 0});
    return effects;
}

} // namespace

SampleBank forge_sample_bank(const std::string& stem) {
    if (stem == "data/sound-1") return build_bank(front_end_effects());
    // Two names share one bank, as each install directory gets it under its own name.
    if (stem == "data/sound-d" || stem == "data/sound-0") return build_bank(mission_effects());
    if (stem == "data/isnds-0") return build_bank(intro_effects(0));
    if (stem == "data/isnds-1") return build_bank(intro_effects(1));
    throw std::invalid_argument("no sample bank " + stem);
}

// Each bank as "<stem>.dat" and "<stem>.tab" in the install directories that read it.
FORGE_STEP(sample_banks, 710) {
    const struct {
        const char* stem;
        bool a, b;
    } banks[] = {{"data/sound-1", true, true},
                 {"data/sound-d", true, false},
                 {"data/sound-0", false, true},
                 {"data/isnds-0", true, true},
                 {"data/isnds-1", true, true}};
    for (const auto& bank : banks) {
        // Built once per name, so the data and the table offsets written to either directory
        // belong together.
        SampleBank made = forge_sample_bank(bank.stem);
        for (auto [wanted, where] :
             {std::pair{bank.a, Install::A}, std::pair{bank.b, Install::B}}) {
            if (!wanted) continue;
            ctx.write(where, std::string(bank.stem) + ".dat", made.data);
            ctx.write(where, std::string(bank.stem) + ".tab", made.table);
        }
    }
}
