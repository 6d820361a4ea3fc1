// The research step, the closing of a project, switching between projects,
// the names of weapons in the research lists, and frames of the research
// screen driven by clicks and keys.
#include "frontend/front_end.h"
#include "frontend/item_lists.h"
#include "frontend/research_screen.h"
#include "frontend/text_table.h"
#include "library/screen.h"
#include "tests/frontend/campaign_fixture.h"
#include "tests/support/work_block.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kMod = 1; // LEGS V2 in the tests: cost 185, opens record 2

class Research : public ::testing::Test {
  protected:
    void SetUp() override {
        small_campaign();
        mod_research[kMod].cost_per_hour = 185;
        mod_research[kMod].unlocks       = 2;
        mod_research[kMod].state         = kResearchOpen;
    }
    // Hours run until the project is done (at most 300).
    static int hours_to_finish() {
        for (int h = 1; h <= 300; ++h)
            if ((research_project.status = advance_research()) == kProjectDone) return h;
        return -1;
    }
    static int filled_cells() {
        int n = 0;
        while (n < kGraphCells && research_project.graph[n] != 0)
            ++n;
        return n;
    }
};

TEST_F(Research, AProjectTakesTenDaysAtTheLowestFundingAndADayAtTheHighest) {
    struct Case {
        SLONG funding;
        int hours;
        SLONG cost; // of the whole project
    };
    for (const Case c : {Case{0, 240, 240 * 185}, Case{4, 48, 48 * 10 * 185},
                         Case{9, 24, 24 * 100 * 185}, Case{6, 35, 35 * 30 * 185}}) {
        SCOPED_TRACE(c.funding);
        small_campaign();
        mod_research[kMod].cost_per_hour = 185;
        mod_research[kMod].state         = kResearchOpen;
        start_research(kProjectMod, kMod);
        research_project.funding = c.funding;
        EXPECT_EQ(hours_to_finish(), c.hours);
        EXPECT_EQ(+players[0].cash, 1000000 - c.cost);
        EXPECT_GE(+research_project.graph[c.hours - 1], 2400);
        EXPECT_LT(+research_project.graph[c.hours - 2], 2400);
        EXPECT_EQ(+mod_research[kMod].state, kResearchAvailable);
        EXPECT_GE(+mod_research[kMod].graph[c.hours - 1], 2400); // copied on completion
    }
}

TEST_F(Research, ChangingTheFundingChangesOnlyTheLaterHours) {
    start_research(kProjectMod, kMod);
    for (int h = 0; h < 10; ++h)
        research_project.status = advance_research();
    research_project.funding = 9;
    research_project.status  = advance_research();
    EXPECT_EQ(+research_project.graph[9], 100);
    EXPECT_EQ(+research_project.graph[10], 200);
    research_project.funding = kUnfunded; // runs without cost or progress
    const SLONG cash         = players[0].cash;
    EXPECT_EQ(advance_research(), kProjectRunning);
    EXPECT_EQ(+players[0].cash, cash);
    EXPECT_EQ(filled_cells(), 11);
}

TEST_F(Research, AnHourWithoutTheMoneyIsNotPaidAndTheNextOneTriesAgain) {
    start_research(kProjectMod, kMod);
    for (SLONG cash : {SLONG(184), SLONG(-5)}) { // negative cash buys nothing either
        players[0].cash = cash;
        EXPECT_EQ(advance_research(), kProjectNoMoney);
        EXPECT_EQ(+players[0].cash, cash);
        EXPECT_EQ(filled_cells(), 0);
    }
    players[0].cash = 185;
    EXPECT_EQ(advance_research(), kProjectRunning);
    EXPECT_EQ(+players[0].cash, 0);
    EXPECT_EQ(+research_project.graph[0], 10);
}

// A network game's machine plays any slot, and the packed records leave most
// slots' cash unaligned: each hour is paid from that player's own cash
// and nobody else's.
TEST_F(Research, AnHourIsPaidFromTheMachinesOwnPlayerWhicheverSlotItPlays) {
    for (SWORD slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE(slot);
        start_research(kProjectMod, kMod);
        for (int p = 0; p < 4; ++p)
            players[p].cash = 1000;
        local_player = slot;
        EXPECT_EQ(advance_research(), kProjectRunning);
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(+players[p].cash, p == slot ? 1000 - 185 : 1000) << p;
        research_project = {};
    }
    local_player = 0;
}

