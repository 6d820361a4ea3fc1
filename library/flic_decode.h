// The FLC frame decoder: chunk heads, the header chunk, frames and their
// colour, word-delta and byte-run sub-chunks, decoded into a picture of the
// animation's width and height.
//
// It knows nothing of files, screens or timing: bytes come through a read
// function, so the cut-scene player reads a DOS file, tests and tools read
// memory, and a stream window could serve as well. Every size, count and
// position taken from the data is checked against the buffers it is about to
// touch; a sub-chunk that does not fit ends decoding with kFlicBad, a read that
// comes up short with kFlicEnd.
#pragma once

#include "kalv/types.h"

#include <cstddef>

constexpr UWORD kFlicHeaderType = 0xAF12;
constexpr UWORD kFlicFrameType  = 0xF1FA;
constexpr UWORD kFlicColours    = 4;
constexpr UWORD kFlicWordDelta  = 7;
constexpr UWORD kFlicByteRun    = 15;

constexpr ULONG kFlicChunkHead    = 6;  // size (4 bytes) and type (2 bytes)
constexpr ULONG kFlicFrameHead    = 10; // after a frame's chunk head: count and 8 reserved bytes
constexpr ULONG kFlicColourBytes  = 4096;
constexpr ULONG kFlicPaletteBytes = 768;

enum FlicStatus : UBYTE {
    kFlicOk,  // the step went through
    kFlicEnd, // the data ran out, or a chunk of another type came: the animation is over
    kFlicBad, // a size or position that does not fit the buffers: stop here
};

// Reads exactly `count` bytes into `dest`; false when they are not all there.
using FlicRead = bool (*)(void* source, void* dest, ULONG count);

struct FlicDecoder {
    // Where the bytes come from.
    FlicRead read = nullptr;
    void* source  = nullptr;
    // The picture: rows of `width` bytes one after the other, at most
    // `picture_size` bytes in all.
    UBYTE* picture     = nullptr;
    ULONG picture_size = 0;
    // Where each sub-chunk's data is read.
    UBYTE* chunk     = nullptr;
    ULONG chunk_size = 0;
    // The last colour sub-chunk (kFlicColourBytes at most) and its length.
    UBYTE* colours       = nullptr;
    ULONG colours_used   = 0;
    bool colours_changed = false;
    // From the header chunk; a header also sets frames_left, which the
    // player counts down.
    UWORD frames      = 0;
    UWORD frames_left = 0;
    UWORD width       = 0;
    UWORD height      = 0;
};

// Reads chunks until the head of a frame chunk: a header chunk on the way
// gives frames, width and height (kFlicBad when the picture does not hold
// them). kFlicEnd at the end of the data or at a chunk of any other type.
FlicStatus flic_next_frame(FlicDecoder& d);
// Reads the frame's sub-chunks (its head having been read by flic_next_frame)
// and decodes them into the picture; a colour sub-chunk is kept in `colours`
// and sets `colours_changed`.
FlicStatus flic_decode_frame(FlicDecoder& d);

// The sub-chunk decoders, on data already in memory. False when the data ends
// early or would write outside the width x height picture.
bool flic_word_delta(const UBYTE* data, ULONG size, UBYTE* picture, UWORD width, UWORD height);
bool flic_byte_run(const UBYTE* data, ULONG size, UBYTE* picture, UWORD width, UWORD height);
// A colour sub-chunk: packets of skip, count (0 = 256) and count x (r, g, b).
// False when a packet ends past the data or past colour 256.
bool flic_colours_valid(const UBYTE* data, ULONG size);
// Writes a valid colour sub-chunk's packets into a 768-byte palette, from
// colour 0 on; the values are copied as they are (6-bit DAC components).
void flic_apply_colours(const UBYTE* data, ULONG size, UBYTE* palette);

// A read function over bytes in memory.
struct FlicMemory {
    const UBYTE* data = nullptr;
    size_t size       = 0;
    size_t position   = 0;
};
bool flic_memory_read(void* source, void* dest, ULONG count);
