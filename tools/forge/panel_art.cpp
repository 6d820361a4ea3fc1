// The mission panel's pictures and animations (see panel_art.h).
#include "tools/forge/panel_art.h"

#include "tools/forge/display_data.h"
#include "tools/forge/view_sprites.h"

#include <cstring>

// Draws the mission panel's sprites in code and tells which of them make up each panel animation.
// panel_picture turns a sprite number into a picture, and panel_anim_elements turns an animation
// number into sprites with their offsets. Both rest on the sprite offsets and animation bases
// below, so a change to one numbering has to be carried through both functions. The assertion
// keeps the panel's sprites from running into those that start at kSpriteColourFirst.
static_assert(kSpritePanelFirst + kPanelSpriteCount <= kSpriteColourFirst);

namespace {

// Sprites, from kSpritePanelFirst.
constexpr int kAgentPlain = 0, kAgentSelected = 4; // + agent 0..3
constexpr int kFrame = 8, kModeIdle = 9, kModeSelected = 10;
constexpr int kSlotIdle = 11, kSlotSelected = 12, kSlotEmpty = 13;
// The 15 labels fill offsets 14 to 28, which makes up the 29 of kPanelSpriteCount; another label
// needs that count raised.
constexpr int kLabels = 14; // + label 0..14

constexpr int kAgentWidth = 64, kAgentHeight = 90;
constexpr int kSlotWidth = 32, kSlotHeight = 34;
// Two halves side by side cover 128 pixels.
constexpr int kHalfWidth = 64;

// Animation numbers: 212 + base + 0 idle, 1 pressing, 2 selected, 3 releasing.
constexpr int kAnimBase = 212, kFrameBase = 34, kModeBase = 61, kEmptyBase = 73;
// These 68 bases are 17 icons with four animations each.
constexpr int kIconFirst = 75, kIconLast = 142;
constexpr int kScenery227 = 227;

// The icons' labels, by icon base: kinds 1..12 every fourth base from 75,
// then 131 (kinds 13..15), 135 (16) and 139 (17..19).
constexpr const char* kLabelText[15] = {"PERS", "AIR",  "GAUS", "SHOT", "UZI",
                                        "MINI", "LASR", "FLAM", "LONG", "SCAN",
                                        "MEDI", "BOMB", "CARD", "MAP",  "SHLD"};
// Indexed by label, not by icon: the item sprite drawn under each label. Label 13, the map, takes
// kind 16.
constexpr int kLabelKind[15]         = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17};
// Edition B's pistol and access card in place of the air raid com and the
// clone shield.
constexpr int kPistolLabel = 1, kCardLabel = 12;

// Takes the icon's idle base, with the step already removed: 87 gives (87 - 75) / 4 = 3, the
// shotgun. Bases 123 and 127 have no label and give -1, which the caller shows as an empty button.
int label_of_icon(int icon) {
    if (icon >= kIconFirst && icon < 123 && (icon - kIconFirst) % 4 == 0)
        return (icon - kIconFirst) / 4;
    if (icon == 131) return 12;
    if (icon == 135) return 13;
    if (icon == 139) return 14;
    return -1;
}

Picture agent_panel(int agent, bool selected) {
    Picture p(kAgentWidth, kAgentHeight, selected ? kDarkCyan : kDarkBlue);
    p.frame(0, 0, kAgentWidth, kAgentHeight, selected ? kYellow : kDarkGrey);
    if (selected) p.frame(1, 1, kAgentWidth - 2, kAgentHeight - 2, kYellow);
    p.letter(4, 4, '1' + agent, selected ? kYellow : kLightGrey, 2);
    p.box(14, 4, 36, 38, kBlack);      // the figure's well
    // 42 - 36 = 6 puts the bar's foot on row 41, level with the foot of the figure's well.
    p.box(52, 42 - 36, 6, 36, kBlack); // the health bar's
    for (int y : {48, 62, 76})         // heart, eyes, brain
        p.box(4, y, 55, 10, kBlack);
    return p;
}

