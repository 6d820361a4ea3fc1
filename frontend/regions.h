// The 50 world regions: their campaign state (saved whole in save files),
// their constant description, and the daily steps of the campaign clock that
// change them: unrest, tax and the computer players' conquests.
#pragma once

#include "frontend/handover.h"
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

// region_colours (kCompanyColours of them) are in handover.h.

#pragma pack(push, 1)
// Constant description of a region: where its 128 x 88 mask box lies on the
// world map (logical units, always even), the point inside it where the
// selection line ends, where the owner's logo shows, up to eight neighbours
// stored as region number + 1 (0 ends the list), its mission and its name.
struct RegionInfo {
    SWORD mask_x, mask_y;
    SWORD anchor_x, anchor_y;
    UBYTE logo_point;
    UBYTE neighbours[8];
    UBYTE mission;
    UBYTE name; // text id
};
#pragma pack(pop)
static_assert(sizeof(RegionInfo) == 19);

constexpr int kRegionMaskWidth  = 64; // bytes, one a 320 x 200 pixel
constexpr int kRegionMaskHeight = 44;
constexpr int kRegionMaskBytes  = kRegionMaskWidth * kRegionMaskHeight;
constexpr SWORD kRevolt         = 255;
constexpr UBYTE kNoRegion       = 255;

extern const RegionInfo region_info[kRegionCount];

// Per player, the region it took from another company on the latest day,
// kNoRegion for none; the world map paints and clears them.
extern UBYTE captured_regions[kCompanyColours];

// The daily steps, run by the campaign clock in single player.
void update_region_unrest(int region);
SLONG collect_region_tax(int region);
void rivals_take_regions();
// All of a new day's region steps, in order: unrest, tax into the local
// player's cash and the population's wander for each region, then the rivals.
void regions_new_day();

// The tax a region pays a day at `tax` percent.
SLONG region_income(SLONG population, SBYTE tax);
UBYTE count_regions_owned(int player);
// The k-th region (k from 1) of the player in region order; kNoRegion when
// k is 0 or the player holds fewer.
UBYTE nth_region_owned(int k, int player);
