// The forged cities: a grid of three-cell roads with crossings and signals,
// and between the roads city blocks of towers, small houses, walled
// compounds with a door, and parks with ponds. Deterministic per map number.
#include "tools/forge/maps.h"

#include <cstring>
#include <map>
#include <utility>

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

void set_ground(CityCell& c, CellUse use, uint8_t block) {
    c.use       = use;
    c.blocks    = {};
    c.blocks[0] = block;
}

struct Lane {
    uint8_t block, facing;
};
enum { kToPlusY, kToPlusX, kToMinusY, kToMinusX };
constexpr Lane kLanes[4] = {
    {kBlockRoadSouth, 0}, {kBlockRoadEast, 64}, {kBlockRoadNorth, 128}, {kBlockRoadWest, 192}};

void put_lane(CityCell& c, int lane, CellUse use) {
    set_ground(c, use, kLanes[lane].block);
    c.facing = kLanes[lane].facing;
}

void put_median(CityCell& c, uint8_t facing) {
    set_ground(c, CellUse::Median, kBlockMedian);
    c.facing = facing;
}

// A crossing of two three-cell roads: its middle cell holds no lane, and the
// eight cells round it carry the traffic round the middle, -x along the top
// row, +y down the left column, +x along the bottom row, -y up the right
// column, so that every road's lanes run straight through. Each corner leads
// out into its road, or on round the ring where that road is missing (at
// the city's edge). So a car can go on, turn either way or turn back, and
// no lane ends.
void lay_crossing(City& city, int cx, int cy, bool north, bool south, bool west, bool east) {
    set_ground(city.at(cx, cy), CellUse::Crossing, kBlockCrossing);
    put_lane(city.at(cx - 1, cy), kToPlusY, CellUse::Crossing);
    put_lane(city.at(cx + 1, cy), kToMinusY, CellUse::Crossing);
    put_lane(city.at(cx, cy - 1), kToMinusX, CellUse::Crossing);
    put_lane(city.at(cx, cy + 1), kToPlusX, CellUse::Crossing);
    put_lane(city.at(cx - 1, cy - 1), west ? kToMinusX : kToPlusY, CellUse::Crossing);
    put_lane(city.at(cx - 1, cy + 1), south ? kToPlusY : kToPlusX, CellUse::Crossing);
    put_lane(city.at(cx + 1, cy + 1), east ? kToPlusX : kToMinusY, CellUse::Crossing);
    put_lane(city.at(cx + 1, cy - 1), north ? kToMinusY : kToMinusX, CellUse::Crossing);
}

// The map's rim, where no view within the missions' bounds shows a person
// and the number marker over it whole: the view's origin keeps to the map's
// half cells and its smallest y is 18 (tools/forge/missions.h), so the
// outermost rows and columns and a triangle at each corner, where the view's
// diamond cannot reach, stay out of sight. The corners are cut just where a
// person at the middle of a half cell would be lost; the columns on the right
// go a little further in, where the view centred on a person there misses it.
bool in_rim(int x, int y) {
    return x < 3 || x > kCityColumns - 4 || y < 3 || y > kCityRows - 3 || x + y < 12 ||
           x - y > 113 || y - x > 82 || x + y > 213;
}

constexpr uint8_t kRimWall = kBlockWallFirst + 2;

// A low wall, so that nobody walks where the view would lose them; never
// water, which would drown whoever is pushed into it.
void wall_off(CityCell& c) {
    set_ground(c, CellUse::Edge, kBlockGrass);
    c.blocks[1] = kRimWall;
}

void wall_rim(City& city) {
    for (int y = 0; y < kCityRows; ++y)
        for (int x = 0; x < kCityColumns; ++x)
            if (in_rim(x, y)) wall_off(city.at(x, y));
}

// Whether the grid's crossing (i, j) is left out: the top-right, bottom-left
// and bottom-right corners of the grid reach into the rim's corners.
bool crossing_left_out(size_t i, size_t j, size_t columns, size_t rows) {
    const bool east = i + 1 == columns, south = j + 1 == rows;
    return (east && j == 0) || (i == 0 && south) || (east && south);
}

