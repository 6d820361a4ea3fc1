// Unpacking a loaded image where it lies.
#include "library/files_detail.h"
#include "library/rnc.h"

SLONG unpack_in_place(UBYTE* block, ULONG packed_length, ULONG capacity) {
    const SLONG result = UnpackM1(block, block, capacity, packed_length);
    if (result == kRncDestTooSmall) return kUnpackNoRoom;
    return result < 0 ? kUnpackDamaged : result;
}
