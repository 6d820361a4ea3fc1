// The text table: every id has a text in each language and in the Spanish
// table, the lookup follows the language setting, and ids outside the table
// read as empty.
#include "frontend/entry.h"
#include "frontend/text_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Tests here change the global language, so teardown puts it back to 0 even when an assertion ends
// a test early; otherwise a later test could start in another language.
class TextTable : public ::testing::Test {
  protected:
    void TearDown() override { language = 0; }
};

// The characters the front-end fonts hold.
bool drawable(const char* text) {
    // An empty string passes this loop, which is why the caller checks the length separately.
    for (const char* c = text; *c; ++c) {
        // Without the cast, an accented letter such as \x90 (144) would be negative where char is
        // signed and would fail the lower bound.
        const auto code = static_cast<unsigned char>(*c);
        if (code < 32 || code > 168) return false;
        if (code >= 'a' && code <= 'z') return false; // texts are upper case
    }
    return true;
}

TEST_F(TextTable, EveryIdHasAnUpperCaseTextInEveryLanguageAndThreeNullsEndTheTable) {
    for (int id = 0; id < kTextIds; ++id) {
        for (int lang = 0; lang < kTextLanguages; ++lang) {
            // The table is flat, with an id's languages side by side: id 85 in language 2 is entry
            // 3 * 85 + 2 = 257.
            const char* text = text_table[std::size_t(3 * id + lang)];
            // A null must stop the test here, because strlen and drawable both read through the
            // pointer.
            ASSERT_NE(text, nullptr) << id << "/" << lang;
            EXPECT_GT(std::strlen(text), 0u) << id << "/" << lang;
            EXPECT_TRUE(drawable(text)) << id << "/" << lang << ": " << text;
        }
        EXPECT_TRUE(drawable(spanish_text_table[std::size_t(id)])) << id;
        EXPECT_GT(std::strlen(spanish_text_table[std::size_t(id)]), 0u) << id;
    }
    for (int i = 0; i < kTextLanguages; ++i)
        EXPECT_EQ(text_table[std::size_t(3 * kTextIds + i)], nullptr);
}

TEST_F(TextTable, IdsThatCodeReachesByArithmeticHoldTheirGroups) {
    // A null French or Italian text means that the case does not check that language.
    struct Case {
        int id;
        const char* english;
        const char* french;
        const char* italian;
    };
    const Case cases[] = {
        {kTextRegionFirst, "ALGERIA", "ALG\x90RIE", "ALGERIA"},
        {kTextRegionFirst + 49, "ATLANTIC ACCELERATOR", nullptr, nullptr},
        {85, "MAIN MENU", "MENU PRINCIPAL", "MENU PRINCIPALE"},
        {92, "ACCEPT", "ACCEPTER", "CONFERMA"},
        {124, "EMPTY", "VIDE", "VUOTO"},
        {147, "LOGGING OUT", "FIN DU JEU", "IN USCITA"},
        {kTextModDescFirst,
         "REPLACEMENT METAL LEGS. SERVO ASSISTED HYDRAULICS ALLOW QUICKER MOVEMENT.", nullptr,
         nullptr},
        {kTextModNameFirst, "LEGS V1", nullptr, nullptr},
        {kTextModNameFirst + 17, "BRAIN V3", nullptr, nullptr},
        {kTextWeaponFirst + 1, "PERSUADERTRON", nullptr, nullptr},
        {kTextWeaponFirst + 19, "SHIELD2.", nullptr, nullptr},
        {kTextCategoryFirst, "AUTOMATIC", nullptr, nullptr},
        {kTextCategoryFirst + 3, "MISCELLANEOUS", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_STREQ(text_in(c.id, 0), c.english);
        if (c.french) {
            EXPECT_STREQ(text_in(c.id, 1), c.french);
        }
        if (c.italian) {
            EXPECT_STREQ(text_in(c.id, 2), c.italian);
        }
    }
}

TEST_F(TextTable, LookupFollowsTheLanguageAndReadsEmptyPastTheTable) {
    for (UBYTE lang = 0; lang < kTextLanguages; ++lang) {
        language             = lang;
        // A Spanish build is expected to give the Spanish text whatever the language setting is.
        const char* expected = kSpanishBuild ? spanish_text_table[85] : text_in(85, lang);
        EXPECT_STREQ(text_of(85), expected);
    }
    // -1 and kTextIds are the nearest ids outside the table on either side.
    for (const int id : {-1, kTextIds, kTextIds + 1, 1000}) {
        EXPECT_STREQ(text_of(id), "") << id;
        EXPECT_STREQ(text_in(id, 0), "") << id;
    }
    // Language 3 needs its own bound: plain indexing would give entry 3 * 0 + 3, the first text of
    // id 1, not an empty one.
    EXPECT_STREQ(text_in(0, 3), "");
}

// Id 85 reads the same in French, so it is entries such as 124 (VACIO, not VIDE) that tell the
// tables apart.
TEST_F(TextTable, SpanishTableIsItsOwnAndKeepsTheGroupsInPlace) {
    EXPECT_STREQ(spanish_text_table[85], "MENU PRINCIPAL");
    EXPECT_STREQ(spanish_text_table[124], "VACIO");
    EXPECT_STREQ(spanish_text_table[kTextModNameFirst], "PIERNAS V1");
    EXPECT_STREQ(spanish_text_table[kTextWeaponFirst + 19], "ESCUDO2.");
    EXPECT_STREQ(spanish_text_table[kTextRegionFirst + 49], "ACELERADOR ATLANTICO");
}

} // namespace
