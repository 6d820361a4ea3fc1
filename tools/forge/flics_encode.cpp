// The forge's FLC writer: a 128-byte header chunk, then one frame chunk per
// picture with colour, byte-run or word-delta sub-chunks.
#include "tools/forge/flics.h"

#include <cstring>
#include <stdexcept>

namespace {

// Packs 8-bit pictures and their palettes into one FLC byte string. flic_encode checks each frame,
// turns its palette and picture into data with the colour, byte-run and word-delta coders, wraps
// each piece with flic_sub_chunk, and joins the pieces into frame chunks behind the header. Later
// frames are coded against the one before, so they must be played in order. Multi-byte values are
// written low byte first, and no state is kept between calls.
constexpr size_t kHeaderBytes = 128;
constexpr size_t kChunkLimit  = 64000; // the player's chunk buffer
constexpr int kPairs          = kFlicWidth / 2;

void put16(Bytes& b, unsigned v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void put32(Bytes& b, unsigned long v) {
    put16(b, unsigned(v & 0xFFFF));
    put16(b, unsigned(v >> 16));
}
// Overwrites four bytes that must already exist; flic_encode uses it to fill in an offset once the
// header is built.
void set32(Bytes& b, size_t at, unsigned long v) {
    for (int i = 0; i < 4; i++)
        b[at + i] = uint8_t(v >> (8 * i));
}

} // namespace

// The stored size counts the 6-byte head, while the limit applies to the data alone. Noise can
// pass it: a byte-run row without runs takes 1 + 3 + 320 = 324 bytes, so 200 such rows make 64,800
// and throw.
Bytes flic_sub_chunk(unsigned type, const Bytes& data) {
    if (data.size() > kChunkLimit) throw std::runtime_error("flic: sub-chunk too large");
    Bytes out;
    put32(out, data.size() + 6);
    put16(out, type);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Each packet is a skip from the end of the previous one, a colour count and the RGB triples. If
// only colours 5 to 7 and 10 changed, the packets start 5, 3 and 2, 1. Both palettes need 768
// bytes.
Bytes flic_colour_data(const Bytes& now, const Bytes* before) {
    Bytes packets;
    unsigned count = 0;
    int position   = 0;
    int i          = 0;
    auto same      = [&](int c) {
        return before && (*before)[3 * c] == now[3 * c] && (*before)[3 * c + 1] == now[3 * c + 1] &&
               (*before)[3 * c + 2] == now[3 * c + 2];
    };
    while (i < 256) {
        if (same(i)) {
            i++;
            continue;
        }
        int end = i;
        while (end < 256 && !same(end))
            end++;
        packets.push_back(uint8_t(i - position)); // gaps are below 256 by construction
        packets.push_back(uint8_t(end - i));      // 256 colours are written as 0
        packets.insert(packets.end(), now.begin() + 3 * i, now.begin() + 3 * end);
        position = end;
        i        = end;
        count++;
    }
    if (count == 0) return {};
    Bytes out;
    put16(out, count);
    out.insert(out.end(), packets.begin(), packets.end());
    return out;
}

Bytes flic_byte_run_data(const Bytes& pic) {
    Bytes out;
    for (int y = 0; y < kFlicHeight; y++) {
        const uint8_t* row = &pic[size_t(y) * kFlicWidth];
        Bytes line;
        unsigned packets = 0;
        int x            = 0;
        while (x < kFlicWidth) {
            int run = 1;
            while (x + run < kFlicWidth && run < 127 && row[x + run] == row[x])
                run++;
            if (run >= 3) {
                line.push_back(uint8_t(run));
                line.push_back(row[x]);
                x += run;
            } else {
                int start = x;
                // Gathers literals until three equal pixels begin. The first pixel cannot break
                // out, because run was below 3 here, so x advances on every pass. Literal counts
                // are stored negative, down to -128; runs are positive and stop at 127.
                while (x < kFlicWidth && x - start < 128) {
                    if (x + 2 < kFlicWidth && row[x] == row[x + 1] && row[x] == row[x + 2]) break;
                    x++;
                }
                line.push_back(uint8_t(-(x - start)));
                line.insert(line.end(), row + start, row + x);
            }
            packets++;
        }
        // A row needs at most 160 packets (one literal, then a run of three, over and over), so
        // the count fits its byte.
        out.push_back(uint8_t(packets > 255 ? 255 : packets));
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

namespace {

uint16_t pair_at(const uint8_t* row, int p) {
    return uint16_t(row[2 * p] | row[2 * p + 1] << 8);
}

// The packets of one changed row: column skips over unchanged pixel pairs,
// repeated words where three or more are alike, literal words otherwise.
Bytes delta_row(const uint8_t* row, const uint8_t* old, unsigned& packets) {
    Bytes out;
    int x = 0; // pixel column after the last packet
    int p = 0;
    while (p < kPairs) {
        if (pair_at(row, p) == pair_at(old, p)) {
            p++;
            continue;
        }
        while (2 * p - x > 255) { // a skip longer than a byte: an empty packet
            out.push_back(254);
            out.push_back(0);
            x += 254;
            packets++;
        }
        // The distance is even, so 254 is the largest skip a packet holds: a first change at pair
        // 150 becomes an empty packet of 254, then a skip of 46.
        out.push_back(uint8_t(2 * p - x));
        int repeat = 1;
        // Compares the new row only with itself, so a repeat may run on over unchanged pairs,
        // which are rewritten with the value they already had.
        while (p + repeat < kPairs && repeat < 128 && pair_at(row, p + repeat) == pair_at(row, p))
            repeat++;
        if (repeat >= 3) {
            out.push_back(uint8_t(-repeat));
            put16(out, pair_at(row, p));
            p += repeat;
        } else {
            // Literal words up to the next unchanged pair or the next run of
            // three alike.
            int start = p;
            // The signs are the reverse of the byte run's: literal words count positive, hence at
            // most 127, and repeats negative, down to -128.
            while (p < kPairs && p - start < 127 && pair_at(row, p) != pair_at(old, p)) {
                if (p + 2 < kPairs && pair_at(row, p) == pair_at(row, p + 1) &&
                    pair_at(row, p) == pair_at(row, p + 2) && p > start)
                    break;
                p++;
            }
            out.push_back(uint8_t(p - start));
            out.insert(out.end(), row + 2 * start, row + 2 * p);
        }
        x = 2 * p;
        packets++;
    }
    return out;
}

} // namespace

Bytes flic_word_delta_data(const Bytes& pic, const Bytes& old) {
    Bytes body;
    unsigned lines = 0;
    int skipped    = 0;
    for (int y = 0; y < kFlicHeight; y++) {
        const uint8_t* row = &pic[size_t(y) * kFlicWidth];
        const uint8_t* was = &old[size_t(y) * kFlicWidth];
        if (std::memcmp(row, was, kFlicWidth) == 0) {
            skipped++;
            continue;
        }
        unsigned packets = 0;
        Bytes line       = delta_row(row, was, packets);
        if (packets == 0) {
            skipped++;
            continue;
        }
        // Three unchanged rows become 0xFFFD, whose set top bits tell it from a packet count.
        // Unchanged rows at the bottom get no word, and skips are not counted in lines.
        if (skipped) put16(body, unsigned(0x10000 - skipped)); // a negative word: lines to skip
        skipped = 0;
        put16(body, packets);
        body.insert(body.end(), line.begin(), line.end());
        lines++;
    }
    Bytes out;
    put16(out, lines);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Without sub-chunks this gives a bare 16-byte head, which flic_encode emits for a frame that
// repeats both the picture and the palette before it.
Bytes flic_frame_chunk(const std::vector<Bytes>& subs) {
    Bytes frame;
    size_t size = 16;
    for (const auto& s : subs)
        size += s.size();
    put32(frame, size);
    put16(frame, 0xF1FA);
    put16(frame, unsigned(subs.size()));
    frame.resize(16, 0);
    for (const auto& s : subs)
        frame.insert(frame.end(), s.begin(), s.end());
    return frame;
}

namespace {

Bytes header(const FlicMovie& movie) {
    Bytes h(kHeaderBytes, 0);
    set32(h, 0, kHeaderBytes); // the player's form: the header counts its own bytes
    h[4]  = 0x12;
    h[5]  = 0xAF;
    h[6]  = uint8_t(movie.pictures.size());
    h[7]  = uint8_t(movie.pictures.size() >> 8);
    h[8]  = uint8_t(kFlicWidth);
    h[9]  = uint8_t(kFlicWidth >> 8);
    h[10] = uint8_t(kFlicHeight);
    h[12] = 8; // bits per pixel
    h[14] = 3; // written completely
    set32(h, 16, movie.speed_ms);
    set32(h, 80, kHeaderBytes); // where the first frame starts
    return h;
}

} // namespace

Bytes flic_encode(const FlicMovie& movie) {
    if (movie.pictures.empty() || movie.pictures.size() != movie.palettes.size())
        throw std::runtime_error("flic: a movie needs a palette for each of its frames");
    Bytes file = header(movie);
    for (size_t f = 0; f < movie.pictures.size(); f++) {
        const Bytes& pic = movie.pictures[f];
        // The coders index rows and colours without checking sizes; the previous frame passed this
        // same test one turn earlier.
        if (pic.size() != size_t(kFlicWidth) * kFlicHeight || movie.palettes[f].size() != 768)
            throw std::runtime_error("flic: wrong picture or palette size");
        std::vector<Bytes> subs;
        // Frame 0 has nothing to compare with, so it gets one packet of all 256 colours: 2 + 2 +
        // 768 = 772 bytes.
        Bytes colours = flic_colour_data(movie.palettes[f], f ? &movie.palettes[f - 1] : nullptr);
        if (!colours.empty()) subs.push_back(flic_sub_chunk(4, colours));
        if (f == 0) {
            subs.push_back(flic_sub_chunk(15, flic_byte_run_data(pic)));
        } else if (pic != movie.pictures[f - 1]) {
            // A byte run takes at least three bytes a line: below that the
            // delta wins without trying.
            Bytes delta = flic_word_delta_data(pic, movie.pictures[f - 1]);
            // Empty runs means the byte run was not tried; at equal lengths the delta is kept.
            Bytes runs  = delta.size() > 3u * kFlicHeight ? flic_byte_run_data(pic) : Bytes();
            subs.push_back(runs.empty() || delta.size() <= runs.size() ? flic_sub_chunk(7, delta)
                                                                       : flic_sub_chunk(15, runs));
        }
        Bytes frame = flic_frame_chunk(subs);
        // Must come before the frame is appended, while file.size() is still its offset. A
        // one-frame movie leaves this field 0.
        if (f == 1) set32(file, 84, file.size()); // where the second frame starts
        file.insert(file.end(), frame.begin(), frame.end());
    }
    return file;
}
