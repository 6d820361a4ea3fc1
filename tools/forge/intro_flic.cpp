// The intro's animation, "data/intro.dat": 998 frames of 320 x 200 cut to the
// intro's frame script byte for byte. The script refills a 700,000-byte
// stream window at fixed frames with fixed byte counts, so each stretch
// between two loads must hold exactly the bytes its load brings in: the
// scenes are drawn with a panel of changing read-out noise whose size is
// steered frame by frame toward the stretch's budget, and the last frame of
// a stretch makes up the rest with sub-chunks of a type the player drops.
//
// While a caption is up (the script's T cues) a frame carries only a word
// delta: no byte run and no colours, as either would wipe or blank the band.
// The caption band, rows 180 to 189, is colour 0 in every picture; colour 0
// is black and colour 255, the caption ink, white in the one palette.
#include "tools/forge/intro_flic.h"
#include "tools/forge/flics.h"

#include "intro/intro.h"
#include "library/flic_decode.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

constexpr int kFrames       = 998;
constexpr unsigned kPadType = 18; // a sub-chunk type the player reads and drops
constexpr size_t kPadMax    = 64000;
constexpr size_t kFrameHead = 16;
constexpr size_t kSubHead   = 6;
constexpr int kBandTop = 180, kBandBottom = 190;
constexpr int kPanelWidth   = 96;
constexpr int kPanelMaxRows = 170;
constexpr double kAimFactor = 0.97;

// The script's loads and captions, read from the program's own table.
struct Plan {
    std::vector<int> load_frames; // frames >= 1 with an L cue
    std::vector<long> load_bytes; // their byte counts
    long first_load = 0;          // the frame-0 load
    std::vector<bool> captioned;  // by frame 0..998: a caption is up
};

Plan read_plan() {
    Plan p;
    p.captioned.assign(kFrames + 1, false);
    int caption = 0, frame = 0;
    for (const intro::ScriptCue* c = intro::intro_cues; c->frame != -1; ++c) {
        for (; frame < c->frame; ++frame)
            p.captioned[size_t(frame)] = caption != 0;
        if (c->command == 'L') {
            if (c->frame == 0)
                p.first_load = c->argument;
            else
                p.load_frames.push_back(c->frame), p.load_bytes.push_back(c->argument);
        }
        if (c->command == 'T') caption = c->argument;
    }
    for (; frame <= kFrames; ++frame)
        p.captioned[size_t(frame)] = caption != 0;
    return p;
}

// A small deterministic generator for the scenes.
struct Random {
    uint32_t seed;
    uint32_t next() {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    }
};

constexpr int kHues[][3] = {{2, 4, 8}, {8, 1, 1}, {1, 8, 2}, {8, 6, 1},
                            {1, 7, 8}, {6, 1, 8}, {7, 7, 7}};
constexpr int kRamp      = 32; // ramps of 32 shades from colour 32 on

// Colour 0 black, 1..31 a grey ramp, seven hue ramps, 255 white.
Bytes intro_palette() {
    Bytes pal(768, 0);
    auto put = [&](int i, int r, int g, int b) {
        pal[size_t(3 * i)]     = uint8_t(std::clamp(r, 0, 63));
        pal[size_t(3 * i + 1)] = uint8_t(std::clamp(g, 0, 63));
        pal[size_t(3 * i + 2)] = uint8_t(std::clamp(b, 0, 63));
    };
    for (int i = 1; i < 32; i++)
        put(i, 2 * i, 2 * i, 2 * i);
    for (int h = 0; h < 7; h++)
        for (int k = 0; k < kRamp; k++) {
            int v = k * 63 / 31;
            put(32 + kRamp * h + k, v * kHues[h][0] / 8, v * kHues[h][1] / 8, v * kHues[h][2] / 8);
        }
    put(255, 63, 63, 63);
    return pal;
}

uint8_t shade(int hue, int level) {
    return uint8_t(32 + kRamp * (hue % 7) + std::clamp(level, 0, 31));
}

// One scene per stretch between loads: a banded sky in its hue, a skyline or
// a lab wall, a status strip under the caption band, a read-out panel whose
// rows of noise carry the stretch's bytes, and a marker gliding along.
struct Scene {
    int number;
    int hue;
    int panel_x, panel_y;
};

