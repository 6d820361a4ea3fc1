// Small routines that much of the game shares: filling, copying and
// exchanging memory, directions and square roots in integer arithmetic, the
// sine tables, the table of fully opaque block parts, a key from the BIOS
// without waiting, and numbers as text and from text.
//
// Directions: 256 to a turn; 0 points along +y, 64 along +x, 128 along -y,
// 192 along -x.
#pragma once

#include "kalv/types.h"

// ---- Buffers ---------------------------------------------------------------

// Sets count bytes. The value is a 32-bit pattern: with a count that is a
// multiple of 4 the buffer receives copies of its 4 bytes (little-endian),
// with another even count copies of its low 2 bytes, with an odd count its low
// byte; callers pass a value whose bytes are all equal.
void FillBuffer(void* destination, ULONG value, ULONG count);
// Copies count bytes; the blocks must not overlap. The source comes first.
void CopyBuffer(const void* source, void* destination, ULONG count);
// Swaps the contents of two blocks of count bytes.
void ExchangeBuffers(void* a, void* b, ULONG count);

// ---- Arithmetic ------------------------------------------------------------

extern const SWORD sintable[256];   // trunc(256 sin(2 pi i / 256))
extern const SWORD costable[256];   // trunc(256 cos(2 pi i / 256))
extern const UWORD atan_table[257]; // trunc(atan(q / 256) * 128 / pi)
extern const UWORD sqrt_seeds[32];  // floor(sqrt(2^(k+1))), the last 65,535

// The direction (0..255) of the vector (dx, dy); 0 for the null vector.
SWORD ArcTan(SWORD dx, SWORD dy);
// floor(sqrt(n)).
ULONG SquareRoot(ULONG n);

// ---- Opaque block parts ----------------------------------------------------

// Per block number: bit p (0..5) set when part p is opaque in every pixel.
extern UBYTE SolidTable[256];
// Builds SolidTable from the loaded block file (block_records, up to
// block_records_end); a part that lies outside the file counts as not opaque.
void MakeSolidTable();

// ---- Keyboard ----------------------------------------------------------------

// A waiting key from the BIOS without waiting: (scan code << 8) | character,
// or 0 when no key is waiting.
UWORD ReadKey();

// ---- Numbers as text ---------------------------------------------------------

extern const ULONG powers_of_ten[10]; // 1,000,000,000 down to 1
extern const char hex_digits[16];

// Decimal without leading zeros ("0" for zero), NUL-terminated (up to 11
// bytes).
void NumberToString(char* buffer, ULONG value);
// Exactly ten decimal digits with leading zeros, no terminator.
void NumberToDigits(char* buffer, ULONG value);
// Exactly eight upper-case hexadecimal digits, most significant first, no
// terminator.
void NumberToHex(char* buffer, ULONG value);

// ---- Numbers from text (command-line options) --------------------------------

// A decimal number as the run-time library reads one: leading blanks, a sign,
// digits up to the first other character; no digits give 0. Arithmetic wraps
// (the caller cuts the value to its field anyway).
ULONG read_decimal(const char* text);
// The value of a hexadecimal text: walked from its last character with a bit
// position growing by 4 for every character; '0'..'9' and 'A'..'F' are ORed in
// at their position, anything else only takes its position. Digits that would
// lie past bit 31 add nothing.
ULONG hex_to_int(const char* text);
