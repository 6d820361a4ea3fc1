// The research screen's picture: the left column's buttons, the header, the
// project's cost line, name and progress graph, the available items on the
// right and the researchable ones (or the one opened) on the left.
#include "frontend/campaign.h"
#include "frontend/campaign_clock.h"
#include "frontend/front_end.h"
#include "frontend/item_lists.h"
#include "frontend/load_tables.h"
#include "frontend/research_screen.h"
#include "frontend/screens.h"
#include "frontend/text_table.h"
#include "frontend/widgets.h"
#include "library/draw.h"
#include "library/input.h"
#include "library/utils.h"

#include <cstdio>

namespace {

// Text ids, looked up through text_of when a label or line is drawn.
constexpr int kTextFundingUp = 104, kTextFundingDown = 105, kTextMods = 99, kTextEquip = 100;
constexpr int kTextCancel = 95, kTextResearch = 97, kTextResearching = 146;
constexpr int kTextMinFunding = 144, kTextMaxFunding = 145;
constexpr UBYTE kRuleColour = 234, kGraphColour = 252, kProjectionColour = 88;

// The graph: an hour a logical unit from x 204, a tenth of a point a unit up
// from y 350, so the 2400 mark lies at y 110.
constexpr SLONG kGraphLeft = 204, kGraphBase = 350, kGraphTop = 110;
// Points are divided by this to get height: 600 points stand 60 units above the base, at y 290.
constexpr SLONG kPointsPerUnit = 10;
constexpr SLONG kHoursPerDay   = 24;
// Must stay equal to the last entry of funding_multipliers, or the maximum cost quoted for an
// opened item no longer matches what advance_research charges.
constexpr SLONG kMaxMultiplier = 100; // funding_multipliers at level 9

// The left column's text origin and line height; the pointer's row is worked out from the same
// numbers, so drawing and highlighting stay aligned.
constexpr SLONG kLeftX = 20, kLeftTop = 86, kRowStep = 12;

struct Box {
    SLONG x1, y1, x2, y2;
};
constexpr Box kFundingUpBox = {16, 210, 146, 236}, kFundingDownBox = {16, 262, 146, 288};
constexpr Box kTabBoxes[2] = {{16, 290, 146, 316}, {16, 318, 146, 344}}; // MODS, EQUIP
constexpr Box kResearchBox = {17, 159, 145, 183}, kCancelBox = {17, 183, 145, 207};

void say(const char* text, SLONG x, SLONG y, UWORD font) {
    print_text(text, x, y, kRowStep, font, front_sprite_table(), kFrontSpacing, 0, 0,
               kToWorkScreen);
}

// Only the box's top left corner and width place the text; the bottom edge matters just to the
// pointer test in lit_font.
void label(int text_id, const Box& b, UWORD font) {
    print_button_label(text_of(text_id), b.x1, b.y1, b.x2 - b.x1, font, kFrontSpacing, 0);
}

UWORD lit_font(const Box& b) {
    return pointer_inside(b.x1, b.y1, b.x2, b.y2) ? kFontMediumLit : kFontMedium;
}

// The name under which record n (1-based) of a tab is listed for research.
void research_name(UBYTE tab, UBYTE n, char* buffer, int size) {
    // Emptied first, so that record 0 or a mod number past the table yields an empty name.
    buffer[0] = '\0';
    if (n == 0) return;
    if (tab == kItemWeapon) {
        weapon_research_name(n - 1, buffer, size);
        return;
    }
    if (n <= kModResearchCount)
        std::snprintf(buffer, size_t(size), "%s",
                      text_of(kTextModNameFirst + mod_research[n - 1].kind));
}

// The cost of an hour of record n at the lowest funding.
SLONG hour_cost(UBYTE tab, UBYTE n) {
    // n must be at least 1, since n - 1 is the index; the one caller runs only with an item
    // opened. A number past the table costs 0.
    if (tab == kItemWeapon)
        return n <= kWeaponResearchCount ? weapon_research[n - 1].cost_per_hour : 0;
    return n <= kModResearchCount ? mod_research[n - 1].cost_per_hour : 0;
}

void draw_left_buttons(const ResearchScreen& s) {
    if (research_project.type != kProjectNone && s.opened == 0) {
        label(kTextFundingUp, kFundingUpBox, lit_font(kFundingUpBox));
        label(kTextFundingDown, kFundingDownBox, lit_font(kFundingDownBox));
    }
    const int texts[2] = {kTextMods, kTextEquip};
    for (int t = 0; t < 2; ++t) {
        const Box& b     = kTabBoxes[t];
        const bool shown = (t == 0) == (s.tab == kItemMod);
        // The tab on show stays lit. The other one, under the pointer, is lit on odd frames only,
        // so it flickers.
        const bool lit   = shown || (pointer_inside(b.x1, b.y1, b.x2, b.y2) && (s.frame & 1));
        label(texts[t], b, lit ? kFontMediumLit : kFontMedium);
    }
}

void draw_header() {
    const PlayerRecord& rec = players[local_player];
    print_date();
    draw_logo(rec.logo, rec.colour, 9, 7, 32, 32, logo_data);
    char cash[16];
    std::snprintf(cash, sizeof cash, "%ld", long(rec.cash));
    print_button_label(cash, 500, 80, 124, kFontMediumLit, kFrontSpacing, 0);
}

// The progress graph, one point an hour, and while funded the line that
// projects the present rate to the 2400 mark.
void draw_graph() {
    const ResearchProject& p = research_project;
    SLONG x = kGraphLeft, y = kGraphBase, points = 0;
    // Cells hold cumulative points and a paid hour brings at least 10, so the first 0 marks the
    // first hour not yet researched. Cells 10, 20 give points at (204, 349) and (205, 348).
    for (int cell = 0; cell < kGraphCells && p.graph[cell] != 0; ++cell) {
        const SLONG next_x = kGraphLeft + cell,
                    next_y = kGraphBase - p.graph[cell] / kPointsPerUnit;
        DrawLine(x + 1, y, next_x, next_y, kGraphColour);
        x      = next_x;
        y      = next_y;
        points = p.graph[cell];
    }
    // Besides having nothing to project, an unfunded project (-1) has a rate of 10 x 0, which
    // would divide by zero below.
    if (p.funding < 0 || p.funding >= kFundingLevels) return;
    // Whole hours left, one unit each: 600 points at level 2 leave 1800 / 30 = 60, so the line
    // ends 60 units to the right. At level 0 an untouched project needs 240, exactly the graph's
    // width.
    const SLONG hours = (kResearchAvailable - points) / research_rate(p.funding);
    DrawLine(x + 1, y, x + hours, kGraphTop, kProjectionColour);
}

void draw_project() {
    const ResearchProject& p = research_project;
    // Cost of a day at the present funding: level 3 with a base cost of 50 gives 6 x 50 x 24 =
    // 7200. Unfunded shows 0, and the test also keeps -1 from indexing the table.
    const SLONG daily        = p.funding >= 0 && p.funding < kFundingLevels
                                   ? SLONG(funding_multipliers[p.funding]) * p.base_cost * kHoursPerDay
                                   : 0;
    char text[64];
    std::snprintf(text, sizeof text, "%ld", long(daily));
    print_button_label(text, 16, 236, 130, kFontMediumLit, kFrontSpacing, 0);
    char name[40];
    // The project counts records from 0, research_name from 1. Any type but mod is taken as a
    // weapon, so the caller must rule out an absent project first.
    research_name(p.type == kProjectMod ? kItemMod : kItemWeapon, UBYTE(p.index + 1), name,
                  sizeof name);
    std::snprintf(text, sizeof text, "%s : %s", text_of(kTextResearching), name);
    say(text, 158, 88, kFontMediumLit);
    draw_graph();
}

void draw_right_panel(const ResearchScreen& s) {
    // Without an item chosen for information the panel lists the tab's items; otherwise its
    // details and a cancel button take the list's place.
    if (s.info == 0) {
        s.tab == kItemMod ? draw_mods_list() : draw_weapons_list();
        return;
    }
    draw_item_info(s.tab, s.info);
    DrawHLine(500, 626, 318, kRuleColour);
    const Box cancel = {500, 318, 626, 344};
    label(kTextCancel, cancel, lit_font(cancel));
}

void draw_researchable_list(const ResearchScreen& s) {
    // The division truncates toward zero, so y 80 to 85, just above the first line, still gives
    // row 0; y 98 gives row 1. Elsewhere -1 matches no row.
    const SLONG row_lit =
        pointer_inside(16, 80, 146, 208) ? (SLONG(MMouseY) - kLeftTop) / kRowStep : -1;
    char name[40];
    for (SLONG row = 0;; ++row) {
        const UBYTE n = researchable_in_row(s.tab, row);
        if (n == 0) break;
        research_name(s.tab, n, name, sizeof name);
        const SLONG y = kLeftTop + row * kRowStep;
        say(name, kLeftX, y, kFontSmall);
        // Both tabs number their records from 1, so the tab must match too. The remembered item
        // stays unlit even under the pointer.
        const bool remembered = n == s.remembered && s.tab == s.remembered_tab;
        if (row == row_lit && !remembered) say(name, kLeftX, y, kFontSmallLit);
    }
}

void draw_opened_item(const ResearchScreen& s) {
    char text[40];
    research_name(s.tab, s.opened, text, sizeof text);
    say(text, kLeftX, kLeftTop, kFontSmallLit);
    // The lowest funding multiplies by 1, so this is the hourly minimum: 50 an hour shows 1200 a
    // day at least and 120000 at most.
    const SLONG hour = hour_cost(s.tab, s.opened);
    say(text_of(kTextMinFunding), kLeftX, 106, kFontSmall);
    NumberToString(text, ULONG(hour * kHoursPerDay));
    say(text, kLeftX, 118, kFontSmallLit);
    say(text_of(kTextMaxFunding), kLeftX, 130, kFontSmall);
    NumberToString(text, ULONG(hour * kMaxMultiplier * kHoursPerDay));
    say(text, kLeftX, 142, kFontSmallLit);
    // The lower two rules lie one unit above the research and cancel boxes.
    for (SLONG y : {100, 158, 182})
        DrawHLine(18, 142, y, kRuleColour);
    label(kTextResearch, kResearchBox, lit_font(kResearchBox));
    label(kTextCancel, kCancelBox, lit_font(kCancelBox));
}

} // namespace

void research_draw(const ResearchScreen& s) {
    restore_work_screen();
    draw_accept_button();
    draw_menu_button();
    draw_left_buttons(s);
    draw_header();
    if (research_project.type != kProjectNone) draw_project();
    draw_right_panel(s);
    // The list and the opened item start at the same spot in the left column, so only one of them
    // may be drawn.
    if (s.opened == 0)
        draw_researchable_list(s);
    else
        draw_opened_item(s);
}