void fill(Bytes& pic, int x0, int y0, int x1, int y1, uint8_t c) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, kFlicWidth - 1), y1 = std::min(y1, kFlicHeight - 1);
    for (int y = y0; y <= y1; y++) {
        if (y >= kBandTop && y < kBandBottom) continue; // the caption band stays black
        std::memset(&pic[size_t(y) * kFlicWidth + size_t(x0)], c, size_t(std::max(0, x1 - x0 + 1)));
    }
}

Bytes draw_background(const Scene& s) {
    Bytes pic(size_t(kFlicWidth) * kFlicHeight, 0);
    for (int y = 0; y < kBandTop; y++)
        fill(pic, 0, y, kFlicWidth - 1, y, shade(s.hue, 2 + y * 14 / kBandTop));
    Random r{uint32_t(7919 * (s.number + 1))};
    if (s.number % 2 == 0) {
        for (int x = 0; x < kFlicWidth;) { // a skyline
            int w = 14 + int(r.next() % 30), top = 70 + int(r.next() % 80);
            fill(pic, x, top, x + w - 2, kBandTop - 1, shade(s.hue + 3, 4 + int(r.next() % 6)));
            for (int wy = top + 6; wy < kBandTop - 6; wy += 10)
                for (int wx = x + 3; wx < x + w - 5; wx += 6)
                    if (r.next() % 3 == 0) fill(pic, wx, wy, wx + 2, wy + 3, shade(3, 28));
            x += w;
        }
    } else {
        for (int y = 20; y < kBandTop; y += 40) // a lab wall of panels
            for (int x = 8; x < kFlicWidth; x += 64)
                fill(pic, x, y, x + 54, y + 32, shade(s.hue + 1, 6 + (x / 64 + y / 40) % 5));
        fill(pic, 20, 60, 60, 170, shade(s.hue + 2, 14)); // a figure on the table
        fill(pic, 30, 44, 50, 58, shade(s.hue + 2, 18));
    }
    for (int x = 0; x < kFlicWidth; x += 40) // the status strip
        fill(pic, x, kBandBottom + 2, x + 30, kFlicHeight - 2, shade(s.hue, 10 + x / 40));
    fill(pic, s.panel_x - 2, s.panel_y - 2, s.panel_x + kPanelWidth + 1,
         s.panel_y + kPanelMaxRows / 2, shade(6, 4));
    return pic;
}

// The frame's picture: the background, `rows` rows of read-out noise and the
// marker at its place along the frame's step.
Bytes draw_frame(const Bytes& background, const Scene& s, int step, int rows, Random& noise) {
    Bytes pic = background;
    int y0    = s.panel_y;
    for (int y = y0; y < y0 + rows && y < kFlicHeight; y++) {
        if (y >= kBandTop && y < kBandBottom) continue;
        uint8_t* row = &pic[size_t(y) * kFlicWidth + size_t(s.panel_x)];
        for (int x = 0; x < kPanelWidth; x++)
            row[x] = shade(s.hue, 8 + int(noise.next() % 24));
    }
    int mx = 4 + step * 3 % (kFlicWidth - 12), my = 4 + (s.number * 11) % 30;
    fill(pic, mx, my, mx + 5, my + 5, 255);
    return pic;
}

struct Encoded {
    Bytes frame;
    bool byte_run = false;
};

Encoded encode(const Bytes& pic, const Bytes& old, bool first, bool captioned) {
    std::vector<Bytes> subs;
    Encoded e;
    if (first) {
        subs.push_back(flic_sub_chunk(kFlicColours, flic_colour_data(intro_palette(), nullptr)));
        subs.push_back(flic_sub_chunk(kFlicByteRun, flic_byte_run_data(pic)));
        e.byte_run = true;
    } else if (pic != old) {
        Bytes delta = flic_word_delta_data(pic, old);
        Bytes runs  = captioned ? Bytes() : flic_byte_run_data(pic);
        e.byte_run  = !runs.empty() && runs.size() < delta.size();
        subs.push_back(e.byte_run ? flic_sub_chunk(kFlicByteRun, runs)
                                  : flic_sub_chunk(kFlicWordDelta, delta));
    }
    e.frame = flic_frame_chunk(subs);
    return e;
}

