// What the load routines share between their modules: telling a packed file
// from a plain one by its header, and unpacking a block in place.
#pragma once

#include "kalv/load_files.h"
#include "kalv/types.h"

// What the first bytes of an open file say about it. The file position is put
// back at the start. False when the file cannot be read.
struct FileShape {
    bool packed;       // starts with "RNC" and method byte 1
    ULONG file_length; // bytes in the file
    ULONG data_length; // unpacked length (packed) or file_length (plain)
};
bool read_file_shape(int handle, FileShape* shape);

// Unpacks the packed file image that fills the first `packed_length` bytes of
// `block` in place; `capacity` is the size of the block. Returns the unpacked
// length, kUnpackDamaged for data that does not unpack, or kUnpackNoRoom when
// the unpacking needs more than `capacity` bytes.
constexpr SLONG kUnpackDamaged = -1;
constexpr SLONG kUnpackNoRoom  = -2;
SLONG unpack_in_place(UBYTE* block, ULONG packed_length, ULONG capacity);

// Gives back the block of a loaded entry (DOS memory through DPMI, any other
// through MyFree with the entry's SLength) and sets its variable to null.
void release_entry(LoadFiles* entry);
