// The counting allocator: every block lives in the arena above the first MiB,
// so that its linear address is real, and carries slack behind it so that a
// packed file can be unpacked in place.
#include "library/files.h"

#include "host/dpmi.h"

ULONG TotalAllocation = 0;

UBYTE* MyAlloc(ULONG n) {
    // A length taken from a file header can be anything; one that cannot fit
    // the arena is a plain memory failure, and n + slack must not wrap.
    if (n > kArenaSize) return nullptr;
    void* block = arena_alloc(static_cast<size_t>(n) + kAllocSlack);
    if (block == nullptr) return nullptr;
    TotalAllocation += n;
    return static_cast<UBYTE*>(block);
}
