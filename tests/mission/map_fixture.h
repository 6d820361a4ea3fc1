// A small map for tests: every cell empty unless given a column, tile kinds
// equal to their block numbers up to 31, loaded into the arena as the game
// loads its map.
#pragma once

#include "mission/map.h"
#include "tests/support/map_memory.h"

#include <array>
#include <cstring>
#include <map>
#include <vector>

class TestMap {
  public:
    using Column = std::array<UBYTE, kMapLevels>;

    TestMap() {
        for (ULONG b = 0; b < 32; ++b)
            kinds_[b] = UBYTE(b);
    }

    // Block `block` at `level` of cell (x, y).
    void put(int x, int y, int level, UBYTE block) { columns_[y * kMapColumns + x][level] = block; }

    std::vector<UBYTE> file_bytes() const {
        std::vector<UBYTE> out(kMapColumnsStart, 0);
        const Column empty{};
        out.insert(out.end(), empty.begin(), empty.end());
        std::map<int, ULONG> offsets;
        for (const auto& [cell, column] : columns_) {
            offsets[cell] = ULONG(out.size() - kMapHeaderBytes);
            out.insert(out.end(), column.begin(), column.end());
        }
        for (ULONG cell = 0; cell < kMapCells; ++cell) {
            const auto found   = offsets.find(int(cell));
            const ULONG offset = found == offsets.end() ? kMapTableBytes : found->second;
            std::memcpy(out.data() + kMapHeaderBytes + 4 * cell, &offset, 4);
        }
        return out;
    }

    // Loads the map as the mission loader does: into an allocated block,
    // columns set up, the tile kinds in place.
    void load() { loaded_.load(file_bytes(), kinds_.data()); }
    void unload() { loaded_.unload(); }
    void set_kind(UBYTE block, UBYTE kind) { kinds_[block] = kind; }

  private:
    std::map<int, Column> columns_;
    std::array<UBYTE, 256> kinds_{};
    LoadedMap loaded_;
};
