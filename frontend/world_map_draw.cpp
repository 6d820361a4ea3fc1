// The world map's drawing: region masks into a 320-byte-wide buffer, the
// blinking of the regions a mission may start from, the information panel
// and the crawling dashed line of the selection marker.
#include "frontend/campaign.h"
#include "frontend/load_tables.h"
#include "frontend/screens.h"
#include "frontend/text_table.h"
#include "frontend/widgets.h"
#include "frontend/world_map.h"
#include "library/draw.h"
#include "library/input.h"
#include "library/screen.h"
#include "library/sprite.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Logical units, two to a mask byte each way: 128 x 88 units cover the 64 x 44 bytes of one
// region's mask.
constexpr SLONG kBoxWidth = 128, kBoxHeight = 88; // logical units
constexpr UBYTE kDark = 0;

// Texts of the information panel.
constexpr int kTextPop = 113, kTextStat = 114, kTextTax = 115, kTextOwn = 116, kTextUnknown = 117,
              kTextBrief = 96;
constexpr SLONG kLabelX = 194, kValueX = 268, kPopY = 334, kTaxY = 348, kStatY = 362;
constexpr SLONG kNameBandX = 184, kNameBandWidth = 280, kNameY = 314;
constexpr SLONG kInfoLineStep = 15;
constexpr int kMinusSprite = 11, kPlusSprite = 12;

// The mood by unrest, from the calmest: the highest unrest of each band.
struct MoodBand {
    SWORD up_to;
    int text;
};
// Sorted by rising limit, because mood_text takes the first band that fits. Limits are inclusive:
// unrest 46 gives text 118, 47 gives 119. The last one is the highest 16-bit value, so no unrest
// falls past the table.
constexpr MoodBand kMoods[] = {
    {46, 118},    // VERY HAPPY
    {94, 119},    // HAPPY
    {159, 120},   // CONTENT
    {208, 121},   // UNHAPPY
    {253, 122},   // DISCONTENT
    {32767, 123}, // REBELLIOUS
};

bool local_owns(int region) {
    return regions[region].owner == local_player;
}
bool in_revolt(int region) {
    return regions[region].unrest == kRevolt;
}

void info_text(const char* text, SLONG x, SLONG y) {
    print_text(text, x, y, kInfoLineStep, kFontSmallLit, front_sprite_table(), kFrontSpacing, 0, 0,
               kToWorkScreen);
}

void draw_brief_button() {
    const bool lit = pointer_inside(17, 347, 145, 371);
    print_button_label(text_of(kTextBrief), 16, 346, 130, lit ? kFontMediumLit : kFontMedium,
                       kFrontSpacing, 0);
}

} // namespace

UBYTE owner_colour(int region) {
    // Both indices are masked to 0..7, so an owner of 9 reads player 1 and not past eight entries.
    const UBYTE owner = regions[region].owner;
    return region_colours[players[owner & 7].colour & 7];
}

UBYTE region_at(SLONG x, SLONG y, const UBYTE* masks) {
    if (masks == nullptr) return kNoRegionHere;
    for (int r = 0; r < kRegionCount; ++r) {
        const RegionInfo& info = region_info[r];
        // Both edges are left out: with mask_x at 100, x from 101 to 227 passes and gives columns
        // 0 to 63, so the lookup stays inside the mask's row.
        if (x <= info.mask_x || x >= info.mask_x + kBoxWidth) continue;
        if (y <= info.mask_y || y >= info.mask_y + kBoxHeight) continue;
        const SLONG row = (y - info.mask_y) / 2, column = (x - info.mask_x) / 2;
        if (masks[r * kRegionMaskBytes + row * kRegionMaskWidth + column]) return UBYTE(r);
    }
    return kNoRegionHere;
}

UBYTE region_under_click() {
    return region_at(MouseX, MouseY, region_masks);
}

void draw_region(int region, UBYTE colour, UBYTE* buffer) {
    if (buffer == nullptr || region_masks == nullptr || region < 0 || region >= kRegionCount)
        return;
    const RegionInfo& info = region_info[region];
    const UBYTE* mask      = region_masks + region * kRegionMaskBytes;
    // Halving turns the box's logical corner into a buffer pixel; each mask byte then stands for
    // one pixel, and zero bytes leave the buffer as it was.
    const SLONG left = info.mask_x / 2, top = info.mask_y / 2;
    // Boxes at the map's right edge reach past the picture: clipped there,
    // not wrapped into the next row.
    for (SLONG row = 0; row < kRegionMaskHeight && top + row < SLONG(kMcgaHeight); ++row)
        for (SLONG column = 0; column < kRegionMaskWidth && left + column < SLONG(kMcgaWidth);
             ++column)
            if (mask[row * kRegionMaskWidth + column])
                buffer[(top + row) * SLONG(kMcgaWidth) + left + column] = colour;
}

void draw_all_regions() {
    // Where masks overlap, the higher index is painted last and shows, while region_at answers
    // with the lower one.
    for (int r = 0; r < kRegionCount; ++r)
        draw_region(r, owner_colour(r), TileCache);
}

// The order of the tests matters: the cheat opens every valid region, the player's own calm region
// is refused even if its mission is 1, and a revolt opens a region whoever owns it. The rest need
// a calm region of the local player as a neighbour.
UBYTE region_selectable(int region) {
    if (region < 0 || region >= kRegionCount) return 0;
    if (all_missions_cheat) return 1;
    if (local_owns(region) && !in_revolt(region)) return 0;
    if (region_info[region].mission == 1) return 1;
    if (in_revolt(region)) return 1;
    for (int q = 0; q < kRegionCount; ++q) {
        if (!local_owns(q) || in_revolt(q)) continue;
        // Neighbours are stored as index + 1, with 0 for none: region 0 appears as 1, so a 0 never
        // matches.
        for (UBYTE n : region_info[q].neighbours)
            if (n == region + 1) return 1;
    }
    return 0;
}