// A road whose crossing is left out ends in a turn: its lane toward the
// missing crossing turns across the middle cell into the lane back, on the
// last cells (three across, lane, middle and lane) clear of the rim; the
// cells past the turn and the crossing's are walled off. The road runs along
// x when `along_x`, from its cell next to the crossing at (x, y) (the middle
// cell) away from it by (dx, dy).
void turn_road_back(City& city, int x, int y, int dx, int dy, bool along_x) {
    auto clear = [&](int cx, int cy) {
        return along_x ? !in_rim(cx, cy - 1) && !in_rim(cx, cy) && !in_rim(cx, cy + 1)
                       : !in_rim(cx - 1, cy) && !in_rim(cx, cy) && !in_rim(cx + 1, cy);
    };
    for (; !clear(x, y); x += dx, y += dy)
        for (int k = -1; k <= 1; ++k)
            wall_off(along_x ? city.at(x, y + k) : city.at(x + k, y));
    // The lanes: along x, -x at y - 1 and +x at y + 1; along y, +y at x - 1
    // and -y at x + 1. The lane coming in turns across the middle cell.
    if (along_x && dx < 0) { // the crossing to the east: +x turns to -y
        put_lane(city.at(x, y + 1), kToMinusY, CellUse::Road);
        put_lane(city.at(x, y), kToMinusY, CellUse::Road);
    } else if (along_x) { // to the west: -x turns to +y
        put_lane(city.at(x, y - 1), kToPlusY, CellUse::Road);
        put_lane(city.at(x, y), kToPlusY, CellUse::Road);
    } else if (dy > 0) { // to the north: -y turns to -x
        put_lane(city.at(x + 1, y), kToMinusX, CellUse::Road);
        put_lane(city.at(x, y), kToMinusX, CellUse::Road);
    } else { // to the south: +y turns to +x
        put_lane(city.at(x - 1, y), kToPlusX, CellUse::Road);
        put_lane(city.at(x, y), kToPlusX, CellUse::Road);
    }
}

