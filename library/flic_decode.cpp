// The FLC frame decoder. Every count and position read from the data is
// checked before it is used, so that no animation, however damaged, makes the
// decoder read past its data or write past the picture.
#include "library/flic_decode.h"

#include <cstring>

namespace {

// Reads little-endian values from a sub-chunk's bytes, never past its end.
struct Cursor {
    // Between calls `p` never passes `end`, so `end - p` is the number of bytes left; a failed
    // read moves nothing.
    const UBYTE* p;
    const UBYTE* end;

    bool byte(UBYTE& v) {
        if (p == end) return false;
        v = *p++;
        return true;
    }
    bool word(UWORD& v) {
        if (end - p < 2) return false;
        v = UWORD(p[0] | p[1] << 8);
        p += 2;
        return true;
    }
    // Hands out a pointer into the data instead of copying it, so `at` holds only as long as the
    // buffer behind the cursor. Taking 0 bytes succeeds, even at the end.
    bool take(const UBYTE*& at, ULONG n) {
        if (ULONG(end - p) < n) return false;
        at = p;
        p += n;
        return true;
    }
};

// Unchecked: the caller must already hold two bytes at `p`.
UWORD le16(const UBYTE* p) {
    return UWORD(p[0] | p[1] << 8);
}

// One line of word-delta packets, starting at column 0 of `row`.
bool delta_packets(Cursor& c, UWORD packets, UBYTE* row, UWORD width) {
    ULONG x = 0;
    for (ULONG i = 0; i < packets; i++) {
        UBYTE skip = 0, raw = 0;
        if (!c.byte(skip) || !c.byte(raw)) return false;
        // `x` may pass `width` here; the tests before each write catch it.
        x += skip;
        SBYTE count = SBYTE(raw);
        if (count >= 0) {
            ULONG n = 2u * ULONG(count);
            const UBYTE* src;
            if (!c.take(src, n)) return false;
            // A packet with count 0 only moves the column, which reaches beyond one skip byte:
            // skips of 255 and 45 lead to column 300.
            if (n == 0) continue;
            if (x + n > width) return false;
            std::memcpy(row + x, src, n);
            x += n;
        } else {
            // A negative count repeats one byte pair: raw 0xFE is -2, so two words, 4 bytes, are
            // written from 2 bytes of data.
            ULONG words = ULONG(-count);
            const UBYTE* pair;
            if (!c.take(pair, 2)) return false;
            if (x + 2 * words > width) return false;
            UBYTE* out = row + x;
            for (ULONG w = 0; w < words; w++, out += 2) {
                out[0] = pair[0];
                out[1] = pair[1];
            }
            x += 2 * words;
        }
    }
    return true;
}

// A count of 0 succeeds without calling the read function, so a sub-chunk that is only a head
// passes.
bool read_exact(FlicDecoder& d, void* dest, ULONG count) {
    return count == 0 || d.read(d.source, dest, count);
}

} // namespace

// Changes only the pixels its packets name; the rest of the picture stays from the frames before.
// On false, the lines already decoded remain changed.
bool flic_word_delta(const UBYTE* data, ULONG size, UBYTE* picture, UWORD width, UWORD height) {
    Cursor c{data, data + size};
    UWORD lines = 0;
    if (!c.word(lines)) return false;
    ULONG y = 0;
    for (ULONG line = 0; line < lines; line++) {
        UWORD op = 0;
        if (!c.word(op)) return false;
        // Bits 15 and 14 both set: skip that many lines (the word is negative).
        while ((op & 0xC000) == 0xC000) {
            // The skip is the word's two's complement: 0xFFFB moves down 5 lines. Skip words do
            // not use up the line count.
            y += 0x10000u - op;
            if (!c.word(op)) return false;
        }
        UWORD packets = op;
        if (op & 0x8000) {
            // The line's last pixel, for animations of an odd width; the
            // packet count follows.
            if (y >= height || width == 0) return false;
            picture[y * width + width - 1] = UBYTE(op);
            if (!c.word(packets)) return false;
        }
        // A line without packets may lie below the picture, since nothing is written for it.
        if (packets != 0 && y >= height) return false;
        // Below the picture `packets` is 0, so the row passed is a mere placeholder that keeps the
        // pointer inside the buffer.
        if (!delta_packets(c, packets, picture + (y < height ? y * width : 0), width)) return false;
        y++;
    }
    return true;
}

// Rewrites every row in full. The sign of a count means the opposite of word delta: positive
// repeats one byte, negative copies bytes as they are.
bool flic_byte_run(const UBYTE* data, ULONG size, UBYTE* picture, UWORD width, UWORD height) {
    Cursor c{data, data + size};
    for (ULONG y = 0; y < height; y++) {
        UBYTE packets = 0; // a count the old format kept; the width decides
        if (!c.byte(packets)) return false;
        UBYTE* row = picture + y * width;
        ULONG x    = 0;
        while (x < width) {
            UBYTE raw = 0;
            if (!c.byte(raw)) return false;
            SBYTE count = SBYTE(raw);
            if (count >= 0) {
                // A zero count still takes its value byte, so the walk moves on.
                UBYTE value = 0;
                if (!c.byte(value)) return false;
                if (x + ULONG(count) > width) return false;
                std::memset(row + x, value, ULONG(count));
                x += ULONG(count);
            } else {
                ULONG n = ULONG(-count);
                const UBYTE* src;
                if (!c.take(src, n)) return false;
                if (x + n > width) return false;
                std::memcpy(row + x, src, n);
                x += n;
            }
        }
    }
    return true;
}

