// Mission texts and what the briefing sells from them: the price lists, the
// purchases and their limits, the minimap's cell sizes, the loading of a text
// by language, and the mission files the briefing turns away.
#include "frontend/briefing.h"
#include "frontend/entry.h"
#include "frontend/front_end.h"
#include "frontend/handover.h"
#include "frontend/load_tables.h"
#include "frontend/screens.h"
#include "frontend/world_map.h"
#include "library/files.h"
#include "library/sprite.h"
#include "mission/map.h"
#include "mission/state.h"
#include "tests/support/work_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A packed file's header promising `unpacked` bytes, followed by 40 bytes of
// packed data that do not unpack.
std::string packed_header(ULONG unpacked) {
    // The 58 bytes are an 18-byte RNC header and the 40 bytes of data. Header fields not set
    // below, such as the checksums, keep the filler 0x5A, as does the data.
    std::string b(58, '\x5A');
    std::memcpy(b.data(), "RNC\1", 4);
    for (int i = 0; i < 4; ++i) {
        // RNC lengths are big-endian, so the highest byte goes first: 1000 (0x3E8) is stored as 00
        // 00 03 E8. The cast to UBYTE cuts the shifted value down to its lowest byte.
        b[4 + i] = char(UBYTE(unpacked >> (24 - 8 * i))); // unpacked length
        b[8 + i] = char(i == 3 ? 40 : 0);                 // packed length
    }
    return b;
}

// One text and what parsing it must give. The lengths of the two vectors double as the expected
// price counts, and agents_line is a zero-based index into the enhancement prices, or
// kNoAgentsLine.
struct ParseCase {
    const char* name;
    const char* text;
    std::vector<SLONG> info, enhance;
    int agents_line;
    const char* briefing;
};

TEST(MissionText, PriceListsAndTheBriefingAreFound) {
    // A number ends at the first character that is not a digit, and only an A there marks the
    // agents line: 2000A gives 2000 and index 1, while 12O gives 12 and no mark. A negative price
    // becomes 0, one too large for SLONG becomes 0x7FFFFFFF, and an eleventh price is dropped
    // without losing the bar after it.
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
        // The parser takes a writable pointer, so each literal is copied. The vector is exactly
        // the text and its terminator, which lets the checks below notice a text pointer that runs
        // past the end.
        std::vector<char> buffer(c.text, c.text + std::strlen(c.text) + 1);
        const MissionTextParts parts = parse_mission_text(buffer.data());
        // The counts are asserted before the loops, since these index the parsed prices by the
        // expected sizes.
        ASSERT_EQ(parts.info_count, int(c.info.size()));
        ASSERT_EQ(parts.enhance_count, int(c.enhance.size()));
        for (size_t i = 0; i < c.info.size(); ++i)
            EXPECT_EQ(parts.info_prices[i], c.info[i]);
        for (size_t i = 0; i < c.enhance.size(); ++i)
            EXPECT_EQ(parts.enhance_prices[i], c.enhance[i]);
        EXPECT_EQ(parts.agents_line, c.agents_line);
        // For an empty briefing the pointer must rest on the terminator, the last element of the
        // buffer. Both bounds are asserted before the string comparison reads through the pointer.
        ASSERT_GE(parts.text, buffer.data());
        ASSERT_LT(parts.text, buffer.data() + buffer.size());
        EXPECT_STREQ(parts.text, c.briefing);
    }
}

