// The research step, the closing of a project, switching between projects and
// the names of weapons in the research lists.
#include "frontend/text_table.h"
#include "tests/frontend/campaign_fixture.h"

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

} // namespace
