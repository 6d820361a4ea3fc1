// The research screen's entry, input, frame loop and leaving (see
// research_screen.h). The rules of a project (paying, advancing, closing,
// switching) live with the records; here the player only picks, starts and
// funds.
#include "frontend/research_screen.h"

#include "frontend/campaign.h"
#include "frontend/campaign_clock.h"
#include "frontend/front_end.h"
#include "frontend/item_lists.h"
#include "frontend/screens.h"
#include "frontend/text_table.h"
#include "frontend/widgets.h"
#include "library/input.h"

namespace {

constexpr UBYTE kKeyF10      = 0x44;
constexpr int kTitleResearch = 90;

enum ResearchButton : UBYTE {
    kFundingUp,
    kFundingDown,
    kModsTab,
    kEquipTab,
    kAccept,
    kMenu,
    kRightPanel,
    kLeftPanel,
    kEndId,
};
// clang-format off
constexpr ScreenButton kButtons[] = {
    { 16, 210, 146, 236, kFundingUp,   0x4E}, // keypad +
    { 16, 262, 146, 288, kFundingDown, 0x4A}, // keypad -
    { 16, 290, 146, 316, kModsTab,     0x3B}, // F1
    { 16, 318, 146, 344, kEquipTab,    0},
    { 16, 346, 146, 372, kAccept,      0x1C}, // Enter
    {500, 346, 628, 372, kMenu,        0x01}, // Esc
    {500, 106, 628, 344, kRightPanel,  0},
    { 16,  80, 146, 208, kLeftPanel,   0},
    {  0,   0,   0,   0, kEndId,       0},
};
// clang-format on

// The left-hand list's rows: 12 units apart from y 86.
constexpr SLONG kLeftTop = 86, kRowStep = 12;
// The right-hand list's hit test serves the left one: a row of it lies at the
// same place in the right list's rows from y 112, at a point inside them.
constexpr SLONG kRightListX = 510, kRightListTop = 112;

bool in(SLONG x, SLONG y, SLONG x1, SLONG y1, SLONG x2, SLONG y2) {
    return x >= x1 && x <= x2 && y >= y1 && y <= y2;
}

bool project_set() {
    return research_project.type != kProjectNone;
}

int list_count(UBYTE tab) {
    return tab == kItemMod ? kModList : kWeaponList;
}

// Whether record n (1-based) of the tab may still be researched: an item that
// completed while it was open is not started again (its hours would be paid
// twice).
bool still_researchable(UBYTE tab, UBYTE n) {
    const SWORD state = tab == kItemMod
                            ? (n <= kModResearchCount ? mod_research[n - 1].state : -1)
                            : (n <= kWeaponResearchCount ? weapon_research[n - 1].state : -1);
    return state >= kResearchOpen && state <= 99;
}

void left_panel_click(ResearchScreen& s, SLONG x, SLONG y) {
    if (s.opened == 0) {
        const UBYTE n = researchable_in_row(s.tab, (y - kLeftTop) / kRowStep);
        if (n == 0 || (n == s.remembered && s.tab == s.remembered_tab)) return;
        s.opened         = n;
        s.remembered     = n;
        s.remembered_tab = s.tab;
        return;
    }
    if (in(x, y, 17, 159, 145, 182)) {
        if (still_researchable(s.tab, s.opened))
            start_research(s.tab == kItemMod ? kProjectMod : kProjectWeapon, UBYTE(s.opened - 1));
        s.opened = 0;
        return;
    }
    if (in(x, y, 17, 183, 145, 207)) {
        s.opened     = 0;
        s.remembered = 0;
    }
}

void show_tab(ResearchScreen& s, UBYTE tab) {
    s.tab    = tab;
    s.opened = 0;
    s.info   = 0;
}

void act(ResearchScreen& s, UBYTE id) {
    const SLONG funding = research_project.funding; // a packed field: no reference
    switch (id) {
    case kFundingUp:
        if (project_set() && s.opened == 0 && funding < kFundingLevels - 1)
            research_project.funding = funding + 1;
        break;
    case kFundingDown:
        if (project_set() && s.opened == 0 && funding > kUnfunded)
            research_project.funding = funding - 1;
        break;
    case kModsTab: show_tab(s, kItemMod); break;
    case kEquipTab: show_tab(s, kItemWeapon); break;
    case kAccept: s.result = SCREEN_TEAM; break;
    case kMenu: s.result = SCREEN_MAIN_MENU; break;
    case kRightPanel:
        s.info = s.info != 0 ? 0 : list_item_at(list_count(s.tab), MouseX, MouseY, false);
        break;
    case kLeftPanel: left_panel_click(s, MouseX, MouseY); break;
    default: break;
    }
}

} // namespace

UBYTE researchable_in_row(UBYTE tab, SLONG row) {
    if (row < 0) return 0;
    return list_item_at(list_count(tab), kRightListX, kRightListTop + row * kRowStep, true);
}

void research_enter(ResearchScreen& s) {
    LeftButton = RightButton = 0;
    s                        = ResearchScreen{};
    s.tab                    = kItemWeapon;
    print_title(text_of(kTitleResearch));
}

void research_input(ResearchScreen& s) {
    UBYTE id = kEndId;
    if (LeftButton) {
        LeftButton = 0;
        id         = get_button(kButtons, kButtonsByClick, kEndId);
    } else {
        id = get_button(kButtons, kButtonsByKey, kEndId);
    }
    act(s, id);
}

UBYTE FN_research() {
    ResearchScreen s;
    research_enter(s);
    while (s.result == kResearchGoesOn) {
        tick_campaign_clock(kScreenDayTicks);
        // This screen closes a finished project at once, not at the next day.
        if (research_project.status == kProjectDone) close_research();
        research_draw(s);
        research_input(s);
        if (s.result == kResearchGoesOn && KeyOn[kKeyF10])
            s.result = SCREEN_MAIN_MENU; // held F10 ends the program
        present_front_frame();
        ++s.frame;
    }
    research_leave();
    return s.result;
}

void research_leave() {
    play_closing_animation("data/mresout.dat");
}
