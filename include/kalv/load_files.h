// Load tables: what a phase of a program loads, and where.
#pragma once

#include "kalv/types.h"

// What a file must be before the program may read it: at least `least` bytes
// (unpacked) and, when `check` is set, whatever it says of the contents (null
// when sound, else why not). A load table's row carries it, so that a cut or
// empty file is named once, where it is loaded, and no user of the block reads
// past what was loaded.
using FileCheck = const char* (*)(const UBYTE* data, ULONG length);
struct FileRule {
    ULONG least     = 0;
    FileCheck check = nullptr;
};

// One entry of a load table (a record in memory, not a file format). A table
// ends at the first entry whose Start is null.
struct LoadFiles {
    char FName[28];     // path, or "*" to allocate SLength zeroed bytes
    UBYTE** Start;      // variable that receives the block
    UBYTE** SEnd;       // optional variable that receives block + SLength
    ULONG SLength;      // bytes (unpacked length of the file after a load)
    UWORD Flags;        // bit 0: conventional DOS memory
    UWORD Spare;        // DPMI selector of the DOS block while loaded
    FileRule Must = {}; // what the file must be; none for a "*" entry
};
constexpr UWORD kLoadDosMemory = 0x0001;