TEST_F(Research, CompletionOpensOnlyALockedSuccessor) {
    struct Case {
        UBYTE unlocks;
        SWORD successor_before, successor_after;
    };
    for (const Case c : {Case{2, kResearchLocked, kResearchOpen}, Case{2, 40, 40},
                         Case{2, kResearchAvailable, kResearchAvailable},
                         Case{0, kResearchLocked, kResearchLocked}}) {
        small_campaign();
        mod_research[kMod].state   = kResearchOpen;
        mod_research[kMod].unlocks = c.unlocks;
        mod_research[2].state      = c.successor_before;
        start_research(kProjectMod, kMod);
        research_project.funding = 9;
        ASSERT_EQ(hours_to_finish(), 24);
        EXPECT_EQ(+mod_research[2].state, c.successor_after);
        EXPECT_EQ(+mod_research[0].state, kResearchLocked);
    }
}

TEST_F(Research, AWeaponIsPricedPositivelyFromItsCompletionAndClosingFilesItAway) {
    WeaponResearch& w = weapon_research[3];
    w.price           = -5000;
    w.cost_per_hour   = 2;
    w.state           = kResearchOpen;
    start_research(kProjectWeapon, 3);
    research_project.funding = 9;
    ASSERT_EQ(hours_to_finish(), 24);
    EXPECT_EQ(+w.state, kResearchAvailable);
    EXPECT_EQ(+w.price, 5000); // sold from now on: a negative price would pay the buyer
    close_research();
    EXPECT_EQ(+w.price, 5000);
    EXPECT_EQ(+w.graph[23], 2400);
    EXPECT_EQ(+research_project.status, +kProjectIdle);
    EXPECT_EQ(+research_project.type, +kProjectNone);
    EXPECT_EQ(+research_project.funding, kUnfunded);
    EXPECT_EQ(filled_cells(), 0);
    EXPECT_EQ(advance_research(), kProjectIdle);
}

TEST_F(Research, SwitchingProjectsKeepsEachItemsProgress) {
    weapon_research[5].state = kResearchOpen;
    weapon_research[6].state = kResearchOpen;
    start_research(kProjectWeapon, 5);
    for (int h = 0; h < 100; ++h)
        research_project.status = advance_research();
    start_research(kProjectWeapon, 6);
    EXPECT_EQ(filled_cells(), 0);
    EXPECT_EQ(+research_project.funding, 0);
    research_project.status = advance_research();
    start_research(kProjectWeapon, 5);
    EXPECT_EQ(filled_cells(), 100);
    EXPECT_EQ(+research_project.graph[99], 1000);
    EXPECT_EQ(+weapon_research[6].graph[0], 10);
    EXPECT_EQ(hours_to_finish(), 140);
}

TEST_F(Research, AGraphWithoutAnEmptyCellTakesNoMoreHours) {
    start_research(kProjectMod, kMod);
    for (int i = 0; i < kGraphCells; ++i)
        research_project.graph[i] = 5;
    EXPECT_EQ(advance_research(), kProjectRunning);
    EXPECT_EQ(+players[0].cash, 1000000);
}

TEST_F(Research, WeaponsAreListedByCategoryOrByTheirOwnName) {
    char name[64];
    struct Case {
        UBYTE kind, category;
        int text;
        UBYTE kind_after;
    };
    for (const Case c :
         {Case{2, 2, kTextCategoryFirst + 1, 2}, Case{2, 4, kTextCategoryFirst + 3, 2},
          Case{0, 0, kTextWeaponFirst + 1, 0}, Case{14, 0, kTextWeaponFirst + 17, 16},
          Case{14, 1, kTextCategoryFirst, 14}}) {
        weapon_research[7].kind     = c.kind;
        weapon_research[7].category = c.category;
        weapon_research_name(7, name, sizeof name);
        EXPECT_EQ(std::string(name), text_of(c.text)) << +c.kind << " " << +c.category;
        EXPECT_EQ(+weapon_research[7].kind, +c.kind_after);
    }
    weapon_research_name(kWeaponResearchCount, name, sizeof name);
    EXPECT_EQ(std::string(name), "");
}

