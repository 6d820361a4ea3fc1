// The primitives' plane writes: one fixed sequence per colour, picked through
// a table, that ORs a mask into the planes whose colour bit is set and ANDs its
// complement into the others, down a column of rows.
#pragma once

#include "kalv/types.h"
#include "library/screen.h"

// Edge masks by pixel position x & 7: pixels p..7 / pixels 0..p-1 of a byte.
constexpr UBYTE kLeftMask[8]  = {0xFF, 0x7F, 0x3F, 0x1F, 0x0F, 0x07, 0x03, 0x01};
constexpr UBYTE kRightMask[8] = {0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE};

// Writes `mask` at `byte` (a byte of plane 0 of a hi-res layout buffer) and in
// the `rows` - 1 rows below it.
using ColumnWrite = void (*)(UBYTE* byte, UBYTE mask, ULONG rows);

template <int Colour> void write_column(UBYTE* byte, UBYTE mask, ULONG rows) {
    const UBYTE keep = UBYTE(~mask);
    for (ULONG r = 0; r < rows; ++r, byte += kRowBytes) {
        if constexpr (Colour & 1)
            byte[0] |= mask;
        else
            byte[0] &= keep;
        if constexpr (Colour & 2)
            byte[kPlaneStride] |= mask;
        else
            byte[kPlaneStride] &= keep;
        if constexpr (Colour & 4)
            byte[2 * kPlaneStride] |= mask;
        else
            byte[2 * kPlaneStride] &= keep;
        if constexpr (Colour & 8)
            byte[3 * kPlaneStride] |= mask;
        else
            byte[3 * kPlaneStride] &= keep;
    }
}

inline constexpr ColumnWrite kColumnWriters[16] = {
    write_column<0>,  write_column<1>,  write_column<2>,  write_column<3>,
    write_column<4>,  write_column<5>,  write_column<6>,  write_column<7>,
    write_column<8>,  write_column<9>,  write_column<10>, write_column<11>,
    write_column<12>, write_column<13>, write_column<14>, write_column<15>};

// Pixels [a, e) of a row (a < e, both inside 0..640), down `rows` rows from
// `row` of a hi-res layout buffer: the first byte by its edge mask, then
// 16-pixel units, then a last unit with its leftmost pixels.
void write_span(UBYTE* row, SLONG a, SLONG e, ULONG rows, ColumnWrite write);