// Roads of three cells (lane, middle, lane) between the crossings: along y
// the lane at x - 1 drives +y and the one at x + 1 drives -y; along x the
// lane at y - 1 drives -x and the one at y + 1 drives +x.
void lay_roads(City& city) {
    for (int y = 1; y < kCityRows - 1; ++y)
        for (int x = 1; x < kCityColumns - 1; ++x)
            set_ground(city.at(x, y), CellUse::Pavement, kBlockPavement);
    const std::vector<int> xs = road_centres(kCityColumns), ys = road_centres(kCityRows);
    for (size_t i = 0; i + 1 < xs.size(); ++i)
        for (int cy : ys)
            for (int x = xs[i] + 2; x <= xs[i + 1] - 2; ++x) {
                put_lane(city.at(x, cy - 1), kToMinusX, CellUse::Road);
                put_median(city.at(x, cy), 64);
                put_lane(city.at(x, cy + 1), kToPlusX, CellUse::Road);
            }
    for (size_t j = 0; j + 1 < ys.size(); ++j)
        for (int cx : xs)
            for (int y = ys[j] + 2; y <= ys[j + 1] - 2; ++y) {
                put_lane(city.at(cx - 1, y), kToPlusY, CellUse::Road);
                put_median(city.at(cx, y), 0);
                put_lane(city.at(cx + 1, y), kToMinusY, CellUse::Road);
            }
    const size_t columns = xs.size(), rows = ys.size();
    for (size_t j = 0; j < rows; ++j)
        for (size_t i = 0; i < columns; ++i) {
            const int cx = xs[i], cy = ys[j];
            if (!crossing_left_out(i, j, columns, rows)) {
                lay_crossing(city, cx, cy, j > 0, j + 1 < rows, i > 0, i + 1 < columns);
                continue;
            }
            for (int y = cy - 1; y <= cy + 1; ++y)
                for (int x = cx - 1; x <= cx + 1; ++x)
                    wall_off(city.at(x, y));
            const int dx = i == 0 ? 1 : -1, dy = j == 0 ? 1 : -1;
            turn_road_back(city, cx + 2 * dx, cy, dx, 0, true);
            turn_road_back(city, cx, cy + 2 * dy, 0, dy, false);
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

// One city block: the 11 x 11 cells between two roads; a sidewalk ring of
// one cell stays pavement.
void city_block(City& city, int x0, int y0, Dice& dice) {
    const int inner = kBlockCells - 2, ix = x0 + 1, iy = y0 + 1;
    switch (dice.roll(5)) {
    case 0: building(city, ix + 1, iy + 1, 8, 8, 3 + dice.roll(6), wall_block(dice)); break;
    case 1:
        for (int q = 0; q < 4; ++q)
            building(city, ix + (q % 2) * 5, iy + (q / 2) * 5, 4, 4, 1 + dice.roll(5),
                     wall_block(dice));
        break;
    case 2: compound(city, ix, iy, inner, 2 + dice.roll(3), wall_block(dice), dice); break;
    case 3: park(city, ix, iy, inner, true); break;
    default: park(city, ix, iy, inner, false); break;
    }
}

// Signals stand in the middle cell of crossings that all four roads meet;
// its stop boxes lie on the first cells of the four lanes coming in.
void lay_signals(City& city, Dice& dice) {
    const std::vector<int> xs = road_centres(kCityColumns), ys = road_centres(kCityRows);
    for (size_t j = 1; j + 1 < ys.size(); ++j)
        for (size_t i = 1; i + 1 < xs.size(); ++i)
            if (dice.roll(2) == 0) {
                city.at(xs[i], ys[j]).blocks[0] = kBlockSignalBase;
                city.signals.push_back({xs[i], ys[j]});
            }
}

// The type-2 line through one city block, made a park: rails along the
// top row of its grass, a stop below their second cell and one on the
// sidewalk beyond their east end.
void lay_line(City& city, int x0, int y0) {
    const int ix = x0 + 1, iy = y0 + 1;
    park(city, ix, iy, kBlockCells - 2, false);
    City::Line& line = city.line;
    line.row         = iy;
    line.west        = ix;
    line.east        = ix + kBlockCells - 3;
    for (int x = line.west; x <= line.east; ++x) {
        CityCell& c = city.at(x, iy);
        set_ground(c, CellUse::Track, kBlockRailGround);
        c.facing    = 64;
        c.blocks[1] = kBlockTrack;
    }
    const auto [nx, ny] = line.stop_north();
    const auto [wx, wy] = line.stop_west();
    set_ground(city.at(nx, ny), CellUse::Pavement, kBlockStopNorth);
    set_ground(city.at(wx, wy), CellUse::Pavement, kBlockStopWest);
}

} // namespace

std::vector<int> road_centres(int cells) {
    std::vector<int> centres;
    for (int c = kFirstRoad; c + 2 < cells - 1; c += kRoadPitch)
        centres.push_back(c);
    return centres;
}

bool walkable(CellUse use) {
    switch (use) {
    case CellUse::Pavement:
    case CellUse::Road:
    case CellUse::Median:
    case CellUse::Crossing:
    case CellUse::Grass:
    case CellUse::Floor:
    case CellUse::Door:
    case CellUse::Track: return true;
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
    kinds[kBlockMedian]     = 5;
    kinds[kBlockGrass]      = 5;
    kinds[kBlockFloor]      = 5;
    kinds[kBlockRailGround] = 5;
    kinds[kBlockSignalBase] = 11;
    kinds[kBlockStopWest]   = 5;
    kinds[kBlockStopNorth]  = 5;
    for (int b = kBlockWallFirst; b <= kBlockWallLast; ++b)
        kinds[size_t(b)] = b % 2 ? 14 : 13;
    return kinds;
}

City make_city(int map_number) {
    City city;
    city.number = map_number;
    Dice dice{uint32_t(map_number)};
    // The outermost cells lie outside the playable area; grass, walled off
    // below with the rest of the rim.
    for (CityCell& c : city.cells)
        set_ground(c, CellUse::Edge, kBlockGrass);
    lay_roads(city);
    // A city block fills the cells between two roads and two crossroads.
    const std::vector<int> xs = road_centres(kCityColumns), ys = road_centres(kCityRows);
    for (size_t j = 0; j + 1 < ys.size(); ++j)
        for (size_t i = 0; i + 1 < xs.size(); ++i)
            city_block(city, xs[i] + 2, ys[j] + 2, dice);
    lay_signals(city, dice);
    // Mission 1 opens on the sidewalk north of map 1's road at row 78; the
    // block across that road is open grass, so the first fight has room to
    // be seen and walked into.
    if (map_number == 1) {
        park(city, 39, 81, kBlockCells - 2, false);
        // Its compound's doorway in the west wall, in the opening view but
        // away from the sidewalk where the squad, the guard and the hunters
        // fire along the road.
        CityCell& door = city.at(39, 71);
        CityCell& wall = city.at(43, 75);
        std::swap(door.use, wall.use);
        std::swap(door.blocks, wall.blocks);
        door.facing = 64;
    }
    lay_line(city, xs[1] + 2, ys[1] + 2);
    wall_rim(city);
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