void blink_selectable_regions(int selected, UBYTE frame) {
    // Frames 0 to 3 show the colour, 4 to 7 are dark. The frame byte wraps at 256, a multiple of
    // 8, so the rhythm holds.
    const bool dark = frame & 4;
    if (selected >= 0 && selected < kRegionCount && local_owns(selected) && !in_revolt(selected))
        for (UBYTE n : region_info[selected].neighbours)
            if (n != 0 && region_selectable(n - 1))
                draw_region(n - 1, dark ? kDark : owner_colour(n - 1), WScreen);
    const UBYTE own = region_colours[players[local_player].colour & 7];
    // Drawn after the neighbours, so a neighbour in revolt ends up in the local player's colour,
    // not its owner's.
    for (int r = 0; r < kRegionCount; ++r)
        if (in_revolt(r)) draw_region(r, dark ? kDark : own, WScreen);
}

int mood_text(SWORD unrest) {
    for (const MoodBand& m : kMoods)
        if (unrest <= m.up_to) return m.text;
    return kMoods[0].text;
}

void draw_tax_panel(int region) {
    const RegionRecord& r = regions[region];
    char text[24];
    std::snprintf(text, sizeof text, "%d", int(region_income(r.population, SBYTE(r.tax_chosen))));
    info_text(text, kValueX, kTaxY);
    info_text("@", 352, kTaxY);
    std::snprintf(text, sizeof text, "%d%%", int(SBYTE(r.tax_chosen)));
    info_text(text, 388, kTaxY);
    // A region in revolt also gets this panel, but without the two buttons.
    if (local_owns(region) && !in_revolt(region)) {
        const SpriteTable sprites = front_sprite_table();
        DrawASpriteMCGA(374, 346, sprites.at(kMinusSprite));
        DrawASpriteMCGA(436, 346, sprites.at(kPlusSprite));
    }
}

void draw_region_info(int region) {
    if (region < 0 || region >= kRegionCount) return;
    const SpriteTable sprites = front_sprite_table();
    const char* name          = text_of(region_info[region].name);
    const SLONG width         = line_width(name, sprites, kFontSmallLit, kFrontSpacing);
    // Centres the name in the band: one 100 wide starts at 184 + (280 - 100) / 2 = 274.
    info_text(name, kNameBandX + (kNameBandWidth - width) / 2, kNameY);
    char text[24];
    info_text(text_of(kTextPop), kLabelX, kPopY);
    std::snprintf(text, sizeof text, "%d", int(regions[region].population));
    info_text(text, kValueX, kPopY);
    info_text(text_of(kTextTax), kLabelX, kTaxY);
    // Tax and mood are shown for the player's own regions and for those in revolt; for others the
    // tax reads as unknown and the last line names the owner.
    if (local_owns(region) || in_revolt(region)) {
        draw_tax_panel(region);
        info_text(text_of(kTextStat), kLabelX, kStatY);
        if (in_revolt(region)) draw_brief_button();
        info_text(text_of(mood_text(regions[region].unrest)), kValueX, kStatY);
        return;
    }
    info_text(text_of(kTextUnknown), kValueX, kTaxY);
    info_text(text_of(kTextOwn), kLabelX, kStatY);
    if (region_selectable(region)) draw_brief_button();
    info_text(players[regions[region].owner & 7].company_name, kValueX, kStatY);
}

void adjust_tax(int step, int region) {
    if (region < 0 || region >= kRegionCount) return;
    // Added as int before the clamp, so the byte cannot wrap: 95 + 10 stops at 100, 5 - 10 at 0.
    const int tax              = SBYTE(regions[region].tax_chosen) + step;
    regions[region].tax_chosen = UBYTE(tax < 0 ? 0 : (tax > 100 ? 100 : tax));
}

void draw_dashed_line(SLONG x1, SLONG y1, SLONG x2, SLONG y2, UBYTE colour_a, UBYTE colour_b,
                      UWORD phase) {
    const SLONG dx = x2 - x1, dy = y2 - y1;
    const bool along_x = std::abs(dx) >= std::abs(dy);
    // From the end with the smaller coordinate on the longer axis.
    if ((along_x && dx < 0) || (!along_x && dy < 0)) {
        // Swapping the ends makes the longer difference positive, so this recurses at most once.
        draw_dashed_line(x2, y2, x1, y1, colour_a, colour_b, phase);
        return;
    }
    const SLONG length = along_x ? dx : dy, across = along_x ? dy : dx;
    // Plots every second unit; a zero length still plots one point. Half the length is added with
    // the sign of across, since division truncates toward zero: for length 10 and across 3, step 6
    // gives (36 + 10) / 20 = 2.
    for (SLONG step = 0; step <= length; step += 2) {
        // The other axis rounds to the nearest unit, as a Bresenham line does.
        const SLONG offset =
            length == 0 ? 0 : (2 * step * across + (across < 0 ? -length : length)) / (2 * length);
        // A dash is 4 plotted points, or 8 units. As the caller raises phase, dashes crawl toward
        // larger x on a flat line, but toward smaller y on a steep one, where phase counts up.
        const UBYTE colour = (phase & 4) ? colour_b : colour_a;
        if (along_x) {
            DrawPixel(x1 + step, y1 + offset, colour);
            --phase;
        } else {
            DrawPixel(x1 + offset, y1 + step, colour);
            ++phase;
        }
    }
}