// The number already bought picks the next price, and the price must be strictly less than the
// cash: 2000 is refused at 2000 and leaves 1 at 2001.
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
    // Buying opens a section by turning the next bar into a space in the caller's own text, so
    // parts.text shows it without another parse.
    EXPECT_STREQ(parts.text, "ONE TWO|THREE|FOUR");
    cash = 100000;
    EXPECT_TRUE(buy_info(parts, cash, bought));
    // One bar and 97000 in cash are still there, so only the end of the price list can cause this
    // refusal.
    EXPECT_FALSE(buy_info(parts, cash, bought)); // the list has no third price
    EXPECT_EQ(cash, 97000);
    // An index past the list reads as price 0.
    EXPECT_EQ(list_price(parts.info_prices, parts.info_count, 7), 0);

    // Here the sections run out first: two prices but a single bar. The second price could be
    // paid, yet the purchase is refused and the cash stays at 96990.
    char none_left[] = "10\n10\n|\n|\nONE|TWO";
    parts            = parse_mission_text(none_left);
    bought           = 0;
    EXPECT_TRUE(buy_info(parts, cash, bought));
    EXPECT_FALSE(buy_info(parts, cash, bought)); // no '|' left: no money taken
    EXPECT_EQ(cash, 97000 - 10);

    UBYTE level = 0;
    cash        = 2500;
    // The purchases above changed bars in the briefing only, so the same buffer still yields the
    // enhancement prices 1000 and 2000. The first takes the cash from 2500 to 1500.
    parts       = parse_mission_text(text);
    EXPECT_TRUE(buy_enhancement(parts, cash, level));
    EXPECT_FALSE(buy_enhancement(parts, cash, level)); // 2000 is not below 1500
    EXPECT_EQ(level, 1);
    // Five prices of 1 and plenty of cash, so the level cap is what ends the loop. Cash going from
    // 100 to 96 shows that four were sold and the fifth was not.
    char five[] = "|\n1\n1\n1\n1\n1\n|\nT";
    parts       = parse_mission_text(five);
    cash        = 100;
    level       = 0;
    while (buy_enhancement(parts, cash, level)) {
    }
    EXPECT_EQ(level, kMaxEnhancement);
    EXPECT_EQ(cash, 96);
}

// The count applies to the bars still in the text, because earlier calls have already replaced
// theirs. A count of 9 with one bar left stops at the end of the string.
TEST(MissionText, RevealedSectionsAreThoseBoughtAndNoMore) {
    char text[] = "A|B|C";
    reveal_sections(text, 1);
    EXPECT_STREQ(text, "A B|C");
    reveal_sections(text, 9);
    EXPECT_STREQ(text, "A B C");
}

// Each level takes 2 off a zoom of 10 until it stays at 2 from level 4 on, even for a stored 255.
// Cells across are 128 divided by the zoom, rounded down: at zoom 6 that is 21.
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

// Runs each test inside its own work directory, so the loader's relative data/ paths find the
// files written there. The language is a global and goes back to 0 afterwards, or later tests
// would look for another language's files.
class MissionTextFiles : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.enter()); }
    void TearDown() override {
        language = 0;
        dir.leave();
    }
    HostWorkDir dir{"mission_text"};
};

// A language other than 0 puts its digit before the two-digit mission number: mission 7 is miss07
// in language 0 and miss107 in language 1.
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
    // The buffer still holds the French text here, so an empty result shows that a failed load
    // clears it.
    load_mission_text(buffer, 7); // missing: no text
    EXPECT_STREQ(buffer, "");
    testing::internal::CaptureStdout();
    load_mission_text(buffer, 8);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "data/miss208.dat is longer than 3999 characters\n");
    EXPECT_STREQ(buffer, "");
    load_mission_text(buffer, 9);
    // 3999 characters is the longest text accepted; with its terminator it fills 4000 bytes.
    EXPECT_EQ(std::strlen(buffer), 3999u);
}

