// The parts of a mission text and what the briefing sells from them: INFO
// reveals the next section of the text, ENHANCE the next level of detail of
// the minimap. What was bought is kept per region in the player's record.
#pragma once

#include "kalv/types.h"

constexpr int kMaxPrices        = 10;
constexpr UBYTE kMaxEnhancement = 4; // the minimap needs at least 2 units per cell
constexpr int kNoAgentsLine     = -1;

struct MissionTextParts {
    SLONG info_prices[kMaxPrices]    = {};
    SLONG enhance_prices[kMaxPrices] = {};
    int info_count                   = 0;
    int enhance_count                = 0;
    int agents_line                  = kNoAgentsLine; // the ENHANCE line marked 'A'
    char* text                       = nullptr;       // the briefing's first section
};

// Reads the price lists and finds the briefing text inside `buffer` (a
// NUL-ended mission text). A negative price counts as 0, digits past
// 2^31 - 1 saturate and prices after the tenth are ignored.
MissionTextParts parse_mission_text(char* buffer);

// The price of list entry n (0 past the list).
SLONG list_price(const SLONG* prices, int count, int n);

// `sections` of the text's '|' become spaces (as many as there are).
void reveal_sections(char* text, int sections);
// Buys the next section when its price is not 0 and below the cash and a '|'
// is left; true when bought.
bool buy_info(const MissionTextParts& parts, SLONG& cash, UBYTE& bought);
// Buys the next level of detail on the same terms, up to level 4.
bool buy_enhancement(const MissionTextParts& parts, SLONG& cash, UBYTE& level);

// The minimap of the loaded mission around cell (centre_x, centre_y) with
// cells of `zoom` units; the squad's agents blink, the others show when
// `show_others` is set.
void draw_brief_map(SLONG centre_x, SLONG centre_y, SLONG zoom, UWORD frame, bool show_others);

// A stored enhancement level as the briefing uses it (above 4 reads as 4).
inline UBYTE enhancement_level(UBYTE stored) {
    return stored > kMaxEnhancement ? kMaxEnhancement : stored;
}
// Minimap cell size in units at level L.
inline SLONG brief_zoom(UBYTE level) {
    return 10 - 2 * SLONG(enhancement_level(level));
}