// Makes up `bytes` (0 or at least a sub-chunk head) with dropped sub-chunks.
std::vector<Bytes> padding(size_t bytes) {
    std::vector<Bytes> pads;
    while (bytes > 0) {
        size_t data = std::min(bytes - kSubHead, kPadMax);
        if (bytes - kSubHead - data != 0 && bytes - kSubHead - data < kSubHead) data -= kSubHead;
        pads.push_back(flic_sub_chunk(kPadType, Bytes(data, 0)));
        bytes -= data + kSubHead;
    }
    return pads;
}

// The sub-chunks of an encoded frame chunk, to rebuild it with padding.
std::vector<Bytes> sub_chunks(const Bytes& frame) {
    std::vector<Bytes> subs;
    size_t at = kFrameHead;
    while (at < frame.size()) {
        size_t size = frame[at] | frame[at + 1] << 8 | size_t(frame[at + 2]) << 16;
        subs.emplace_back(frame.begin() + long(at), frame.begin() + long(at + size));
        at += size;
    }
    return subs;
}

} // namespace

IntroMovie forge_intro_movie() {
    const Plan plan = read_plan();
    IntroMovie movie;
    Bytes& file = movie.file;
    // The header chunk: 12 bytes, frames, width, height.
    file = {12,
            0,
            0,
            0,
            0x12,
            0xAF,
            uint8_t(kFrames),
            uint8_t(kFrames >> 8),
            uint8_t(kFlicWidth),
            uint8_t(kFlicWidth >> 8),
            uint8_t(kFlicHeight),
            0};
    Bytes old(size_t(kFlicWidth) * kFlicHeight, 0);
    Random noise{12345};
    int rows = 0;
    for (size_t s = 0; s < plan.load_frames.size(); s++) {
        const int first = plan.load_frames[s];
        const int end   = s + 1 < plan.load_frames.size() ? plan.load_frames[s + 1] : kFrames + 1;
        // Each stretch holds its frames whole; the last one's load lacks the
        // head of a frame that does not follow.
        long remaining = plan.load_bytes[s] + (end == kFrames + 1 ? long(kSubHead) : 0);
        const Scene scene{int(s), int(s) % 7, 200 - int(s % 3) * 40, 16 + int(s % 4) * 6};
        const Bytes background = draw_background(scene);
        for (int f = first; f < end; f++) {
            const bool captioned = plan.captioned[size_t(f)];
            const bool last      = f == end - 1;
            const long aim       = last ? remaining - long(kSubHead) - 1
                                        : long(double(remaining) / double(end - f) * kAimFactor);
            // Two tries: a guess of the noise rows, then one correction by
            // what a row was seen to cost.
            Random saved = noise;
            Bytes pic    = draw_frame(background, scene, f, rows, noise);
            Encoded e    = encode(pic, old, f == 1, captioned);
            for (int attempt = 0; attempt < 6; attempt++) {
                long size       = long(e.frame.size());
                long correction = (aim - size) / (kPanelWidth + 6);
                if (last && size > aim) correction = std::min(correction, -1L);
                if (correction == 0 || (rows == 0 && correction < 0) ||
                    (rows == kPanelMaxRows && correction > 0))
                    break;
                rows  = std::clamp(rows + int(correction), 0, kPanelMaxRows);
                noise = saved;
                pic   = draw_frame(background, scene, f, rows, noise);
                e     = encode(pic, old, f == 1, captioned);
            }
            long size = long(e.frame.size());
            if (last) {
                long pad = remaining - size;
                if (pad != 0 && pad < long(kSubHead))
                    throw std::runtime_error("intro: a stretch ends too full to pad");
                std::vector<Bytes> subs = sub_chunks(e.frame);
                for (Bytes& p : padding(size_t(pad)))
                    subs.push_back(std::move(p));
                movie.padding += size_t(pad);
                e.frame = flic_frame_chunk(subs);
                size    = long(e.frame.size());
            }
            if (size > remaining) throw std::runtime_error("intro: a stretch overflows its load");
            remaining -= size;
            if (e.byte_run) movie.byte_run_frames.push_back(f);
            file.insert(file.end(), e.frame.begin(), e.frame.end());
            old = std::move(pic);
        }
        if (remaining != 0) throw std::runtime_error("intro: a stretch misses its load");
    }
    return movie;
}

FORGE_STEP(intro_movie, 520) {
    ctx.write_both("data/intro.dat", forge_intro_movie().file);
}
