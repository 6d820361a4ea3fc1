// The campaign state of one world region (saved whole in save files).
#pragma once

#include "kalv/types.h"

#include <cstddef>

constexpr int kRegionCount = 50;

#pragma pack(push, 1)
struct RegionRecord {
    SWORD unrest;     // 0..255; 255 is revolt
    UBYTE owner;      // index of the owning company's player record, 0..7
    UBYTE tax;        // tax in force, percent (read as a signed byte)
    UBYTE tax_chosen; // becomes the tax in force at the next daily tax
    UBYTE spare;
    SLONG population;
};
#pragma pack(pop)

static_assert(sizeof(RegionRecord) == 10);
static_assert(offsetof(RegionRecord, owner) == 2);
static_assert(offsetof(RegionRecord, tax) == 3);
static_assert(offsetof(RegionRecord, tax_chosen) == 4);
static_assert(offsetof(RegionRecord, population) == 6);

extern RegionRecord regions[kRegionCount];

// The palette index of each company colour 0..7: regions and, in network
// play, the scanner's dots are painted in their owner's.
constexpr int kCompanyColours = 8;
extern const UBYTE region_colours[kCompanyColours];