// Walks the packets just as flic_apply_colours does but writes nothing, so a sub-chunk can be
// refused before it replaces the kept one.
bool flic_colours_valid(const UBYTE* data, ULONG size) {
    Cursor c{data, data + size};
    UWORD packets = 0;
    if (!c.word(packets)) return false;
    ULONG position = 0;
    for (ULONG i = 0; i < packets; i++) {
        UBYTE skip = 0, raw = 0;
        if (!c.byte(skip) || !c.byte(raw)) return false;
        ULONG count = raw == 0 ? 256 : raw;
        position += skip;
        // `position` is a colour index, not a byte offset: after a skip of 10, a count of 246 ends
        // exactly at 256 and passes, 247 fails.
        if (position + count > 256) return false;
        const UBYTE* rgb;
        if (!c.take(rgb, 3 * count)) return false;
        position += count;
    }
    return true;
}

// Colours that no packet covers keep their earlier values. A packet that does not fit ends the
// walk, with those before it already applied.
void flic_apply_colours(const UBYTE* data, ULONG size, UBYTE* palette) {
    Cursor c{data, data + size};
    UWORD packets = 0;
    if (!c.word(packets)) return;
    ULONG position = 0;
    for (ULONG i = 0; i < packets; i++) {
        UBYTE skip = 0, raw = 0;
        if (!c.byte(skip) || !c.byte(raw)) return;
        ULONG count = raw == 0 ? 256 : raw;
        position += skip;
        const UBYTE* rgb;
        if (position + count > 256 || !c.take(rgb, 3 * count)) return;
        std::memcpy(palette + 3 * position, rgb, 3 * count);
        position += count;
    }
}

// After a header chunk the loop goes on to the next head. On kFlicOk only the 6-byte head of the
// frame is consumed, so flic_decode_frame must be the next to read.
FlicStatus flic_next_frame(FlicDecoder& d) {
    for (;;) {
        UBYTE head[kFlicChunkHead];
        if (!read_exact(d, head, kFlicChunkHead)) return kFlicEnd;
        ULONG size = le16(head); // only the low 16 bits of a size count
        UWORD type = le16(head + 4);
        if (type == kFlicFrameType) return kFlicOk;
        if (type != kFlicHeaderType) return kFlicEnd;
        // The header's size counts its own bytes; frames, width and height
        // lead its rest.
        if (size < kFlicChunkHead + 6 || size - kFlicChunkHead > d.chunk_size) return kFlicBad;
        if (!read_exact(d, d.chunk, size - kFlicChunkHead)) return kFlicEnd;
        d.frames      = le16(d.chunk);
        d.frames_left = d.frames;
        d.width       = le16(d.chunk + 2);
        d.height      = le16(d.chunk + 4);
        // Widened before multiplying, as two 16-bit sizes can exceed a signed int. The fields are
        // already set when this fails, so nothing may be decoded after kFlicBad.
        if (ULONG(d.width) * d.height > d.picture_size) return kFlicBad;
    }
}

FlicStatus flic_decode_frame(FlicDecoder& d) {
    UBYTE head[kFlicFrameHead];
    if (!read_exact(d, head, kFlicFrameHead)) return kFlicEnd;
    UWORD count = le16(head);
    for (ULONG i = 0; i < count; i++) {
        UBYTE sub[kFlicChunkHead];
        if (!read_exact(d, sub, kFlicChunkHead)) return kFlicEnd;
        ULONG size = le16(sub);
        UWORD type = le16(sub + 4);
        // A size below 6 would wrap in the subtraction, hence the order of the tests.
        if (size < kFlicChunkHead || size - kFlicChunkHead > d.chunk_size) return kFlicBad;
        ULONG n = size - kFlicChunkHead;
        // Read in full before the type is looked at, so a dropped sub-chunk still leaves the
        // source at the next head. Each read overwrites the previous sub-chunk in `chunk`.
        if (!read_exact(d, d.chunk, n)) return kFlicEnd;
        switch (type) {
        case kFlicWordDelta:
            if (!flic_word_delta(d.chunk, n, d.picture, d.width, d.height)) return kFlicBad;
            break;
        case kFlicByteRun:
            if (!flic_byte_run(d.chunk, n, d.picture, d.width, d.height)) return kFlicBad;
            break;
        case kFlicColours:
            // Both tests precede the copy: `colours` holds at most kFlicColourBytes, and a refused
            // sub-chunk leaves the last one intact.
            if (n > kFlicColourBytes || !flic_colours_valid(d.chunk, n)) return kFlicBad;
            std::memcpy(d.colours, d.chunk, n);
            d.colours_used    = n;
            // Never cleared by the decoder; the caller resets it once the colours are used.
            d.colours_changed = true;
            break;
        default: break; // other sub-chunks are read and dropped
        }
    }
    return kFlicOk;
}

bool flic_memory_read(void* source, void* dest, ULONG count) {
    auto& m = *static_cast<FlicMemory*>(source);
    // Subtracting from `size` avoids the overflow that `position + count` could have; it relies on
    // `position` not exceeding `size`. A short read consumes nothing.
    if (m.size - m.position < count) return false;
    std::memcpy(dest, m.data + m.position, count);
    m.position += count;
    return true;
}
