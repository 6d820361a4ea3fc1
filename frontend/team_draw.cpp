// Team selection's picture: tabs, the four agent panels, the selected agent's
// figure, modifications and weapons, and the right-hand panel by tab.
#include "frontend/front_end.h"
#include "frontend/item_lists.h"
#include "frontend/load_tables.h"
#include "frontend/screens.h"
#include "frontend/team_select.h"
#include "frontend/text_table.h"
#include "frontend/widgets.h"
#include "frontend/world_map.h"
#include "library/draw.h"
#include "library/input.h"
#include "library/utils.h"
#include "mission/item.h"

#include <cstdio>

namespace {

// Draws one frame of the screen from the TeamScreen state and the local player's record, changing
// neither. The background is restored first and each later layer covers the earlier ones, so the
// carried weapon comes last. The rectangles and tests for lit labels repeat those that
// team_select.cpp uses for clicks, and the two must change together.
constexpr int kTextCryo = 57, kTextEmpty = 124, kTextSpecial = 125, kTextPurchase = 102;
constexpr int kTextSell = 101, kTextReloadButton = 103, kTextCancel = 95, kTextReload = 139;
// Indexed by the tab number, so the order is that of kTabTeam, kTabMods and kTabEquip.
constexpr int kTextTabs[3]       = {98, 99, 100};
constexpr int kTextResearch      = 97;
constexpr UWORD kAllAgentsSprite = 77;
// Our own words (the text table has none for it): ACCEPT found no living
// agent for the mission.
constexpr const char* kNoAgentsText = "NO AGENTS LEFT";

struct Box {
    SLONG x1, y1, x2, y2;
};
// The same rectangles as buttons 0 to 3 of kTeamButtons.
constexpr Box kPanels[4] = {
    {20, 84, 80, 150}, {82, 84, 142, 150}, {20, 162, 80, 228}, {82, 162, 142, 228}};
constexpr Box kTabs[3]  = {{16, 262, 146, 288}, {16, 290, 146, 316}, {16, 318, 146, 344}};
constexpr Box kResearch = {16, 234, 146, 260};

// Body parts in the order of their mod records: the level's bits, where the
// part's mod is named and the leader line's height.
struct BodyPart {
    // Right shift that brings the part's two level bits of AgentSlot::mods to the bottom; bit 0 is
    // the body type.
    int shift;
    SLONG name_y, leader_y;
};
// Eyes use shift 11 and brain 9, so the shifts don't simply ascend. They must agree with
// kModPartShift in team_rules.cpp, which writes these bits.
constexpr BodyPart kBodyParts[kFigureParts] = {
    {1, 252, 256},  // legs
    {3, 228, 232},  // arms
    {5, 206, 210},  // chest
    {7, 162, 174},  // heart
    {11, 138, 132}, // eyes
    {9, 114, 124},  // brain
};

PlayerRecord& local() {
    return players[local_player];
}

void say(const char* text, SLONG x, SLONG y, UWORD font, UBYTE underline_colour = 0) {
    print_text(text, x, y, 12, font, front_sprite_table(), kFrontSpacing, 0, underline_colour,
               kToWorkScreen);
}

void label(int text_id, SLONG x, SLONG y, SLONG width, bool lit) {
    print_button_label(text_of(text_id), x, y, width, lit ? kFontMediumLit : kFontMedium,
                       kFrontSpacing, 0);
}

// All four edges count as inside.
bool pointer_in(SLONG x1, SLONG y1, SLONG x2, SLONG y2) {
    return MMouseX >= x1 && MMouseX <= x2 && MMouseY >= y1 && MMouseY <= y2;
}

// Kind 0 or an unknown kind draws nothing. Research records start at kind 1, hence kind - 1, while
// weapon_uses_ammo is indexed by the kind itself.
void draw_weapon_icon(const WeaponSlot& w, SLONG x, SLONG y) {
    if (w.kind == 0 || w.kind >= kWeaponKinds) return;
    DrawASpriteMCGA(SWORD(x), SWORD(y), front_sprite_table().at(weapon_slot_icon(w.kind)));
    if (w.kind < kWeaponKinds && weapon_uses_ammo[w.kind])
        draw_ammo_bar(x, y, weapon_research[w.kind - 1].ammo, w.ammo);
}

void draw_tabs(const TeamScreen& s) {
    for (int t = 0; t < 3; ++t) {
        const Box& b   = kTabs[t];
        // The open tab is lit steadily; another one under the pointer blinks, lit on odd frames.
        const bool lit = t == s.tab || (pointer_inside(b.x1, b.y1, b.x2, b.y2) && (s.frame & 1));
        label(kTextTabs[t], b.x1, b.y1, b.x2 - b.x1, lit);
    }
    const Box& r = kResearch;
    label(kTextResearch, r.x1, r.y1, r.x2 - r.x1, pointer_inside(r.x1, r.y1, r.x2, r.y2));
}

void draw_panels(const TeamScreen& s) {
    for (UBYTE p = 0; p < 4; ++p) {
        const Box& b     = kPanels[p];
        const bool on    = panel_agent(p).team_position != 0;
        // The bar's offset differs by column: panel 0 has it at x 68, panel 1 at x 132.
        const SLONG barx = b.x1 + ((p & 1) ? 50 : 48);
        if (on) DrawASpriteMCGA(SWORD(b.x1), SWORD(b.y1), front_sprite_table().at(p + 1));
        DrawBox(barx, b.y1 + 4, 6, 36, on ? 12 : 10);
    }
    const Box& b      = kPanels[s.panel & 3];
    // All four sides take the same phase from the frame counter.
    const UWORD phase = s.frame;
    draw_dashed_line(b.x1, b.y1, b.x2, b.y1, 88, 252, phase);
    draw_dashed_line(b.x2, b.y1, b.x2, b.y2, 88, 252, phase);
    draw_dashed_line(b.x1, b.y2, b.x2, b.y2, 88, 252, phase);
    draw_dashed_line(b.x1, b.y1, b.x1, b.y2, 88, 252, phase);
}

void draw_agent(const TeamScreen& s) {
    const AgentSlot& a = panel_agent(s.panel);
    // Health below 0 marks an empty roster slot, which has no figure to draw.
    if (a.health < 0) return;
    char line[64];
    std::snprintf(line, sizeof line, "%s %s", text_of(kTextSpecial),
                  a.name < kAgentNameCount ? agent_names[a.name] : "");
    say(line, 158, 88, kFontMediumLit);
    // The figure: each part's picture for the agent's body type and the
    // part's level; leader lines from the figure to the names of its mods.
    const UBYTE body = a.mods & 1;
    for (int part = 0; part < kFigureParts; ++part) {
        const BodyPart& bp   = kBodyParts[part];
        const FigurePart& at = kFigureLayout[part];
        // With mods 0x11 the body type is 1 and the arms have level (0x11 >> 3) & 3 = 2, giving
        // sprite 1180 + (6 + 1) * 4 + 2 = 1210.
        const UBYTE level    = UBYTE((a.mods >> bp.shift) & 3);
        const SLONG widen    = body ? kFigureWiden : 0;
        DrawASpriteMCGA(SWORD(at.x - widen), at.y,
                        front_sprite_table().at(figure_sprite(body, part, level)));
        DrawHLine(at.x + at.width + widen, 362, bp.leader_y, 88);
        if (level == 0) continue;
        // Three records per part, counted from 0: arms at level 2 give 1 * 3 + 2 - 1 = 4.
        const int record = part * 3 + level - 1;
        say(text_of(kTextModNameFirst + mod_research[record].kind), 366, bp.name_y, kFontSmallLit);
    }
    // Weapons are packed from slot 0, so the first empty slot ends the list. Slot 5 lands at 398,
    // 340, the corner of its button, id 16.
    for (int i = 0; i < kWeaponSlots && a.weapons[i].kind != 0; ++i)
        draw_weapon_icon(a.weapons[i], 366 + 32 * (i % 4), 308 + 32 * (i / 4));
}

void draw_roster() {
    say(text_of(kTextCryo), 504, 108, kFontSmallLit, 252);
    // Outside the column the row is -1, which matches no slot; y 150 gives 26 / 12 = 2.
    const SLONG row = pointer_in(501, 0, 625, 399) ? (SLONG(MMouseY) - 124) / 12 : -1;
    for (int r = 0; r < kRosterSlots; ++r) {
        const AgentSlot& a = local().agents[r];
        const SLONG y      = 124 + 12 * r;
        for (int p = 0; p < 4; ++p)
            if (team_slots[p] == r) {
                const char number[2] = {char('1' + p), 0};
                say(number, 504, y, kFontSmall);
            }
        const bool empty = a.health < 0;
        const char* name =
            empty ? text_of(kTextEmpty) : (a.name < kAgentNameCount ? agent_names[a.name] : "");
        say(name, 520, y, kFontSmall);
        // The lit name is printed over the plain one; empty slots don't light, as they can't be
        // chosen.
        if (row == r && !empty) say(name, 520, y, kFontSmallLit);
    }
}

void draw_item_panel(const TeamScreen& s) {
    for (SLONG y : {270, 294, 318})
        DrawHLine(502, 624, y, 234);
    const bool weapons = s.tab == kTabEquip;
    draw_item_info(weapons ? kItemWeapon : kItemMod, s.item);
    // CANCEL has no test of its own in panel_click: a click that hits neither purchase nor an
    // active reload closes the item.
    label(kTextCancel, 500, 270, 126, pointer_in(501, 271, 625, 293));
    const bool buy_lit = pointer_in(501, 319, 625, 341);
    if (!weapons) {
        // Hidden while a slot is selected, when panel_click buys no mod either.
        if (!s.slot_selected) label(kTextPurchase, 500, 318, 126, buy_lit);
        return;
    }
    const WeaponSlot* w = nullptr;
    // k can equal kWeaponSlots when the agent's slots are all full, so it is checked before
    // indexing.
    if (s.slot_selected && s.k < kWeaponSlots) w = &panel_agent(s.panel).weapons[s.k];
    if (w != nullptr && (w->kind == 0 || w->kind >= kWeaponKinds)) w = nullptr;
    label(w != nullptr ? kTextSell : kTextPurchase, 500, 318, 126, buy_lit);
    if (w == nullptr) return;
    const WeaponResearch& r = weapon_research[w->kind - 1];
    if (w->ammo >= r.ammo) return; // any part-used weapon, ammunition or not (a scanner)
    char cost[24];
    // The price is per missing unit: at 5 each, 20 left of 50 costs 150.
    std::snprintf(cost, sizeof cost, ":%ld", long(r.reload_price) * (r.ammo - w->ammo));
    say(text_of(kTextReload), 504, 256, kFontSmallLit);
    say(cost, 556, 256, kFontSmallLit);
    // The cost shows regardless, but the button needs the same state that reload_weapon demands.
    if (r.state == kResearchAvailable)
        label(kTextReloadButton, 500, 294, 126, pointer_in(501, 295, 625, 315));
}

} // namespace

void team_select_draw(TeamScreen& s) {
    restore_work_screen();
    draw_accept_button();
    draw_menu_button();
    draw_tabs(s);
    print_date();
    draw_logo(local().logo, local().colour, 9, 7, 32, 32, logo_data);
    draw_panels(s);
    draw_agent(s);
    if (game_ticks < s.no_agents_until) say(kNoAgentsText, 158, 88, kFontMediumLit);
    if (s.tab == kTabTeam)
        draw_roster();
    else if (s.item == 0)
        s.tab == kTabMods ? draw_mods_list() : draw_weapons_list();
    else
        draw_item_panel(s);
    char cash[16];
    // The conversion takes an unsigned number, so a debt is shown as 0 instead of a huge sum.
    NumberToString(cash, ULONG(local().cash < 0 ? 0 : local().cash));
    print_button_label(cash, 500, 80, 124, kFontMediumLit, kFrontSpacing, 0);
    if (s.all_agents) DrawASpriteMCGA(20, 152, front_sprite_table().at(kAllAgentsSprite));
    // Once the button is released the icon is no longer drawn, and the input step then drops the
    // weapon.
    if (s.carrying && MRightButton) draw_weapon_icon(s.carried, MMouseX, MMouseY);
}
