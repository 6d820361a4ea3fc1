// Mission texts and what the briefing sells from them: the price lists, the
// purchases and their limits, the minimap's cell sizes, and the loading of a
// text by language.
#include "frontend/briefing.h"
#include "frontend/entry.h"
#include "frontend/screens.h"
#include "tests/support/work_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct ParseCase {
    const char* name;
    const char* text;
    std::vector<SLONG> info, enhance;
    int agents_line;
    const char* briefing;
};

TEST(MissionText, PriceListsAndTheBriefingAreFound) {
    const ParseCase cases[] = {
        {"forged layout",
         "2000\n3000\n|\n1000\n2000A\n3000\n4000\n|\nONE|TWO",
         {2000, 3000},
         {1000, 2000, 3000, 4000},
         1,
         "ONE|TWO"},
        {"signs and blanks", "  -50\n+7\n|\n 12O\n|\nX", {0, 7}, {12}, kNoAgentsLine, "X"},
        {"saturated", "99999999999999\n|\n|\nT", {0x7FFFFFFF}, {}, kNoAgentsLine, "T"},
        {"eleven prices",
         "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n|\n|\nT",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         {},
         kNoAgentsLine,
         "T"},
        {"empty", "", {}, {}, kNoAgentsLine, ""},
        {"a final bar skips nothing past the end", "5\n|", {5}, {}, kNoAgentsLine, ""},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<char> buffer(c.text, c.text + std::strlen(c.text) + 1);
        const MissionTextParts parts = parse_mission_text(buffer.data());
        ASSERT_EQ(parts.info_count, int(c.info.size()));
        ASSERT_EQ(parts.enhance_count, int(c.enhance.size()));
        for (size_t i = 0; i < c.info.size(); ++i)
            EXPECT_EQ(parts.info_prices[i], c.info[i]);
        for (size_t i = 0; i < c.enhance.size(); ++i)
            EXPECT_EQ(parts.enhance_prices[i], c.enhance[i]);
        EXPECT_EQ(parts.agents_line, c.agents_line);
        ASSERT_GE(parts.text, buffer.data());
        ASSERT_LT(parts.text, buffer.data() + buffer.size());
        EXPECT_STREQ(parts.text, c.briefing);
    }
}

TEST(MissionText, PurchasesNeedAPriceBelowTheCashAndSomethingLeftToBuy) {
    char text[]            = "2000\n3000\n|\n1000\n2000A\n|\nONE|TWO|THREE|FOUR";
    MissionTextParts parts = parse_mission_text(text);
    SLONG cash             = 2000;
    UBYTE bought           = 0;
    EXPECT_FALSE(buy_info(parts, cash, bought)); // not below the cash
    cash = 2001;
    EXPECT_TRUE(buy_info(parts, cash, bought));
    EXPECT_EQ(cash, 1);
    EXPECT_EQ(bought, 1);
    EXPECT_STREQ(parts.text, "ONE TWO|THREE|FOUR");
    cash = 100000;
    EXPECT_TRUE(buy_info(parts, cash, bought));
    EXPECT_FALSE(buy_info(parts, cash, bought)); // the list has no third price
    EXPECT_EQ(cash, 97000);
    EXPECT_EQ(list_price(parts.info_prices, parts.info_count, 7), 0);

    char none_left[] = "10\n10\n|\n|\nONE|TWO";
    parts            = parse_mission_text(none_left);
    bought           = 0;
    EXPECT_TRUE(buy_info(parts, cash, bought));
    EXPECT_FALSE(buy_info(parts, cash, bought)); // no '|' left: no money taken
    EXPECT_EQ(cash, 97000 - 10);

    UBYTE level = 0;
    cash        = 2500;
    parts       = parse_mission_text(text);
    EXPECT_TRUE(buy_enhancement(parts, cash, level));
    EXPECT_FALSE(buy_enhancement(parts, cash, level)); // 2000 is not below 1500
    EXPECT_EQ(level, 1);
    char five[] = "|\n1\n1\n1\n1\n1\n|\nT";
    parts       = parse_mission_text(five);
    cash        = 100;
    level       = 0;
    while (buy_enhancement(parts, cash, level)) {
    }
    EXPECT_EQ(level, kMaxEnhancement);
    EXPECT_EQ(cash, 96);
}

TEST(MissionText, RevealedSectionsAreThoseBoughtAndNoMore) {
    char text[] = "A|B|C";
    reveal_sections(text, 1);
    EXPECT_STREQ(text, "A B|C");
    reveal_sections(text, 9);
    EXPECT_STREQ(text, "A B C");
}

TEST(MissionText, EnhancementLevelsShrinkTheMinimapCells) {
    const struct {
        UBYTE stored;
        SLONG zoom, cells;
    } cases[] = {{0, 10, 12}, {1, 8, 16}, {2, 6, 21},  {3, 4, 32},
                 {4, 2, 64},  {5, 2, 64}, {255, 2, 64}};
    for (const auto& c : cases) {
        EXPECT_EQ(brief_zoom(c.stored), c.zoom) << int(c.stored);
        EXPECT_EQ(128 / brief_zoom(c.stored), c.cells) << int(c.stored);
    }
}

class MissionTextFiles : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.enter()); }
    void TearDown() override {
        language = 0;
        dir.leave();
    }
    HostWorkDir dir{"mission_text"};
};

TEST_F(MissionTextFiles, TheLanguageNamesTheFileAndOverlongTextsAreRefused) {
    dir.write("data/miss07.dat", std::string("1\n|\n|\nENGLISH"));
    dir.write("data/miss107.dat", std::string("1\n|\n|\nFRANCAIS"));
    dir.write("data/miss208.dat", std::string(4000, 'X'));
    dir.write("data/miss209.dat", std::string(3999, 'Y'));
    char buffer[kMissionTextSize];
    load_mission_text(buffer, 7);
    EXPECT_STREQ(buffer, "1\n|\n|\nENGLISH");
    language = 1;
    load_mission_text(buffer, 7);
    EXPECT_STREQ(buffer, "1\n|\n|\nFRANCAIS");
    language = 2;
    load_mission_text(buffer, 7); // missing: no text
    EXPECT_STREQ(buffer, "");
    testing::internal::CaptureStdout();
    load_mission_text(buffer, 8);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "data/miss208.dat is longer than 3999 characters\n");
    EXPECT_STREQ(buffer, "");
    load_mission_text(buffer, 9);
    EXPECT_EQ(std::strlen(buffer), 3999u);
}

} // namespace
