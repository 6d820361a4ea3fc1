// The world regions' constant table and their daily steps. Unrest drifts
// toward 30 and answers to taxes and to foreign neighbours; the local
// player's regions pay their tax until they grow too restless; populations
// wander; and each computer company may take one region a day from another
// computer company. The local player's regions are never taken: what works
// against them is unrest.
#include "frontend/campaign.h"
#include "mission/state.h"

#include <cstdint>
#include <limits>

UBYTE captured_regions[kCompanyColours] = {kNoRegion, kNoRegion, kNoRegion, kNoRegion,
                                           kNoRegion, kNoRegion, kNoRegion, kNoRegion};

// clang-format off
//  mask x, y   anchor  logo  neighbours (region + 1)   mission name
const RegionInfo region_info[kRegionCount] = {
    { 46,  18, 28, 18,  0, { 2,  9},            17, 28}, //  0 ALASKA
    { 90,  16, 14, 24,  0, { 9,  3},            39, 29}, //  1 NORTHWEST TERRITORIES
    {122,   6, 60, 28, 10, { 4, 16},             8, 26}, //  2 NORTHEAST TERRITORIES
    {218,  16, 32, 22, 10, {28},                16, 25}, //  3 GREENLAND
    {320,  22, 24, 38, 12, {11},                20, 12}, //  4 SCANDINAVIA
    {370,  20, 32, 40, 13, { 7, 14, 13},        18, 23}, //  5 URALS
    {434,  10, 22, 36, 13, { 8, 14},            22, 22}, //  6 SIBERIA
    {482,  30, 44, 22, 20, { 1},                12, 31}, //  7 KAMCHATKA
    { 70,  36, 28, 26,  1, { 2, 19, 18, 17},    21, 27}, //  8 YUKON
    {290,  70, 24, 26, 11, { 5},                 1, 11}, //  9 WESTERN EUROPE
    {334,  54, 24, 32, 12, {12},                15, 13}, // 10 CENTRAL EUROPE
    {372,  58, 32, 30, 13, { 6},                10, 14}, // 11 EASTERN EUROPE
    {436,  74, 14, 26, 13, {25, 24},             9, 21}, // 12 KAZAKHSTAN
    {434,  62, 52, 18, 20, { 8, 15},             3, 24}, // 13 MONGOLIA
    {532,  76,  8, 16, 20, {17},                 2, 20}, // 14 FAR EAST
    {160,  52, 16, 16, 10, {20},                42, 30}, // 15 NEWFOUNDLAND
    { 56,  76, 16, 14,  1, {18, 26},             5, 44}, // 16 CALIFORNIA
    { 76,  76, 18, 16,  1, {26, 27},            23, 48}, // 17 ROCKIES
    {110,  76,  6, 14,  6, {20, 27},            34, 47}, // 18 MID WEST
    {140,  76, 16, 14,  6, {19, 27, 28},        29, 46}, // 19 NEW ENGLAND
    {278, 124, 20, 10, 11, {},                  28,  0}, // 20 ALGERIA
    {288, 124, 36, 28, 11, {21, 29, 30},        35,  1}, // 21 LYBIA
    {344, 116, 40, 20, 14, {22, 31},             6,  4}, // 22 IRAQ
    {398, 106, 28, 22, 14, {32, 23, 31},         4, 15}, // 23 IRAN
    {474,  98, 36, 20, 19, {32, 33},            50, 19}, // 24 CHINA
    { 56,  98, 28, 14,  2, {27, 34},            32, 45}, // 25 COLORADO
    {100, 106,  6, 10,  6, {34, 35, 26},        24, 43}, // 26 SOUTHERN STATES
    {198, 130,  8,  6,  7, {},                  37, 49}, // 27 ATLANTIC ACCELERATOR
    {266, 140, 16, 22,  7, {},                  41,  2}, // 28 MAURITANIA
    {336, 156, 20, 10,  8, {22, 36, 37, 31},    33,  6}, // 29 SUDAN
    {378, 146, 22, 12, 14, {30, 38},            38,  5}, // 30 ARABIA
    {440, 118, 26, 24, 14, {25, 33},             7, 16}, // 31 INDIA
    {492, 136, 16, 10, 19, {50},                48, 17}, // 32 PACIFIC RIM
    { 66, 122, 12, 12,  2, {27, 35},            26, 42}, // 33 MEXICO
    {120, 172, 16, 16,  3, {39, 40},            44, 35}, // 34 COLOMBIA
    {280, 170, 30, 10,  8, {},                  45,  3}, // 35 NIGERIA
    {326, 166, 24, 38,  9, {38, 42},            27,  7}, // 36 ZAIRE
    {370, 172, 14, 30, 14, {37, 43},            40,  8}, // 37 KENYA
    {118, 206, 12, 10,  4, {47, 48},            14, 36}, // 38 PERU
    {142, 184, 16, 26,  7, {41, 47},            36, 41}, // 39 VENEZUALA
    {180, 196, 14, 26,  8, {28, 49},            46, 40}, // 40 BRAZIL
    {328, 226, 12, 22,  9, {28, 43},            31, 10}, // 41 SOUTH AFRICA
    {354, 212,  8, 30, 15, {42},                13,  9}, // 42 MOZAMBIQUE
    {502, 250, 18, 34, 17, {45, 46},            11, 32}, // 43 WESTERN AUSTRALIA
    {542, 246, 26, 24, 18, {44, 46},            19, 33}, // 44 NORTHERN TERRITORIES
    {542, 282, 24, 10, 18, {44, 45, 35},        43, 34}, // 45 NEW SOUTH WALES
    {152, 230, 20, 12,  5, {49},                49, 39}, // 46 PARAGUAY
    {148, 242, 10, 38,  5, {49},                30, 37}, // 47 ARGENTINA
    {170, 252,  8, 16,  5, {47, 48},            47, 38}, // 48 URUGUAY
    {504, 160, 36, 44, 16, {44, 45},            25, 18}, // 49 INDONESIA
};
// clang-format on

