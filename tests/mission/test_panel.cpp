// The mission panel without a screen: the button machine, the weapon buttons
// that follow the selected agent's items, the level and health bars, the
// air-raid line, the mission screen's set-up, and the scanner's geometry.
#include "library/input.h"
#include "mission/command.h"
#include "mission/hud.h"
#include "mission/mission_input.h"
#include "mission/panel_detail.h"
#include "mission/scanner.h"
#include "tests/mission/test_people_fixture.h"

#include "test_panel_fixture.h"
#include <cstring>
#include <string>

namespace {

// ---- The button machine -------------------------------------------------------

TEST_F(Panel, AClickedButtonIsSelectedAndReportedTheFrameAfter) {
    // Setting the mouse position and the latch does nothing by itself; the press is handled when
    // agent_frame calls the button handler.
    click(LeftButton, 70, 10); // agent button 2
    EXPECT_EQ(agent_frame(1), 0);
    EXPECT_EQ(LeftButton, 0) << "the latch goes with the press";
    EXPECT_EQ(button_left_click, 1);
    EXPECT_EQ(button_click_inside, 1);
    EXPECT_EQ(agent_buttons[1].state, BUTTON_SELECTED);
    // The caller still passes 1 because the frame that took the press returned 0. Id 2 comes back
    // one call later, and the next call passes it as the current button.
    EXPECT_EQ(agent_frame(1), 2);
    EXPECT_EQ(agent_frame(2), 0) << "reported once its redraw has run";
    EXPECT_EQ(agent_buttons[0].state, BUTTON_IDLE) << "no longer current: released";
    // Clicking the selected button reports it again.
    click(RightButton, 70, 10);
    agent_frame(2);
    EXPECT_EQ(agent_frame(2), 2);
    EXPECT_EQ(button_right_click, 1);
}

TEST_F(Panel, OnlyAgentsInTheSquadCanBeSelectedAndGroupModeReleasesNone) {
    a[2]->person_flags = 0;
    click(LeftButton, 10, 110); // agent button 3
    agent_frame(1);
    EXPECT_EQ(agent_buttons[2].state, BUTTON_IDLE);
    EXPECT_EQ(LeftButton, 1) << "not taken";

    panel_mode = kGroupMode;
    select_all_agent_buttons();
    // The refused press is still latched, so it has to be cleared or the group-mode frames below
    // would see it as a click.
    LeftButton = 0;
    for (int f = 0; f < 3; ++f)
        agent_frame(1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(agent_buttons[i].state, BUTTON_SELECTED) << i;
}

TEST_F(Panel, WeaponButtonsFollowTheItemChainUpToEight) {
    ItemRecord* gun = carried(a[0], WEAPON_UZI);
    carried(a[0], WEAPON_MEDIKIT);
    carried(a[0], WEAPON_CLONE_SHIELD);
    // The button whose item matches the weapon in hand is the selected one. The others in the
    // chain are idle, in the order carried() appended them, and slots past the chain's end are
    // empty.
    a[0]->weapon = handle_of(gun);
    setup_weapon_buttons();
    EXPECT_EQ(weapon_buttons[0].state, BUTTON_SELECTED);
    EXPECT_EQ(weapon_buttons[0].base, 75 + 4 * (WEAPON_UZI - 1));
    EXPECT_EQ(weapon_buttons[1].state, BUTTON_IDLE);
    EXPECT_EQ(weapon_buttons[1].base, 115);
    EXPECT_EQ(weapon_buttons[2].base, 131);
    EXPECT_EQ(weapon_buttons[3].state, BUTTON_EMPTY);

    // A chain of twelve (a damaged file) fills eight buttons and no more.
    for (int i = 0; i < 9; ++i)
        carried(a[0], WEAPON_SHOTGUN);
    setup_weapon_buttons();
    for (int i = 0; i < kWeaponSlots8; ++i)
        EXPECT_NE(weapon_buttons[i].state, BUTTON_EMPTY) << i;
    // Three items plus nine make twelve. A ninth button written here would overwrite the marker
    // that ends the list.
    EXPECT_EQ(weapon_buttons[kWeaponSlots8].state, BUTTON_LIST_END);
}

TEST_F(Panel, WeaponIconsByKind) {
    // Kinds 1 to 12 fit 75 + 4 * (kind - 1), so 12 gives 119. From 13 on icons are shared: 13 and
    // 15 both give 131, 17 and 19 both give 139. Kinds 0 and 20 have no icon.
    const std::pair<UBYTE, UWORD> cases[] = {{0, 0},    {1, 75},   {12, 119}, {13, 131}, {15, 131},
                                             {16, 135}, {17, 139}, {19, 139}, {20, 0}};
    for (auto [kind, icon] : cases)
        EXPECT_EQ(weapon_icon(kind), icon) << int(kind);
}

// ---- Set-up ---------------------------------------------------------------------

TEST_F(Panel, TheMissionScreenSelectsTheFirstSquadAgent) {
    // With the first agent out of the squad the choice falls on a[1], which is button 2 because
    // buttons count from 1.
    a[0]->person_flags = 0;
    setup_mission_screen();
    EXPECT_EQ(agent_button, 2);
    EXPECT_EQ(agent_changed, 1);
    EXPECT_EQ(scanner_zoom, kScannerZoomNear);
    for (PersonRecord* p : a)
        p->person_flags = 0;
    setup_mission_screen();
    EXPECT_EQ(agent_button, 0) << "nobody to select";
}

// ---- Bars -----------------------------------------------------------------------

TEST_F(Panel, BarsAreCachedAndLimited) {
    // The expected lengths fit level * 55 / 255 rounded down: 200 gives 43, 128 gives 27 and 255
    // the full 55. Health is held between 0 and 36.
    a[0]->heart  = {200, 128, 255, 0};
    a[0]->health = -3; // self-destructed
    a[1]->health = 40; // more than full
    draw_agent_panels();
    const AgentPanelCache& c = agent_panel_cache[0];
    EXPECT_EQ(c.heart[0], 43);
    EXPECT_EQ(c.heart[1], 27);
    EXPECT_EQ(c.heart[2], 55);
    EXPECT_EQ(c.health, 0);
    EXPECT_EQ(agent_panel_cache[1].health, 36);
    a[2]->flags2 |= kThingDead;
    draw_agent_panels();
    EXPECT_EQ(agent_panel_cache[2].dead_state, 1);
    EXPECT_EQ(agent_buttons[2].redraw, 1);
    // Three draws after the death leave the state at 2, so it does not simply count draws.
    draw_agent_panels();
    draw_agent_panels();
    EXPECT_EQ(agent_panel_cache[2].dead_state, 2);
}

// ---- Scanner ----------------------------------------------------------------------

TEST_F(Panel, ScannerCellsAroundTheAgent) {
    struct Case {
        SWORD x, y;
        UWORD zoom;
        ScannerGrid grid;
    } const cases[] = {
        {SWORD(40 * 256 + 128), SWORD(30 * 256), 8, {32, 22, 4, 0, 18}},
        {SWORD(40 * 256 + 128), SWORD(30 * 256), 4, {24, 14, 2, 0, 34}},
        // Near the west and north edges the first cell lies off the map and
        // is rounded down, not toward zero.
        {SWORD(1948), SWORD(2048), 8, {-1, 0, 4, 0, 18}},
        {SWORD(100), SWORD(0), 4, {-16, -16, 1, 0, 34}},
    };
    // The grid starts 64 / zoom cells before the agent's cell: at zoom 8, column 40 - 8 = 32, and
    // fx is 128 * 8 / 256 = 4. For x 1948 the cell is 7, so the first column is -1; dividing 1948
    // - 2048 by 256 toward zero would give 0.
    for (const Case& c : cases) {
        const ScannerGrid g = scanner_grid(c.x, c.y, c.zoom);
        EXPECT_EQ(g.first_column, c.grid.first_column) << c.x;
        EXPECT_EQ(g.first_row, c.grid.first_row) << c.y;
        EXPECT_EQ(g.fx, c.grid.fx) << c.x;
        EXPECT_EQ(g.fy, c.grid.fy) << c.y;
        EXPECT_EQ(g.cells, c.grid.cells);
    }
}

TEST_F(Panel, TheScannerPulsesAtTheFirstOpenObjectiveAndResetsTheWave) {
    for (Objective& o : mission_state.objectives)
        o = {1, OBJECTIVE_NONE, 0, 0, 0, 0};
    // The target stands on the agent, so the distance is 0 and the pulse limit is 4 * 8 = 32.
    PersonRecord* target        = person(30, kClassCivilian, a[0]->x, a[0]->y);
    mission_state.objectives[1] = {0, OBJECTIVE_PERSUADE, handle_of(target), 0, 0, 0};
    scanner_pulse               = 0;
    scanner_wave                = 5;
    draw_scanner(a[0], 8);
    EXPECT_EQ(scanner_pulse, 8);
    EXPECT_EQ(scanner_wave, -1);
    // The pulse runs on through 16, 24 and 32; the fourth of these draws would pass 32 and
    // restarts it at 0.
    for (int f = 0; f < 4; ++f)
        draw_scanner(a[0], 8);
    EXPECT_EQ(scanner_pulse, 0) << "restarts past 4 z + distance";
    // Objective 1 is still open and has a target, but the search stops at the first open
    // objective, so the pulse stays at 24.
    mission_state.objectives[0] = {0, 4, 0, 0, 0, 0}; // open, without a place
    scanner_pulse               = 24;
    draw_scanner(a[0], 8);
    EXPECT_EQ(scanner_pulse, 24);
}

} // namespace
