// The map loader on damaged map files: whatever check_map_file accepts is set
// up as the game does and then queried at points all over the map and its
// levels (block look-ups, heights, solidity, the height searches). The
// sanitizers watch that no column read leaves the file.
#include "mission/map.h"
#include "tests/support/map_memory.h"
#include "tools/forge/maps.h"

#include <cstdint>
#include <vector>

namespace {

std::vector<uint8_t> forged_map() {
    const Bytes bytes = map_file_bytes(make_city(2));
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void query_everywhere() {
    for (SWORD y = -300; y < 24800; y += 517)
        for (SWORD x = -300; x < 32767 - 600; x += 611)
            for (SWORD z :
                 {SWORD(-5), SWORD(0), SWORD(127), SWORD(700), SWORD(1535), SWORD(1536)}) {
                block_at(x, y, z);
                surface_height(x, y, z);
                ground_height(x, y, z);
                map_box_solid(x, y, z);
                find_surface_height(x, y, z);
                find_ground_height(x, y, z);
            }
}

} // namespace

std::vector<std::vector<uint8_t>> kalv_fuzz_seeds() {
    std::vector<uint8_t> map = forged_map();
    std::vector<uint8_t> far = map;
    far[12] = far[13] = far[14] = 0xFF; // the first cell's column far outside
    return {map, far, std::vector<uint8_t>(map.begin(), map.begin() + 49164)};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<uint8_t> kinds = [] {
        const auto k = forge_tile_kinds();
        return std::vector<uint8_t>(k.begin(), k.end());
    }();
    if (check_map_file(data, ULONG(size)) != nullptr) return 0;
    // Exactly the file's length, as the loader allocates it (its slack aside).
    LoadedMap map;
    map.load(data, ULONG(size), kinds.data());
    query_everywhere();
    return 0;
}