namespace {

constexpr SWORD kCalmUnrest    = 30; // unrest drifts toward it, 2 a day
constexpr SWORD kUnrestDrift   = 2;
constexpr SWORD kForeignUnrest = 2;   // a day, for each foreign neighbour
constexpr SWORD kTaxUnrestFrom = 30;  // taxes above it raise unrest
constexpr SWORD kNoTaxFrom     = 160; // from this unrest on a region pays nothing
constexpr UWORD kWander        = 1000;

bool local_owns(int region) {
    return regions[region].owner == local_player;
}

SLONG saturated(int64_t v) {
    if (v > std::numeric_limits<SLONG>::max()) return std::numeric_limits<SLONG>::max();
    if (v < std::numeric_limits<SLONG>::min()) return std::numeric_limits<SLONG>::min();
    return SLONG(v);
}

} // namespace

SLONG region_income(SLONG population, SBYTE tax) {
    const ULONG millions = ULONG(population) / 1000000u;
    return SLONG(millions * 14u * ULONG(SLONG(tax)) / 10u);
}

void update_region_unrest(int region) {
    if (region < 0 || region >= kRegionCount) return;
    RegionRecord& r = regions[region];
    SLONG u         = r.unrest;
    if (local_owns(region))
        for (UBYTE n : region_info[region].neighbours)
            if (n != 0 && regions[n - 1].owner != local_player) u += kForeignUnrest;
    u += (SBYTE(r.tax) - kTaxUnrestFrom) / 2;
    if (u > kCalmUnrest)
        u -= kUnrestDrift;
    else if (u < kCalmUnrest)
        u += kUnrestDrift;
    r.unrest = SWORD(u < 0 ? 0 : (u > kRevolt ? kRevolt : u));
}

SLONG collect_region_tax(int region) {
    if (region < 0 || region >= kRegionCount) return 0;
    RegionRecord& r = regions[region];
    if (!local_owns(region) || r.unrest >= kNoTaxFrom) return 0;
    const SLONG income = region_income(r.population, SBYTE(r.tax));
    r.tax              = r.tax_chosen; // a chosen tax comes into force once it is paid
    return income;
}

UBYTE count_regions_owned(int player) {
    UBYTE n = 0;
    for (const RegionRecord& r : regions)
        n += r.owner == player;
    return n;
}

UBYTE nth_region_owned(int k, int player) {
    if (k <= 0) return kNoRegion;
    for (int r = 0; r < kRegionCount; ++r)
        if (regions[r].owner == player && --k == 0) return UBYTE(r);
    return kNoRegion;
}

void rivals_take_regions() {
    for (int p = 0; p < kCompanyColours; ++p) {
        captured_regions[p] = kNoRegion;
        if (p == local_player) continue;
        const UBYTE held = count_regions_owned(p);
        if (held == kRegionCount) return; // one company holds the world
        if (held == 0) continue;
        // With two or more regions the last one is never the base of attack.
        const int k      = held == 1 ? 1 : 1 + random_number(UWORD(held - 1));
        const UBYTE from = nth_region_owned(k, p);
        if (from == kNoRegion) continue;
        for (UBYTE n : region_info[from].neighbours) {
            if (n == 0 || regions[n - 1].owner == p) continue;
            RegionRecord& target = regions[n - 1];
            if (target.owner != local_player && random_number(100) < 50) {
                target.owner        = UBYTE(p);
                captured_regions[p] = UBYTE(n - 1);
            }
            break;
        }
    }
}

void regions_new_day() {
    PlayerRecord& local = players[local_player];
    for (int r = 0; r < kRegionCount; ++r) {
        update_region_unrest(r);
        local.cash           = saturated(int64_t(local.cash) + collect_region_tax(r));
        RegionRecord& region = regions[r];
        region.population    = saturated(int64_t(region.population) + 500 - random_number(kWander));
    }
    rivals_take_regions();
}
