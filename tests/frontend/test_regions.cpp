// The regions' daily steps: unrest, tax, the population's wander and the
// computer companies' conquests.
#include "tests/frontend/campaign_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

class Regions : public ::testing::Test {
  protected:
    void SetUp() override { small_campaign(); }
};

TEST_F(Regions, UnrestAnswersToTaxForeignNeighboursAndDriftsTowardThirty) {
    // Region 1 names regions 8 and 2; region 3 names only region 27.
    struct Case {
        int region;
        bool own;
        int foreign_neighbours; // of the region's two or one
        int tax;
        int unrest, expected;
    };
    const Case cases[] = {
        {1, true, 2, 30, 254, 255},  // 254 + 4 - 2, clamped: revolt in a day
        {3, true, 0, 100, 30, 63},   // +35 - 2
        {3, true, 0, 100, 240, 255}, // clamped
        {1, true, 1, 30, 30, 30},    // +2 - 2
        {1, false, 2, 30, 100, 98},  // not owned: neighbours do not count
        {1, false, 2, 30, 10, 12},   {1, false, 2, 30, 30, 30},
        {1, false, 2, 31, 30, 30}, // (31 - 30) / 2 is 0
        {1, false, 2, 32, 30, 29}, // +1 - 2
        {1, false, 2, 0, 10, 0},   // -15 + 2, clamped
        {1, false, 2, 29, 30, 30}, // (29 - 30) / 2 truncates to 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "region " << c.region << " unrest " << c.unrest << " tax " << c.tax);
        small_campaign();
        RegionRecord& r = regions[c.region];
        r.owner         = c.own ? 0 : 1;
        r.unrest        = SWORD(c.unrest);
        r.tax           = UBYTE(c.tax);
        int foreign     = 0;
        for (UBYTE n : region_info[c.region].neighbours)
            if (n != 0) regions[n - 1].owner = foreign++ < c.foreign_neighbours ? 2 : 0;
        update_region_unrest(c.region);
        EXPECT_EQ(+r.unrest, c.expected);
    }
}

TEST_F(Regions, OnlyTheLocalPlayersQuietRegionsPayAndThenTakeTheChosenTax) {
    struct Case {
        UBYTE owner;
        SWORD unrest;
        SLONG income;
        UBYTE tax_after;
    };
    const Case cases[] = {
        {0, 30, 2184, 50},                    // 52 x 14 x 30 / 10; the chosen tax comes into force
        {0, 159, 2184, 50},  {0, 160, 0, 30}, // too restless: nothing paid, the old tax stays
        {0, kRevolt, 0, 30}, {3, 30, 0, 30},  // a computer company's region
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "owner " << +c.owner << " unrest " << c.unrest);
        RegionRecord& r = regions[9];
        r               = {c.unrest, c.owner, 30, 50, 0, 52000000};
        EXPECT_EQ(collect_region_tax(9), c.income);
        EXPECT_EQ(+r.tax, +c.tax_after);
    }
    EXPECT_EQ(region_income(52999999, 100), 52 * 14 * 10);
}

TEST_F(Regions, AFullTaxDrivesARegionIntoRevoltInNineDays) {
    // Region 9's one neighbour, region 4, is the local player's too.
    regions[9]            = {0, 0, 30, 30, 0, 50500000};
    regions[4].owner      = 0;
    regions[9].tax_chosen = 100;
    std::vector<int> unrest;
    SLONG cash = players[0].cash;
    for (int day = 0; day < 10; ++day) {
        regions_new_day();
        unrest.push_back(regions[9].unrest);
    }
    EXPECT_EQ(unrest, (std::vector<int>{2, 35, 68, 101, 134, 167, 200, 233, 255, 255}));
    // Paid: at 30% the first day, then at 100% while below 160, region 4
    // every day at 30%.
    const SLONG day_30 = region_income(regions[9].population, 30);
    EXPECT_GT(+players[0].cash, cash + day_30);
    cash = players[0].cash;
    regions_new_day(); // region 9 in revolt pays nothing; region 4 pays 50 x 14 x 30 / 10
    EXPECT_EQ(players[0].cash - cash, 2100);
}

TEST_F(Regions, PopulationsWanderByUpToFiveHundredADayAndCashSaturates) {
    players[0].cash       = 0x7FFFFF00;
    regions[9].owner      = 0;
    regions[9].population = 0x7FFFFFF0;
    regions_new_day();
    EXPECT_EQ(+players[0].cash, 0x7FFFFFFF);
    for (int r = 0; r < kRegionCount; ++r) {
        if (r == 9) continue;
        EXPECT_GE(+regions[r].population, 50500000 - 499) << r;
        EXPECT_LE(+regions[r].population, 50500000 + 500) << r;
    }
    EXPECT_GE(+regions[9].population, 0x7FFFFFF0 - 499);
}

