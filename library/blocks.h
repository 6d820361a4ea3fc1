// The block file ("data/hblk01.dat"): the pictures of the map blocks as they
// are drawn into the tile cache. It begins with 256 BlockRecords, one per
// block number; each names, by byte offset from the start of the file, the six
// 32 x 16 parts of its 64 x 48 picture (0 = no such part). Parts 0..2 are the
// left 32 pixels top to bottom, parts 3..5 the right 32 pixels.
#pragma once

#include "kalv/types.h"

#include <cstddef>

#pragma pack(push, 1)
struct BlockRecord {
    ULONG PartOffset[6]; // little-endian
};

// One row of a part: a mask (1 = transparent) and four planes of 32 pixels,
// each 4 bytes in the byte order of a screen row, so that one row of one plane
// is applied as one 32-bit word. Byte 0 holds pixels 0..7, bit 7 = pixel 0.
struct BlockPartRow {
    ULONG Mask;
    ULONG Plane[4];
};

struct BlockPart {
    BlockPartRow Rows[16];
};
#pragma pack(pop)
static_assert(sizeof(BlockRecord) == 24);
static_assert(offsetof(BlockRecord, PartOffset) == 0);
static_assert(sizeof(BlockPartRow) == 20);
static_assert(offsetof(BlockPartRow, Mask) == 0);
static_assert(offsetof(BlockPartRow, Plane) == 4);
static_assert(sizeof(BlockPart) == 320);

constexpr int kBlockCount          = 256;
constexpr int kBlockPartsPerRecord = 6;
constexpr ULONG kBlockRecordsSize  = kBlockCount * sizeof(BlockRecord);

// The loaded block file, and the end of its data (set by whoever loads it).
extern UBYTE* block_records;
extern UBYTE* block_records_end;

// The block file's shape, for its load-table row: the 256 records, and every
// part they name wholly inside the file. Null when sound, else what is wrong.
const char* check_block_file(const UBYTE* data, ULONG length);

// The part p of block number `block`, or null when the record gives no part
// or the part does not lie wholly inside the loaded file.
const BlockPart* block_part(int block, int p);
