// Map files in memory as the mission loader leaves them, for the tests, the
// benchmarks and the fuzz targets: small hand-made maps and the forged cities.
#pragma once

#include "library/files.h"
#include "mission/map.h"
#include "tools/forge/maps.h"

#include <array>
#include <cstring>
#include <vector>

// A map file in a MyAlloc block of its exact length as map_data, its columns
// set up, and the given tile kinds as tile_kinds.
class LoadedMap {
  public:
    LoadedMap() = default;
    ~LoadedMap() { unload(); }
    LoadedMap(const LoadedMap&)            = delete;
    LoadedMap& operator=(const LoadedMap&) = delete;

    void load(const UBYTE* file, ULONG length, UBYTE* kinds) {
        unload();
        block_  = MyAlloc(length);
        length_ = length;
        std::memcpy(block_, file, length);
        map_data = block_;
        setup_map_columns(block_);
        tile_kinds = kinds;
    }
    void load(const std::vector<UBYTE>& file, UBYTE* kinds) {
        load(file.data(), ULONG(file.size()), kinds);
    }
    // Frees the block; the map's variables are null again.
    void unload() {
        if (block_ == nullptr) return;
        MyFree(block_, length_);
        block_      = nullptr;
        map_data    = nullptr;
        map_columns = nullptr;
        tile_kinds  = nullptr;
    }

  private:
    UBYTE* block_ = nullptr;
    ULONG length_ = 0;
};

// A map file in which every cell has a column of its own, in cell order;
// fill(x, y, column) writes the column's kMapLevels blocks (all 0 before).
template <typename Fill> std::vector<UBYTE> map_file_of_columns(Fill&& fill) {
    std::vector<UBYTE> file(kMapColumnsStart + kMapCells * kMapLevels, 0);
    for (ULONG cell = 0; cell < kMapCells; ++cell) {
        const ULONG offset = kMapTableBytes + cell * kMapLevels;
        std::memcpy(file.data() + kMapHeaderBytes + 4 * cell, &offset, 4);
        fill(cell % kMapColumns, cell / kMapColumns,
             file.data() + kMapColumnsStart + cell * kMapLevels);
    }
    return file;
}

// A forged city's map loaded, with the forge's tile kinds.
class ForgedMap {
  public:
    // What check_map_file finds wrong with the forged file (and nothing is
    // loaded), or null.
    const char* load(const City& city) {
        const Bytes file = map_file_bytes(city);
        if (const char* why = check_map_file(file.data(), ULONG(file.size()))) return why;
        kinds_ = forge_tile_kinds();
        map_.load(file, kinds_.data());
        return nullptr;
    }
    void unload() { map_.unload(); }
    const std::array<uint8_t, kForgeBlockKinds>& kinds() const { return kinds_; }

  private:
    std::array<uint8_t, kForgeBlockKinds> kinds_{};
    LoadedMap map_;
};
