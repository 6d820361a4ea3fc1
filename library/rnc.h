// The RNC method-1 unpacker. Every load path calls it on what it read: a
// packed block is unpacked, anything else is left alone, so packed and plain
// data files mix freely.
#pragma once

#include "kalv/rnc.h"
#include "kalv/types.h"

// Unpacks the block of src_size bytes at src into the dst_size bytes at dst.
// Returns the unpacked length; 0, writing nothing, when the block does not
// begin with "RNC" and method 1; one of the kRnc* codes (negative) when the
// header or the stream is damaged or the destination is too small. Nothing
// outside [src, src + src_size) is read and nothing outside
// [dst, dst + dst_size) is written, whatever the data says.
//
// In place (src == dst) the buffer must hold unpacked length + leeway bytes
// (the 256 bytes of slack behind every MyAlloc block cover any leeway);
// src_size is how many bytes of it the packed file fills.
SLONG UnpackM1(const void* src, void* dst, ULONG dst_size, ULONG src_size);

// ---- The unpacker's steps --------------------------------------------------

// One code of a decoding table. Code holds the code's bits in stream order
// (bit-reversed); Mask has Length ones.
struct RncHufEntry {
    UWORD Mask;
    UWORD Code;
    UBYTE Length;
    UBYTE Symbol;
};

constexpr int kRncFastBits = 8;

// A decoding table: its entries in the order they were made (shortest codes
// first), plus a look-up by the next kRncFastBits bits of the window that
// gives the first short entry that matches them (Fast = Length << 4 | Symbol,
// 0 when no entry of kRncFastBits bits or fewer matches).
struct RncHufTable {
    RncHufEntry Entries[16];
    int Count;     // entries in use
    int FirstLong; // first entry longer than kRncFastBits
    UBYTE Fast[1 << kRncFastBits];
};

// The bit window over the packed data: 16-bit little-endian words read least
// significant bit first, at least 16 unread bits held after every step.
struct RncBitStream {
    const UBYTE* Data; // packed data (after the header)
    ULONG End;         // bytes of packed data
    ULONG Next;        // offset of the next word to load
    ULONG Window;
    ULONG Bits;  // valid bits in Window
    SLONG Error; // first error met, 0 while the stream is sound
};

// A big-endian 32-bit number (header fields).
ULONG read_long(const UBYTE* p);
// Starts the window on the first word.
void start_bits(RncBitStream& bs, const UBYTE* data, ULONG size);
// Takes n bits (1..16) from the window.
ULONG input_bits(RncBitStream& bs, int n);
// Decodes one value with a table: symbol s < 2 is the value s, otherwise
// 2^(s-1) plus s-1 further bits.
ULONG input_value(RncBitStream& bs, const RncHufTable& table);
// Reads one table from the stream; a symbol count of 0 keeps the table as it
// was. Sets bs.Error on a table of more than 16 symbols.
void make_huftable(RncBitStream& bs, RncHufTable& table);
