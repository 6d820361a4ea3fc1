// Forge step: the maps of the missions ("data/map%02d.dat") and the tile kind
// of every block number ("data/col01.dat"), for both install directories.
#include "tools/forge/maps.h"

#include <cstdio>

FORGE_STEP(maps, 300) {
    for (int n = 1; n <= kForgedMaps; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "data/map%02d.dat", n);
        ctx.write_both(name, map_file_bytes(make_city(n)), true);
    }
    const auto kinds = forge_tile_kinds();
    ctx.write_both("data/col01.dat", Bytes(kinds.begin(), kinds.end()));
}