// ---- The research screen, frame by frame -----------------------------------------

class ResearchScreenFrames : public ::testing::Test {
  protected:
    void SetUp() override {
        small_campaign();
        std::memset(KeyOn, 0, sizeof KeyOn);
        LeftButton = RightButton = 0;
        MMouseX = MMouseY = 0;
        // Weapons 3, 7 and 12 (CLONE SHIELD, listed as MISCELLANEOUS) are open to
        // research, 1 and 4 available; mods 2 and 5 open.
        for (int w : {3, 7, 12})
            weapon_research[w].state = kResearchOpen;
        for (int w : {1, 4})
            weapon_research[w].state = kResearchAvailable;
        for (int m : {2, 5})
            mod_research[m].state = kResearchOpen;
        research_enter(s);
    }
    void TearDown() override { std::memset(KeyOn, 0, sizeof KeyOn); }
    void click(SLONG x, SLONG y) {
        MouseX     = UWORD(x);
        MouseY     = UWORD(y);
        LeftButton = 1;
        research_input(s);
    }
    void key(UBYTE scan) {
        KeyOn[scan] = 1;
        research_input(s);
    }
    // Row r of the left-hand list, and the RESEARCH and CANCEL buttons of an
    // opened item.
    void row(int r) { click(60, 86 + 12 * r + 5); }
    void research() { click(80, 170); }
    void cancel() { click(80, 195); }
    ResearchScreen s;
};

TEST_F(ResearchScreenFrames, TheLeftListRowsAreTheOpenRecordsAndAClickOpensOne) {
    EXPECT_EQ(+s.tab, +kItemWeapon);
    const struct {
        UBYTE tab;
        SLONG row;
        UBYTE record;
    } rows[] = {{kItemWeapon, 0, 4}, {kItemWeapon, 1, 8},  {kItemWeapon, 2, 13},
                {kItemWeapon, 3, 0}, {kItemWeapon, -1, 0}, {kItemMod, 0, 3},
                {kItemMod, 1, 6},    {kItemMod, 2, 0}};
    for (const auto& r : rows)
        EXPECT_EQ(+researchable_in_row(r.tab, r.row), r.record) << +r.tab << " row " << r.row;
    // A click's row is (y - 86) / 12, toward zero: y 81..85 is still row 0.
    const struct {
        SLONG y;
        UBYTE opened;
    } clicks[] = {{82, 4}, {97, 4}, {98, 8}, {109, 8}, {110, 13}, {122, 0}, {207, 0}};
    for (const auto& c : clicks) {
        research_enter(s);
        click(60, c.y);
        EXPECT_EQ(+s.opened, c.opened) << c.y;
    }
}

TEST_F(ResearchScreenFrames, ResearchStartsTheOpenedItemWhichStaysRemembered) {
    row(2); // CLONE SHIELD
    ASSERT_EQ(+s.opened, 13);
    research();
    EXPECT_EQ(+s.opened, 0);
    EXPECT_EQ(+research_project.status, +kProjectRunning);
    EXPECT_EQ(+research_project.type, +kProjectWeapon);
    EXPECT_EQ(+research_project.index, 12);
    EXPECT_EQ(+research_project.funding, 0);
    EXPECT_EQ(+research_project.base_cost, +weapon_research[12].cost_per_hour);
    row(2); // the remembered item: a click on it does nothing
    EXPECT_EQ(+s.opened, 0);
    row(0); // another one opens; CANCEL closes it and forgets
    EXPECT_EQ(+s.opened, 4);
    click(80, 150); // inside the view, on no button: nothing
    EXPECT_EQ(+s.opened, 4);
    cancel();
    EXPECT_EQ(+s.opened, 0);
    EXPECT_EQ(+s.remembered, 0);
    row(2);
    EXPECT_EQ(+s.opened, 13);
    EXPECT_EQ(+research_project.index, 12);
    // The mods list has records of its own: mod 4 is not the remembered weapon 4.
    cancel();
    row(0);
    research();
    mod_research[3].state = kResearchOpen;
    key(0x3B);
    EXPECT_EQ(+s.tab, +kItemMod);
    row(1);
    EXPECT_EQ(+s.opened, 4);
    research();
    EXPECT_EQ(+research_project.type, +kProjectMod);
    EXPECT_EQ(+research_project.index, 3);
}