TEST_F(Regions, CountAndNthRegionOwnedCountInRegionOrder) {
    regions[3].owner  = 4;
    regions[17].owner = 4;
    regions[40].owner = 4;
    EXPECT_EQ(count_regions_owned(4), 3);
    EXPECT_EQ(count_regions_owned(1), 47);
    EXPECT_EQ(count_regions_owned(0), 0);
    EXPECT_EQ(nth_region_owned(0, 4), kNoRegion);
    EXPECT_EQ(nth_region_owned(1, 4), 3);
    EXPECT_EQ(nth_region_owned(3, 4), 40);
    EXPECT_EQ(nth_region_owned(4, 4), kNoRegion);
}

// Computer player 3 holds `held`, the local player `local`, and computer
// player 6, who moves after 3, everything else. Over many seeds: the regions
// player 3 ever takes.
std::vector<int> taken_over_seeds(const std::vector<int>& held,
                                  const std::vector<int>& local = {}) {
    std::vector<int> taken;
    for (UWORD seed = 0; seed < 200; ++seed) {
        small_campaign();
        mission_state.random_seed = seed;
        for (RegionRecord& r : regions)
            r.owner = 6;
        for (int r : local)
            regions[r].owner = 0;
        for (int r : held)
            regions[r].owner = 3;
        rivals_take_regions();
        const UBYTE c = captured_regions[3];
        if (c == kNoRegion) continue;
        EXPECT_EQ(+regions[c].owner, 3);
        if (std::find(taken.begin(), taken.end(), c) == taken.end()) taken.push_back(c);
    }
    return taken;
}

TEST_F(Regions, ComputerPlayersTakeTheFirstForeignNeighbourOfARegionTheyHold) {
    // Two regions: the attack comes from the first, 8, whose first entry is
    // region 1; region 30 (naming 29 and 37) is never the base.
    EXPECT_EQ(taken_over_seeds({8, 30}), std::vector<int>{1});
    // From region 1: its first entry, 8, is already held, so 2 decides.
    EXPECT_EQ(taken_over_seeds({1, 8}), std::vector<int>{2});
    // Regions that name no neighbour take nothing.
    for (int lonely : {20, 27, 28, 35})
        EXPECT_TRUE(taken_over_seeds({lonely}).empty()) << lonely;
    // The first foreign entry is the local player's: nothing that day (the
    // second, region 18, is not tried), and the local region stays.
    EXPECT_TRUE(taken_over_seeds({8, 30}, {1}).empty());
    EXPECT_EQ(+regions[1].owner, 0);
}

TEST_F(Regions, AHalfOfTheAttacksSucceedAndAreRecorded) {
    int wins = 0;
    for (UWORD seed = 0; seed < 200; ++seed) {
        small_campaign();
        mission_state.random_seed = seed;
        for (RegionRecord& r : regions)
            r.owner = 6;
        regions[3].owner    = 5; // names region 27
        captured_regions[0] = 7; // every entry is reset
        rivals_take_regions();
        EXPECT_EQ(+captured_regions[0], +kNoRegion);
        if (captured_regions[5] == 27)
            ++wins;
        else
            EXPECT_EQ(+captured_regions[5], +kNoRegion);
    }
    EXPECT_GT(wins, 60);
    EXPECT_LT(wins, 140);
}

TEST_F(Regions, ACompanyHoldingTheWorldEndsTheDaysMoves) {
    for (RegionRecord& r : regions)
        r.owner = 2;
    const UWORD seed = mission_state.random_seed;
    rivals_take_regions();
    EXPECT_EQ(+mission_state.random_seed, seed); // nobody drew a number
    for (const RegionRecord& r : regions)
        EXPECT_EQ(+r.owner, 2);
}

TEST_F(Regions, TheRegionTableIsConsistent) {
    for (int r = 0; r < kRegionCount; ++r) {
        SCOPED_TRACE(r);
        const RegionInfo& info = region_info[r];
        EXPECT_EQ(info.mask_x % 2, 0);
        EXPECT_EQ(info.mask_y % 2, 0);
        EXPECT_LT(+info.anchor_x, 128);
        EXPECT_LT(+info.anchor_y, 88);
        EXPECT_LE(+info.logo_point, 20);
        EXPECT_LT(+info.name, 50);
        bool ended = false;
        for (UBYTE n : info.neighbours) {
            EXPECT_LE(n, kRegionCount);
            if (n == 0)
                ended = true;
            else
                EXPECT_FALSE(ended); // filled entries first
        }
    }
    // Each mission and each name once.
    std::vector<int> missions, names;
    for (const RegionInfo& info : region_info) {
        missions.push_back(info.mission);
        names.push_back(info.name);
    }
    std::sort(missions.begin(), missions.end());
    std::sort(names.begin(), names.end());
    for (int i = 0; i < kRegionCount; ++i) {
        EXPECT_EQ(missions[size_t(i)], i + 1);
        EXPECT_EQ(names[size_t(i)], i);
    }
}

} // namespace
