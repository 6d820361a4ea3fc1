// The loaded block file and the safe way to reach a part of it: the offsets
// come from the file, so each is checked against the file's end.
#include "library/blocks.h"

#include <cstring>

UBYTE* block_records     = nullptr;
UBYTE* block_records_end = nullptr;

const BlockPart* block_part(int block, int p) {
    if (block_records == nullptr || block_records_end == nullptr || block < 0 ||
        block >= kBlockCount || p < 0 || p >= kBlockPartsPerRecord)
        return nullptr;
    const size_t size = size_t(block_records_end - block_records);
    if (size < kBlockRecordsSize) return nullptr;
    ULONG offset;
    std::memcpy(&offset, block_records + block * sizeof(BlockRecord) + p * sizeof(ULONG),
                sizeof(offset));
    if (offset == 0 || offset > size || size - offset < sizeof(BlockPart)) return nullptr;
    return reinterpret_cast<const BlockPart*>(block_records + offset);
}

const char* check_block_file(const UBYTE* data, ULONG length) {
    if (length < kBlockRecordsSize) return "shorter than its 256 block records";
    for (ULONG at = 0; at < kBlockRecordsSize; at += sizeof(ULONG)) {
        ULONG offset;
        std::memcpy(&offset, data + at, sizeof(offset));
        if (offset != 0 && (offset > length || length - offset < sizeof(BlockPart)))
            return "a block part lies outside the file";
    }
    return nullptr;
}