TEST_F(ResearchScreenFrames, AnItemCompletedWhileOpenIsNotStartedAgain) {
    row(1);
    ASSERT_EQ(+s.opened, 8);
    weapon_research[7].state = kResearchAvailable;
    research();
    EXPECT_EQ(+s.opened, 0);
    EXPECT_EQ(+research_project.type, +kProjectNone);
}

TEST_F(ResearchScreenFrames, FundingMovesBetweenUnfundedAndNineWhileAProjectIsSetAndNothingOpen) {
    key(0x4E); // no project: nothing
    EXPECT_EQ(+research_project.funding, kUnfunded);
    row(0);
    research();
    const struct {
        UBYTE scan;
        int presses;
        SLONG funding;
    } cases[] = {{0x4E, 4, 4}, {0x4E, 9, 9}, {0x4A, 3, 6}, {0x4A, 12, kUnfunded}, {0x4E, 1, 0}};
    for (const auto& c : cases) {
        for (int i = 0; i < c.presses; ++i)
            key(c.scan);
        EXPECT_EQ(+research_project.funding, c.funding) << +c.scan << " x" << c.presses;
    }
    click(80, 220); // FUNDING+ by a click
    EXPECT_EQ(+research_project.funding, 1);
    row(1); // an item open: the funding buttons do nothing
    key(0x4E);
    click(80, 275);
    EXPECT_EQ(+research_project.funding, 1);
}

TEST_F(ResearchScreenFrames, TabsPanelsAndTheWayOut) {
    click(560, 118); // the right list's first available weapon
    EXPECT_EQ(+s.info, 2);
    click(560, 200); // anywhere in the panel closes it
    EXPECT_EQ(+s.info, 0);
    click(560, 300); // below the rows: nothing to open
    EXPECT_EQ(+s.info, 0);
    click(560, 118);
    row(0);
    key(0x3B); // F1: the mods, with both views closed
    EXPECT_EQ(+s.tab, +kItemMod);
    EXPECT_EQ(+s.info, 0);
    EXPECT_EQ(+s.opened, 0);
    row(0);
    click(80, 330); // EQUIP
    EXPECT_EQ(+s.tab, +kItemWeapon);
    EXPECT_EQ(+s.opened, 0);
    EXPECT_EQ(+s.result, kResearchGoesOn);
    key(0x1C);
    EXPECT_EQ(+s.result, SCREEN_TEAM);
    research_enter(s);
    click(560, 360);
    EXPECT_EQ(+s.result, SCREEN_MAIN_MENU);
}

// Pixels of the 320 x 200 work screen in one colour.
int count_colour(UBYTE colour) {
    int n = 0;
    for (ULONG i = 0; i < kMcgaSize; ++i)
        n += WScreen[i] == colour;
    return n;
}

TEST_F(ResearchScreenFrames, TheGraphRisesAnHourAUnitAndProjectsTheRateToTheMark) {
    UBYTE* block = attach_work_block(0);
    ScreenMode   = kScreenMcga;
    row(0);
    research();
    research_project.funding = 4;
    for (int h = 0; h < 10; ++h)
        research_project.status = advance_research(); // 50 points an hour: 500
    research_draw(s);
    // The last step, hour 9 from 450 to 500 points: (213, 305) to (213, 300),
    // pixels (106, 152) to (106, 150); the projection starts on its top.
    EXPECT_EQ(+WScreen[152 * 320 + 106], 252);
    // The projection: (2400 - 500) / 50 = 38 hours on, at the 2400 mark.
    EXPECT_EQ(+WScreen[55 * 320 + (213 + 38) / 2], 88);
    EXPECT_EQ(+WScreen[55 * 320 + (213 + 40) / 2], 0);
    const int graph = count_colour(252);
    EXPECT_GT(graph, 0);
    research_project.funding = kUnfunded; // no projection
    research_draw(s);
    EXPECT_EQ(count_colour(88), 0);
    EXPECT_GE(count_colour(252), graph);
    close_research(); // no project: no graph
    research_draw(s);
    EXPECT_EQ(count_colour(252), 0);
    release_work_block(block);
}

} // namespace
