// The header of an RNC method-1 packed file, and the results of unpacking one.
//
// A packed file starts with this 18-byte header; every number in it is
// big-endian. The packed bit stream follows it.
#pragma once

#include "kalv/types.h"

#include <cstddef>

#pragma pack(push, 1)
struct RncHeader {
    char Signature[3];       // "RNC"
    UBYTE Method;            // 1
    UBYTE UnpackedLength[4]; // big-endian
    UBYTE PackedLength[4];   // bytes after the header, big-endian
    UBYTE UnpackedCrc[2];    // CRC-16 of the unpacked data (not checked)
    UBYTE PackedCrc[2];      // CRC-16 of the packed data (not checked)
    UBYTE Leeway;            // how far the output may run ahead during in-place unpacking
    UBYTE ChunkCount;
};
#pragma pack(pop)
static_assert(sizeof(RncHeader) == 18);
static_assert(offsetof(RncHeader, Method) == 3);
static_assert(offsetof(RncHeader, UnpackedLength) == 4);
static_assert(offsetof(RncHeader, PackedLength) == 8);
static_assert(offsetof(RncHeader, UnpackedCrc) == 12);
static_assert(offsetof(RncHeader, PackedCrc) == 14);
static_assert(offsetof(RncHeader, Leeway) == 16);
static_assert(offsetof(RncHeader, ChunkCount) == 17);

constexpr ULONG kRncHeaderSize = sizeof(RncHeader);
constexpr UBYTE kRncMethod1    = 1;

// Results of UnpackM1 besides an unpacked length (0 also means "not packed").
// Every one of them leaves both buffers' outsides untouched; the destination
// may hold part of the output.
constexpr SLONG kRncTruncated = -1; // header or bit stream ends before the data it announces
constexpr SLONG kRncDestTooSmall =
    -2;                               // unpacked length (+ leeway in place) exceeds the destination
constexpr SLONG kRncBadTable    = -3; // a Huffman table names more than 16 symbols
constexpr SLONG kRncBadCode     = -4; // no table entry matches the bits in the stream
constexpr SLONG kRncBadDistance = -5; // a match reaches back before the start of the output
constexpr SLONG kRncOverrun     = -6; // the steps produce more than the unpacked length
constexpr SLONG kRncShortOutput = -7; // the chunks end before the unpacked length is produced
constexpr SLONG kRncTooLong     = -8; // unpacked length does not fit a positive SLONG
