// Map queries: the map file's columns, the block at a world point, its tile
// kind, solidity and the height of its surface.
#include "mission/map.h"

#include "mission/edition.h"

#include "host/dpmi.h"

#include <cstring>

UBYTE* map_data    = nullptr;
UBYTE* tile_kinds  = nullptr;
ULONG* map_columns = nullptr;

// Kinds 5..11 and 13..22 stop movement.
const UBYTE kind_solid[256] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

namespace {

ULONG read_le32(const UBYTE* p) {
    ULONG v;
    std::memcpy(&v, p, 4);
    return v;
}

} // namespace

const char* check_map_file(const UBYTE* data, ULONG length) {
    if (data == nullptr || length < kMapColumnsStart)
        return "map file too short for its column table";
    // Offsets count from the table (file offset 12); a column is 12 bytes.
    const ULONG limit = length - kMapHeaderBytes - kMapColumnBytes;
    for (ULONG cell = 0; cell < kMapCells; ++cell)
        if (read_le32(data + kMapHeaderBytes + 4 * cell) > limit)
            return "map column offset outside the file";
    return nullptr;
}

void setup_map_columns(UBYTE* map_buffer) {
    UBYTE* table       = map_buffer + kMapHeaderBytes;
    const ULONG origin = ptr_to_lin(table);
    // Column addresses are linear addresses: a buffer outside the arena has
    // none, and the mission then has no map.
    map_columns = nullptr;
    if (origin == 0) return;
    for (ULONG cell = 0; cell < kMapCells; ++cell) {
        const ULONG address = origin + read_le32(table + 4 * cell);
        std::memcpy(table + 4 * cell, &address, 4);
    }
    map_columns = reinterpret_cast<ULONG*>(table);
}

const UBYTE* map_column(ULONG cell) {
    if (map_columns == nullptr || cell >= kMapCells) return nullptr;
    ULONG address;
    std::memcpy(&address, map_columns + cell, 4);
    return lin_to_ptr(address);
}

UBYTE tile_kind(UBYTE block) {
    return tile_kinds ? tile_kinds[block] : 0;
}

// The lookup covers 0 <= x, 0 <= y, 0 <= z < 1536; a point outside (which no
// thing's position reaches) finds no block.
UBYTE block_at(SWORD x, SWORD y, SWORD z) {
    if (x < 0 || y < 0 || z < 0 || z >= kMapTop) return 0;
    const int row    = (y % 24576) / 256;
    const int column = (x & 0xFF00) / 256;
    const UBYTE* col = map_column(ULONG(row * kMapColumns + column));
    return col ? col[z / 128] : 0;
}

SWORD map_box_solid(SWORD x, SWORD y, SWORD z) {
    if (z >= kMapTop) return 0;
    const SWORD x16 = SWORD(x + 16), y16 = SWORD(y + 16);
    const SWORD px[4] = {x, x, x16, x16};
    const SWORD py[4] = {y, y16, y, y16};
    for (int i = 0; i < 4; ++i)
        if (kind_solid[tile_kind(block_at(px[i], py[i], z))]) return 1;
    return 0;
}

namespace {

// Kind 16 counts only while a vehicle in one of the raised states stands in
// the cell.
bool raised_vehicle_in_cell(SWORD x, SWORD y) {
    UWORD handle = cell_head_at(x, y);
    for (int n = 0; n < kListWalkLimit && handle != 0; ++n) {
        const Thing* t = thing_at(handle);
        if (t == nullptr) break;
        if (t->type == THING_VEHICLE &&
            (t->state == 5 || t->state == 6 || t->state == 9 || t->state == 10))
            return true;
        handle = t->next;
    }
    return false;
}

enum class Height { Surface, Ground };

// Edition B's kind-12 blocks stand far above their level (edition A's are
// half a level high); the stored z of what stands on one is cut by the
// 12-bit masks of linking and moving, so such a thing lands at the base.
constexpr SWORD kTallBlockRise = kEditionB ? 4096 : 128;

SWORD block_height(SWORD x, SWORD y, SWORD z, Height which) {
    if (z >= kMapTop) return 0;
    const UBYTE block = block_at(x, y, z);
    if (block == 0) return 0;
    const SWORD b = SWORD(z & 0xFF80);
    const int fx = x & 255, fy = y & 255;
    switch (tile_kind(block)) {
    case 1: return SWORD(b + (255 - fy) / 2);
    case 2: return SWORD(b + fy / 2);
    case 3: return SWORD(b + fx / 2);
    case 4: return SWORD(b + (255 - fx) / 2);
    case 12: return SWORD(b + kTallBlockRise);
    case 5:
    case 10:
    case 13:
    case 14: return SWORD(b + 128);
    case 6:
    case 7:
    case 8:
    case 9:
    case 11:
    case 15: return SWORD(which == Height::Surface ? b + 128 : b + 256);
    case 16: return raised_vehicle_in_cell(x, y) ? SWORD(b + 128) : SWORD(0);
    // Kinds 17 and above, though solid, have no surface.
    default: return 0;
    }
}

using HeightProbe = SWORD (*)(SWORD, SWORD, SWORD);

// A search around z: just above, just below, then one level lower. A surface
// at height 0 cannot be told from none, and the search goes on.
SWORD find_height(HeightProbe probe, SWORD x, SWORD y, SWORD z) {
    if (SWORD h = probe(x, y, SWORD(z + 127))) return h;
    if (SWORD h = probe(x, y, SWORD(z - 1))) return h;
    const SWORD lower = SWORD(z - 129);
    if (lower < 0) return SWORD(SWORD(z - 128) & SWORD(0xFF80));
    if (SWORD h = probe(x, y, lower)) return h;
    return SWORD(lower & SWORD(0xFF80));
}

} // namespace

SWORD surface_height(SWORD x, SWORD y, SWORD z) {
    return block_height(x, y, z, Height::Surface);
}

SWORD ground_height(SWORD x, SWORD y, SWORD z) {
    return block_height(x, y, z, Height::Ground);
}

SWORD find_surface_height(SWORD x, SWORD y, SWORD z) {
    return find_height(surface_height, x, y, z);
}

SWORD find_ground_height(SWORD x, SWORD y, SWORD z) {
    return find_height(ground_height, x, y, z);
}