// The packed files are only 58 bytes on disk, so the refusal must come from the length their
// header claims. 0x7FFFFFFF is merely too long, while from 0x80000000 up the top bit is set and
// the file is reported as damaged.
TEST_F(MissionTextFiles, ARefusedTextSaysWhatIsWrongWithIt) {
    const struct {
        const char* name;
        std::string bytes;
        const char* said;
    } cases[] = {
        {"plain and too long", std::string(4000, 'X'),
         "data/miss01.dat is longer than 3999 characters\n"},
        {"packed, header claims 2 GiB less 1", packed_header(0x7FFFFFFFu),
         "data/miss01.dat is longer than 3999 characters\n"},
        {"packed, header claims 2 GiB", packed_header(0x80000000u),
         "data/miss01.dat is damaged: its packed header claims 2 GiB or more\n"},
        {"packed, header claims 4 GiB less 16", packed_header(0xFFFFFFF0u),
         "data/miss01.dat is damaged: its packed header claims 2 GiB or more\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("data/miss01.dat", c.bytes);
        char buffer[kMissionTextSize];
        // The filler makes sure the empty string found afterwards was written by the load.
        std::memset(buffer, 'Q', sizeof buffer);
        testing::internal::CaptureStdout();
        load_mission_text(buffer, 1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.said);
        EXPECT_STREQ(buffer, "");
    }
}

// The briefing of mission 1 (game01.dat, whose map 0 is map01.dat) in a
// directory of the case's files, with a front-end map buffer of its own.
class BriefFiles : public MissionTextFiles {
  protected:
    // The list of refusals and the map pointer outlive a test, so the list is emptied at both ends
    // and the pointer is saved.
    void SetUp() override {
        MissionTextFiles::SetUp();
        old_map_data_       = map_data;
        old_mission_number_ = mission_number;
        map_data            = map_buffer_.data();
        mission_number      = 1;
        forget_brief_refusals();
    }
    // map_data must stop pointing at map_buffer_ before the fixture, which owns that buffer, is
    // destroyed.
    void TearDown() override {
        forget_brief_refusals();
        map_data           = old_map_data_;
        mission_number     = old_mission_number_;
        mission_unplayable = false;
        MissionTextFiles::TearDown();
    }
    // What one visit to the briefing prints; the world map must follow.
    std::string visit() {
        // Cleared on every visit, so that the check below proves this visit set it, not an earlier
        // one.
        mission_unplayable = false;
        char text[]        = "";
        testing::internal::CaptureStdout();
        EXPECT_EQ(FN_brief(text, SpriteTable{}), SCREEN_WORLD_MAP);
        EXPECT_TRUE(mission_unplayable);
        return testing::internal::GetCapturedStdout();
    }

  private:
    std::vector<UBYTE> map_buffer_ = std::vector<UBYTE>(kFrontEndMapBytes);
    UBYTE* old_map_data_           = nullptr;
    UWORD old_mission_number_      = 0;
};

// Each file the briefing turns away is named once, with what is wrong,
// however often the player asks for the briefing in one run of the front end;
// the loader's own line for a packed file that does not unpack comes each
// time. A new run of the front end names it again.
TEST_F(BriefFiles, ATurnedAwayFileIsNamedOnceWithWhatIsWrong) {
    // An all-zero image is a sound game image on map 0.
    const std::string image(sizeof(MissionState), '\0');
    // The game file is checked before the map, so the map cases need a sound image. Each packed
    // header claims a size that fits, which leaves the unpacking itself as the thing that fails.
    const struct {
        const char* name;
        std::string game, map; // "" writes no file
        const char* loader;    // printed by the loader on every visit
        const char* said;      // printed once
    } cases[] = {
        {"no game file", "", "", "", "data/game01.dat not found\n"},
        {"a packed game file that does not unpack", packed_header(sizeof(MissionState)), "",
         "ERROR decompressing data/game01.dat\n",
         "data/game01.dat is damaged: its packed data does not unpack\n"},
        {"a game file longer than the briefing's room", std::string(200000, '\0'), "", "",
         "data/game01.dat is damaged: longer than a game image of 116,010 bytes\n"},
        {"a game file one byte long", std::string(1, '\0'), "", "",
         "data/game01.dat is damaged: a game image is not 116,010 bytes long\n"},
        {"a game file one byte too long", image + '\0', "", "",
         "data/game01.dat is damaged: a game image is not 116,010 bytes long\n"},
        {"no map file", image, "", "", "data/map01.dat not found\n"},
        {"a map larger than the front end's buffer", image,
         std::string(kFrontEndMapBytes + 1, '\0'), "",
         "data/map01.dat is damaged: longer than the front end's map buffer of 85,152 bytes\n"},
        {"a packed map that does not unpack", image, packed_header(1000),
         "ERROR decompressing data/map01.dat\n",
         "data/map01.dat is damaged: its packed data does not unpack\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A file left by the previous case would hide a missing one; removing a file that does not
        // exist is no error.
        std::filesystem::remove(dir.work() / "data/game01.dat");
        std::filesystem::remove(dir.work() / "data/map01.dat");
        if (!c.game.empty()) dir.write("data/game01.dat", c.game);
        if (!c.map.empty()) dir.write("data/map01.dat", c.map);
        // The previous case ends with its refusal remembered, and many cases name the same file,
        // so the first visit needs an empty list.
        forget_brief_refusals();
        EXPECT_EQ(visit(), std::string(c.loader) + c.said);
        EXPECT_EQ(visit(), c.loader);
        forget_brief_refusals();
        EXPECT_EQ(visit(), std::string(c.loader) + c.said);
    }
}

} // namespace
