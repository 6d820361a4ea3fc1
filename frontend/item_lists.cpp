// The shop's lists and information panel (see item_lists.h).
#include "frontend/item_lists.h"

#include "frontend/campaign.h"
#include "frontend/text_table.h"
#include "frontend/widgets.h"
#include "library/draw.h"
#include "library/input.h"
#include "library/sprite.h"
#include "mission/item.h"

#include <cstdio>

namespace {

// The drawing loop and the hit test both take kListTop and kRowStep, so a name and its clickable
// row move together.
constexpr SLONG kListX = 504, kListTop = 112, kRowStep = 12;
constexpr SLONG kInfoX = 504, kValueX = 556, kInfoStep = 12;
constexpr UBYTE kWeaponListEnd = 255; // kind byte after the last weapon record
constexpr int kTextCost = 135, kTextAmmo = 136, kTextRange = 137, kTextShot = 138;

// The icon tables are one below the energy shield's: its icons sit where
// kind 15's sequence would put them.
constexpr UWORD kSlotIconBase = 13, kPanelIconBase = 63;
constexpr UWORD kShieldSlotIcon = 28, kShieldPanelIcon = 78;

void say(const char* text, SLONG x, SLONG y, UWORD font) {
    print_text(text, x, y, kInfoStep, font, front_sprite_table(), kFrontSpacing, 0, 0,
               kToWorkScreen);
}

// The colon is part of the value's text, so values line up at kValueX whatever the width of the
// label before them.
void say_value(SLONG value, SLONG y) {
    char text[24];
    std::snprintf(text, sizeof text, ":%ld", long(value));
    say(text, kValueX, y, kFontSmallLit);
}

// A negative state, or one between 99 and kResearchAvailable, takes no row in either mode.
bool listed(SWORD state, bool researchable) {
    return researchable ? state >= 0 && state <= 99 : state == kResearchAvailable;
}

// The state of record i (0-based) of a list, or false past its end.
bool record_state(int count, int i, SWORD& state) {
    if (count == kModList) {
        if (i >= kModResearchCount) return false;
        state = mod_research[i].state;
        return true;
    }
    if (count != kWeaponList || i >= kWeaponResearchCount) return false;
    if (weapon_research[i].kind == kWeaponListEnd) return false;
    state = weapon_research[i].state;
    return true;
}

// A modification's name follows the kind in its record, but a weapon's follows its position, so
// the weapon records must stay in the order of the weapon texts.
const char* item_name(int count, int i) {
    if (count == kModList) return text_of(kTextModNameFirst + mod_research[i].kind);
    return text_of(kTextWeaponFirst + i + 1);
}

// The lit item is a 1-based record number, not a row; 0, for no row under the pointer, matches no
// record. Unlisted records leave y alone, so the rows have no gaps.
void draw_list(int count) {
    const UBYTE lit = list_item_at(count, MMouseX, MMouseY, false);
    SLONG y         = kListTop;
    SWORD state     = 0;
    for (int i = 0; record_state(count, i, state); ++i) {
        if (!listed(state, false)) continue;
        say(item_name(count, i), kListX, y, kFontSmall);
        if (lit == i + 1) say(item_name(count, i), kListX, y, kFontSmallLit);
        y += kRowStep;
    }
}

} // namespace

// With records 1, 4 and 5 listed, y 130 gives row (130 - 112) / 12 = 1, the second listed record,
// and so returns 4. A row below the last listed name returns 0.
UBYTE list_item_at(int count, SLONG x, SLONG y, bool researchable) {
    if (!strictly_inside(x, y, 500, 106, 626, 342)) return 0;
    const SLONG row = (y - kListTop) / kRowStep; // rounds toward zero: y 107..111 is row 0
    SLONG seen      = 0;
    SWORD state     = 0;
    for (int i = 0; record_state(count, i, state); ++i) {
        if (!listed(state, researchable)) continue;
        if (seen == row) return UBYTE(i + 1);
        ++seen;
    }
    return 0;
}

void draw_mods_list() {
    draw_list(kModList);
}

void draw_weapons_list() {
    draw_list(kWeaponList);
}

UWORD weapon_slot_icon(UWORD w) {
    if (w == 0 || w >= kWeaponKinds) return 0;
    return w == WEAPON_ENERGY_SHIELD ? kShieldSlotIcon : UWORD(w + kSlotIconBase);
}

// Panel icons lie 50 above the slot icons, the shield's included.
UWORD weapon_panel_icon(UWORD w) {
    if (w == 0 || w >= kWeaponKinds) return 0;
    return w == WEAPON_ENERGY_SHIELD ? kShieldPanelIcon : UWORD(w + kPanelIconBase);
}

// An n out of range draws nothing. For weapons n serves as both the kind and the 1-based record
// number.
void draw_item_info(UBYTE type, UBYTE n) {
    if (type == kItemMod) {
        if (n == 0 || n > kModResearchCount) return;
        const ModResearch& m = mod_research[n - 1];
        say(text_of(kTextModNameFirst + m.kind), kInfoX, 110, kFontSmallLit);
        say(text_of(kTextCost), kInfoX, 126, kFontSmallLit);
        say_value(m.price, 126);
        print_paragraph(text_of(kTextModDescFirst + m.description), kInfoX, 142, 120, 234,
                        front_sprite_table(), kFontSmallLit, kInfoStep, kFrontSpacing, nullptr);
        return;
    }
    if (type != kItemWeapon || n == 0 || n >= kWeaponKinds) return;
    const WeaponResearch& w = weapon_research[n - 1];
    DrawASpriteMCGA(502, 106, front_sprite_table().at(weapon_panel_icon(n)));
    SLONG y = 196;
    say(text_of(kTextWeaponFirst + n), kInfoX, y, kFontSmallLit);
    y += kInfoStep;
    say(text_of(kTextCost), kInfoX, y, kFontSmallLit);
    say_value(w.price, y);
    y += kInfoStep;
    if (weapon_uses_ammo[n]) {
        say(text_of(kTextAmmo), kInfoX, y, kFontSmallLit);
        // The record holds one less than the figure shown: 11 prints as 12.
        say_value(SLONG(w.ammo) + 1, y);
        y += kInfoStep;
    }
    // Without ammunition this line moves up from y 232 to 220, closing the gap.
    say(text_of(kTextRange), kInfoX, y, kFontSmallLit);
    say_value(w.range, y);
    y += kInfoStep;
    if (weapon_uses_ammo[n]) {
        say(text_of(kTextShot), kInfoX, y, kFontSmallLit);
        say_value(w.reload_price, y);
    }
}

void draw_ammo_bar(SLONG x, SLONG y, SLONG maximum, SLONG ammo) {
    if (ammo < 0) return;
    const SLONG held  = ammo < maximum ? ammo : maximum;
    // Multiplying first keeps the fraction: 20 of 50 gives 480 / 50 = 9 pixels, while 2 of 50
    // gives 0 and draws no bar. The test for maximum also prevents division by zero.
    const SLONG width = maximum <= 0 ? 24 : 24 * held / maximum;
    if (width > 0) DrawBox(x + 4, y + 22, width, 6, 12);
}
