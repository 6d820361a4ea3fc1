// Load tables: what a phase of a program loads, and where.
#pragma once

#include "kalv/types.h"

// One entry of a load table (a record in memory, not a file format). A table
// ends at the first entry whose Start is null.
struct LoadFiles {
    char FName[28]; // path, or "*" to allocate SLength zeroed bytes
    UBYTE** Start;  // variable that receives the block
    UBYTE** SEnd;   // optional variable that receives block + SLength
    ULONG SLength;  // bytes (unpacked length of the file after a load)
    UWORD Flags;    // bit 0: conventional DOS memory
    UWORD Spare;    // DPMI selector of the DOS block while loaded
};
constexpr UWORD kLoadDosMemory = 0x0001;
