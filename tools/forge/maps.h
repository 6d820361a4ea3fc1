// The forge's cities: a small model of each map (what every cell is used for,
// its blocks level by level), from which the map files are written and on
// which the missions place their people, vehicles, items and scenery.
#pragma once

#include "tools/forge/forge.h"

#include <array>
#include <cstdint>
#include <vector>

// Block numbers of the forged block set, and their tile kinds (col01.dat).
enum ForgeBlock : uint8_t {
    kBlockEmpty      = 0,
    kBlockTrack      = 2, // rails at level 1; blocks below 5 are never drawn
    kBlockPavement   = 5,
    kBlockRoadWest   = 6, // one-way lane toward -x
    kBlockRoadEast   = 7, // toward +x
    kBlockRoadSouth  = 8, // toward +y
    kBlockRoadNorth  = 9, // toward -y
    kBlockWater      = 10,
    kBlockCrossing   = 11,
    kBlockMedian     = 12, // the middle cell of a road, between its lanes
    kBlockGrass      = 17,
    kBlockFloor      = 18,
    kBlockRailGround = 19, // grass under the rails, which show on its top
    kBlockWallFirst  = 20, // 20..27: building walls of several colours
    kBlockWallLast   = 27,
    kBlockSignalBase = 118, // a crossing under a traffic signal
    kBlockStopWest   = 128, // a stop with the track to its -x
    kBlockStopNorth  = 129, // a stop with the track to its -y
};
constexpr int kForgeBlockKinds = 256;
// The tile kind of every block number.
std::array<uint8_t, kForgeBlockKinds> forge_tile_kinds();

// What a map cell is used for.
enum class CellUse : uint8_t {
    Edge, // the rim, out of every view: walled
    Pavement,
    Road,
    Crossing,
    Water,
    Grass,
    Building,
    Floor,
    Door,
    Median, // the middle cell of a road: no lane, parked cars stand here
    Track   // grass under the type-2 line's rails
};

constexpr int kCityColumns = 128, kCityRows = 96, kCityLevels = 12;
// The walking and driving height: the top of the level-0 ground blocks.
constexpr int kGroundZ = 128;

struct CityCell {
    CellUse use    = CellUse::Edge;
    uint8_t facing = 0; // roads: the lane's direction; doors: the wall's direction
    std::array<uint8_t, kCityLevels> blocks{};
};

struct City {
    int number                  = 0;
    std::vector<CityCell> cells = std::vector<CityCell>(kCityColumns * kCityRows);
    CityCell& at(int x, int y) { return cells[size_t(y * kCityColumns + x)]; }
    const CityCell& at(int x, int y) const { return cells[size_t(y * kCityColumns + x)]; }
    // The middle cells of crossings where a traffic signal stands (its block
    // is the signal base).
    std::vector<std::pair<int, int>> signals;
    // The type-2 line: rails along row `row` from `west` to `east`; the stop
    // of block 129 lies below the rails' second cell, the stop of block 128
    // beyond their east end. A train of an engine and a carriage behind it
    // (+x) shuttles so that the carriage halts in front of either stop.
    struct Line {
        int row = 0, west = 0, east = 0;
        std::pair<int, int> stop_north() const { return {west + 1, row + 1}; }
        std::pair<int, int> stop_west() const { return {east + 1, row}; }
    } line;
};

constexpr int kForgedMaps = 5;
City make_city(int map_number); // 1..kForgedMaps
// The map file: header, one column offset per cell, shared columns.
Bytes map_file_bytes(const City& city);

// The block file: 256 block records and the parts of every drawn block.
Bytes forge_block_file();

// The city grid: roads of three cells (a one-way lane each side of a middle
// cell) are centred on the rows and columns kFirstRoad + k x kRoadPitch, and
// run between the outermost crossings; city blocks of kBlockCells square
// fill the cells between them. The map's rim, out of every view the missions
// allow, is walled; the grid's crossings in its top-right, bottom-left and
// bottom-right corners are left out there, and their roads turn back.
constexpr int kFirstRoad = 8, kRoadPitch = 14, kBlockCells = kRoadPitch - 3;
std::vector<int> road_centres(int cells); // of kCityColumns or kCityRows
bool walkable(CellUse use); // ground that people stand on (not water, not inside walls)