// The look is one of the kSlot sprite offsets; anything but idle or selected gets the black ground
// of the empty button.
Picture slot(int look) {
    const int fill   = look == kSlotSelected ? kDarkCyan : look == kSlotIdle ? kDarkBlue : kBlack;
    const int border = look == kSlotSelected ? kYellow : kLightGrey;
    Picture p(kSlotWidth, kSlotHeight, fill);
    p.frame(0, 0, kSlotWidth, kSlotHeight, border);
    p.box(4, 24, 23, 4, kDarkGrey); // the ammunition bar's well
    return p;
}

Picture label(int n, Install edition) {
    const char* text = kLabelText[n];
    if (edition == Install::B && n == kPistolLabel) text = "PSTL";
    if (edition == Install::B && n == kCardLabel) text = "ACCS";
    Picture p(32, 9);
    // Letters are five pixels wide and six apart, so four of them end at 23 of the 32 columns.
    for (int i = 0; text[i] != 0; ++i)
        p.letter(6 * i, 0, text[i], kWhite);
    return p;
}

} // namespace

Picture panel_picture(int n, Install edition) {
    if (n >= kAgentPlain && n < kAgentPlain + 4) return agent_panel(n - kAgentPlain, false);
    if (n >= kAgentSelected && n < kAgentSelected + 4) return agent_panel(n - kAgentSelected, true);
    // The blitter draws pictures 8, 16, 32 or 64 pixels wide: the panel's
    // whole-width pictures are two halves.
    if (n == kFrame) {
        Picture p(kHalfWidth, 18, kBlack);
        p.box(0, 14, kHalfWidth, 2, kDarkGrey);
        return p;
    }
    if (n == kModeIdle || n == kModeSelected) {
        Picture p(kHalfWidth, 8, n == kModeSelected ? kYellow : kDarkGrey);
        // Dashes start at 8, 24, 40 and 56. The pattern repeats every 16 pixels, so it runs on
        // unbroken where the second half joins the first.
        for (int x = 8; x < kHalfWidth; x += 16)
            p.box(x, 3, 8, 2, n == kModeSelected ? kRed : kLightGrey);
        return p;
    }
    if (n >= kSlotIdle && n <= kSlotEmpty) return slot(n);
    if (n >= kLabels && n < kLabels + 15) return label(n - kLabels, edition);
    // A number outside the panel's range yields a one-pixel picture, not an error.
    return Picture(1, 1);
}

int panel_anim_elements(int a, PanelElement (&out)[kPanelElementsMax]) {
    const int base = a - kAnimBase;
    // 227 has to be turned away here, because its base, 15, would otherwise pass as agent 3's
    // releasing look below.
    if (base < 0 || a == kScenery227) return 0;
    auto one = [&](int n) {
        out[0] = {kSpritePanelFirst + n, 0, 0};
        return 1;
    };
    auto halves = [&](int n) {
        out[0] = {kSpritePanelFirst + n, 0, 0};
        out[1] = {kSpritePanelFirst + n, kHalfWidth, 0};
        return 2;
    };
    // Four animations an agent: 221 has base 9, so agent 2 in step 1, drawn plain. Only step 2
    // shows the selected look.
    if (base < 16) return one((base % 4 == 2 ? kAgentSelected : kAgentPlain) + base / 4);
    if (base == kFrameBase) return halves(kFrame);
    if (base >= kModeBase && base < kModeBase + 4)
        return halves(base - kModeBase == 2 ? kModeSelected : kModeIdle);
    if (base >= kEmptyBase && base < kEmptyBase + 2) return one(kSlotEmpty);
    if (base >= kIconFirst && base <= kIconLast) {
        // Animation 297 has base 85, so step 2 of icon 83: the selected button, label 2 (GAUS) as
        // sprite 476, and the item picture of kind 3.
        const int step = (base - kIconFirst) % 4, icon = base - step;
        const int label_n = label_of_icon(icon);
        if (label_n < 0) return one(kSlotEmpty);
        out[0] = {kSpritePanelFirst + (step == 2 ? kSlotSelected : kSlotIdle), 0, 0};
        out[1] = {kSpritePanelFirst + kLabels + label_n, 4, 3};
        out[2] = {kSpriteItem + kLabelKind[label_n], 8, 14};
        return 3;
    }
    // Bases in the gaps (16 to 33, 35 to 60, 65 to 72) and those above 142 belong to no panel
    // animation.
    return 0;
}
