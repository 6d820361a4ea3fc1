// Gives a counted block back.
#include "library/files.h"

#include "host/dpmi.h"

void MyFree(void* block, ULONG n) {
    if (block == nullptr) return;
    TotalAllocation -= n;
    arena_free(block);
}
