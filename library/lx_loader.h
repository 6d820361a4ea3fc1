// The loader of the sound drivers' 32-bit linear-executable (LX) modules, and
// the two whole-file readers that bring a driver or the music file into memory.
//
// Only the subset the drivers use is understood: objects placed one after
// another (readable and writable ones on a 16-byte boundary) and internal
// fix-ups with an 8-bit object number and a 16-bit target offset, each writing
// a 32-bit linear address. Anything else fails the load. Every offset, count,
// page index and object number read from the module is checked against the
// module's bytes and the image.
#pragma once

#include "kalv/types.h"

constexpr ULONG kLxFromMemory = 0x01; // source is the module's bytes in memory
constexpr ULONG kLxAllocate   = 0x04; // allocate the image here (MyAlloc)

// A module as the loader reads it: a file name, or bytes in memory.
struct LxSource {
    const void* source; // const char* file name, or the module's bytes
    ULONG size;         // bytes in memory (the memory form only)
};

// Lays the module out and applies its fix-ups. Returns the image (linear
// addresses inside it are real), or null on any failure. With kLxAllocate the
// image is a MyAlloc block of LxImageSize bytes that belongs to the caller;
// otherwise `destination` must hold LxImageSize bytes and lie in the arena.
UBYTE* LoadLxImage(LxSource source, ULONG flags, UBYTE* destination);
// The image size, or 0 when the module cannot be read, is not "LX" or is not
// within the loader's subset.
ULONG LxImageSize(LxSource source, ULONG flags);
// Copies `count` bytes at `position`; returns the position after them, or
// 0xFFFFFFFF when they are not all there.
ULONG ReadLxSource(LxSource source, ULONG position, ULONG flags, void* buffer, ULONG count);

// The whole file in a MyAlloc block of its length (stored in *length), or
// null. The caller frees it with MyFree(block, length).
UBYTE* LoadWholeFile(const char* name, ULONG* length);
// The file's length, or -1 when it cannot be opened or measured.
SLONG FileSize(const char* name);
