// The forged cities: a grid of two-lane roads with crossings and signals,
// and between the roads city blocks of towers, small houses, walled
// compounds with a door, and parks with ponds. Deterministic per map number.
#include "tools/forge/maps.h"

#include <cstring>
#include <map>

namespace {

// A small deterministic generator of the forge's own (never the game's).
struct Dice {
    uint32_t state;
    explicit Dice(uint32_t seed) : state(seed * 2654435761u + 12345u) {}
    int roll(int n) {
        state = state * 1103515245u + 12345u;
        return int((state >> 16) % uint32_t(n));
    }
};

void put_le32_at(Bytes& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

bool road_line(int i) {
    return i % kRoadPitch == 8 || i % kRoadPitch == 9;
}

void set_ground(CityCell& c, CellUse use, uint8_t block) {
    c.use       = use;
    c.blocks    = {};
    c.blocks[0] = block;
}

void lay_roads(City& city) {
    for (int y = 1; y < kCityRows - 1; ++y)
        for (int x = 1; x < kCityColumns - 1; ++x) {
            CityCell& c   = city.at(x, y);
            const bool rx = road_line(y), ry = road_line(x);
            if (rx && ry) {
                set_ground(c, CellUse::Crossing, kBlockCrossing);
            } else if (rx) {
                // Row 8 of a band drives toward +x, row 9 toward -x.
                const bool east = y % kRoadPitch == 8;
                set_ground(c, CellUse::Road, east ? kBlockRoadEast : kBlockRoadWest);
                c.facing = east ? 64 : 192;
            } else if (ry) {
                const bool north = x % kRoadPitch == 8;
                set_ground(c, CellUse::Road, north ? kBlockRoadNorth : kBlockRoadSouth);
                c.facing = north ? 128 : 0;
            } else {
                set_ground(c, CellUse::Pavement, kBlockPavement);
            }
        }
}

void building(City& city, int x0, int y0, int w, int h, int levels, uint8_t wall) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            CityCell& c = city.at(x, y);
            set_ground(c, CellUse::Building, kBlockPavement);
            for (int l = 1; l <= levels; ++l)
                c.blocks[size_t(l)] = wall;
        }
}

// A walled compound: walls round a courtyard, one doorway in the south wall
// (two levels clear under the lintel).
void compound(City& city, int x0, int y0, int size, int levels, uint8_t wall, Dice& dice) {
    building(city, x0, y0, size, size, levels, wall);
    for (int y = y0 + 1; y < y0 + size - 1; ++y)
        for (int x = x0 + 1; x < x0 + size - 1; ++x)
            set_ground(city.at(x, y), CellUse::Floor, kBlockFloor);
    const int dx   = x0 + 1 + dice.roll(size - 2);
    CityCell& door = city.at(dx, y0 + size - 1);
    door.use       = CellUse::Door;
    door.facing    = 0;
    door.blocks[1] = door.blocks[2] = kBlockEmpty;
}

void park(City& city, int x0, int y0, int size, bool pond) {
    for (int y = y0; y < y0 + size; ++y)
        for (int x = x0; x < x0 + size; ++x)
            set_ground(city.at(x, y), CellUse::Grass, kBlockGrass);
    if (!pond) return;
    for (int y = y0 + 3; y < y0 + size - 3; ++y)
        for (int x = x0 + 3; x < x0 + size - 3; ++x)
            set_ground(city.at(x, y), CellUse::Water, kBlockWater);
}

uint8_t wall_block(Dice& dice) {
    return uint8_t(kBlockWallFirst + dice.roll(8));
}

// One city block: the 12 x 12 cells between two road bands; a sidewalk ring
// of one cell stays pavement.
void city_block(City& city, int x0, int y0, Dice& dice) {
    const int inner = 10, ix = x0 + 1, iy = y0 + 1;
    switch (dice.roll(5)) {
    case 0: building(city, ix + 1, iy + 1, 8, 8, 3 + dice.roll(6), wall_block(dice)); break;
    case 1:
        for (int q = 0; q < 4; ++q)
            building(city, ix + (q % 2) * 6, iy + (q / 2) * 6, 4, 4, 1 + dice.roll(5),
                     wall_block(dice));
        break;
    case 2: compound(city, ix, iy, inner, 2 + dice.roll(3), wall_block(dice), dice); break;
    case 3: park(city, ix, iy, inner, true); break;
    default: park(city, ix, iy, inner, false); break;
    }
}

void lay_signals(City& city, Dice& dice) {
    for (int y = 8; y < kCityRows - 1; y += kRoadPitch)
        for (int x = 8; x < kCityColumns - 1; x += kRoadPitch)
            if (dice.roll(3) == 0) {
                // The signal stands on the crossing cell nearest the block's corner.
                CityCell& c = city.at(x + 1, y + 1);
                c.blocks[0] = kBlockSignalBase;
                city.signals.push_back({x + 1, y + 1});
            }
}

} // namespace

bool walkable(CellUse use) {
    switch (use) {
    case CellUse::Pavement:
    case CellUse::Road:
    case CellUse::Crossing:
    case CellUse::Grass:
    case CellUse::Floor:
    case CellUse::Door: return true;
    default: return false;
    }
}

std::array<uint8_t, kForgeBlockKinds> forge_tile_kinds() {
    std::array<uint8_t, kForgeBlockKinds> kinds{};
    kinds[kBlockPavement]   = 5;
    kinds[kBlockRoadWest]   = 6;
    kinds[kBlockRoadEast]   = 7;
    kinds[kBlockRoadSouth]  = 8;
    kinds[kBlockRoadNorth]  = 9;
    kinds[kBlockWater]      = 10;
    kinds[kBlockCrossing]   = 11;
    kinds[kBlockGrass]      = 5;
    kinds[kBlockFloor]      = 5;
    kinds[kBlockSignalBase] = 11;
    for (int b = kBlockWallFirst; b <= kBlockWallLast; ++b)
        kinds[size_t(b)] = b % 2 ? 14 : 13;
    return kinds;
}

City make_city(int map_number) {
    City city;
    city.number = map_number;
    Dice dice{uint32_t(map_number)};
    // The outermost cells lie outside the playable area; grass.
    for (CityCell& c : city.cells)
        set_ground(c, CellUse::Edge, kBlockGrass);
    lay_roads(city);
    for (int y = 10; y + 12 <= kCityRows - 1; y += kRoadPitch)
        for (int x = 10; x + 12 <= kCityColumns - 1; x += kRoadPitch)
            city_block(city, x, y, dice);
    lay_signals(city, dice);
    return city;
}

Bytes map_file_bytes(const City& city) {
    constexpr size_t kHeader = 12, kTable = size_t(kCityColumns) * kCityRows * 4;
    Bytes out(kHeader + kTable, 0);
    std::memcpy(out.data(), "KALVMAP\0v1\0\0", kHeader);
    // Cells with the same blocks share one column.
    std::map<std::array<uint8_t, kCityLevels>, uint32_t> columns;
    for (size_t i = 0; i < city.cells.size(); ++i) {
        const auto& blocks = city.cells[i].blocks;
        auto found         = columns.find(blocks);
        if (found == columns.end()) {
            const uint32_t offset = uint32_t(out.size() - kHeader);
            out.insert(out.end(), blocks.begin(), blocks.end());
            found = columns.emplace(blocks, offset).first;
        }
        put_le32_at(out, kHeader + 4 * i, found->second);
    }
    return out;
}
