// Filling, copying and exchanging blocks of memory. The unit of work is 4
// bytes when the count is a multiple of 4, 2 when it is even, else 1; the fill
// pattern is cut to that unit, so exactly count bytes are touched.
#include "library/utils.h"

#include <cstring>

namespace {

ULONG unit_of(ULONG count) {
    return count % 4 == 0 ? 4 : count % 2 == 0 ? 2 : 1;
}

} // namespace

void FillBuffer(void* destination, ULONG value, ULONG count) {
    const ULONG unit       = unit_of(count);
    const UBYTE pattern[4] = {UBYTE(value), UBYTE(value >> 8), UBYTE(value >> 16),
                              UBYTE(value >> 24)};
    UBYTE* p               = static_cast<UBYTE*>(destination);
    for (ULONG i = 0; i < count; i += unit)
        std::memcpy(p + i, pattern, unit);
}

void CopyBuffer(const void* source, void* destination, ULONG count) {
    if (count != 0) std::memcpy(destination, source, count);
}

void ExchangeBuffers(void* a, void* b, ULONG count) {
    UBYTE* p = static_cast<UBYTE*>(a);
    UBYTE* q = static_cast<UBYTE*>(b);
    for (ULONG i = 0; i < count; i++) {
        const UBYTE t = p[i];
        p[i]          = q[i];
        q[i]          = t;
    }
}
