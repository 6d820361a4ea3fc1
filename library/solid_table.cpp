// The table of fully opaque block parts. The tile-cache painter stops looking
// further back at the first such part, since it hides everything behind it.
#include "library/blocks.h"
#include "library/utils.h"

#include <cstring>

UBYTE SolidTable[256];

namespace {

bool part_is_opaque(const BlockPart* part) {
    if (part == nullptr) return false;
    for (const BlockPartRow& row : part->Rows)
        if (row.Mask != 0) return false;
    return true;
}

} // namespace

void MakeSolidTable() {
    for (int block = 0; block < kBlockCount; block++) {
        UBYTE bits = 0;
        for (int p = 0; p < kBlockPartsPerRecord; p++)
            if (part_is_opaque(block_part(block, p))) bits |= UBYTE(1 << p);
        SolidTable[block] = bits;
    }
}
