// Edition B's front end: its screen machine without the network screens, its
// five-entry menu, its cheat phrases, its text table derived from the one
// source, and its text kit drawing nothing straight into video memory.
#include "edition_b/new_game.h"
#include "frontend/campaign.h"
#include "frontend/cheats.h"
#include "frontend/debrief.h"
#include "frontend/entry.h"
#include "frontend/front_end.h"
#include "frontend/front_end_edition.h"
#include "frontend/research.h"
#include "frontend/screens.h"
#include "frontend/text_table.h"
#include "frontend/widgets.h"
#include "host/dpmi.h"
#include "host/machine.h"
#include "library/input.h"
#include "library/screen.h"
#include "mission/item.h"
#include "mission/state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One row of the transition table: screen and result go into next_screen, while next and opening
// are what the returned ScreenStep must hold. For example {8, 4, 0, true} says that screen 8
// returning 4 leads to screen 0, the menu, with an opening animation.
struct StepCase {
    UBYTE screen, result;
    UBYTE next;
    bool opening;
};

// The table pins chosen transitions in full. The double loop after it walks each pair below
// kFrontScreens but looks just at network_game, so a changed mapping needs its own row here: the
// sweep would not notice a wrong next screen.
TEST(EditionBScreens, ResultsPassOnAndScreensWithoutHandlersLeadToTheMenu) {
    const StepCase cases[] = {
        {0, 1, 1, true},                       // CONFIGURE COMPANY
        {0, 5, 5, false},                      // RESTART GAME: no animation of its own
        {0, 6, 6, false},                      // QUIT TO DOS
        {0, 4, 0, false},                      // no handler for 4: the menu, and no network game
        {0, 12, 0, false},                     // nor for 12
        {1, 9, 0, true},                       // company setup: the menu whatever it returned
        {2, 9, 9, true},                       // world map: briefing
        {5, 0, 0, false},                      // a new campaign: the menu without an animation
        {7, 10, 10, false}, {7, 4, 0, true},   // team selection's 4 maps to nothing
        {8, 2, 2, true},                       // the debriefing's ACCEPT: the world map
        {8, 7, 7, true},                       // REPLAY
        {8, 4, 0, true},                       // a 4 is not the world map here
        {9, 7, 7, true},                       // briefing: team
        {11, 0, 0, true},                      // research
        {4, 7, 0, true},                       // screen 4 itself is the menu's
        {12, 10, 0, true},  {9, 200, 0, true}, // out of range
    };
    for (const StepCase& c : cases) {
        // The casts to int make the trace show numbers; a UBYTE streamed as it stands would print
        // as a character.
        SCOPED_TRACE(testing::Message() << int(c.screen) << " -> " << int(c.result));
        const ScreenStep step = next_screen(c.screen, c.result, 0);
        EXPECT_EQ(step.next, c.next);
        EXPECT_EQ(step.network_game, 0);
        EXPECT_EQ(step.opening, c.opening);
    }
    // No network flag is ever raised by a step.
    for (UBYTE s = 0; s < kFrontScreens; ++s)
        for (UBYTE r = 0; r < kFrontScreens; ++r)
            EXPECT_EQ(next_screen(s, r, 0).network_game, 0) << int(s) << " " << int(r);
}

// Rows count from 1 and 0 means no row, for the pointer as for the keys. The y values sit on the
// edges: 157 still belongs to row 1 and 158 to row 2, 293 still to row 5, and 294 is below the
// menu.
TEST(EditionBMenu, FiveRowsByPointerClickAndFunctionKey) {
    // y: highlighted row, the row a click chooses.
    const struct {
        SLONG y;
        UBYTE hovered, clicked;
    } rows[] = {
        {124, 0, 0}, {125, 1, 1}, {157, 1, 1}, {158, 2, 2}, {260, 5, 5},
        {293, 5, 5}, {294, 0, 0}, {327, 0, 0}, {328, 0, 0},
    };
    const FrontEndEdition& e = front_end_edition;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.y);
        EXPECT_EQ(menu_entry_at(r.y, false), r.hovered);
        // A click is resolved with the edition's own bottom limit, while the highlight comes from
        // menu_entry_at without one. Both must agree at each y tested, or a click could choose
        // another row than the one lit.
        EXPECT_EQ(menu_row_at(r.y, e.menu_click_bottom, false), r.clicked);
    }
    // F1..F5 choose the rows, F6 nothing; the rows lead to screens 1, 2, 3, 5, 6.
    const UBYTE screens[] = {SCREEN_CONFIGURE, SCREEN_WORLD_MAP, SCREEN_LOAD_SAVE, SCREEN_RESTART,
                             SCREEN_QUIT};
    // Fatal on purpose: the loop below indexes menu_rows by the row it gets back, which makes
    // sense only if five rows exist.
    ASSERT_EQ(e.menu_row_count, 5);
    for (UBYTE k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        // 0x3B is the scan code of F1 and the codes up to F6 follow it without a gap, so k = 4
        // gives 0x3F, F5, and row 5, stored in menu_rows[4].
        const UBYTE row = menu_row_for_key(UBYTE(0x3B + k));
        EXPECT_EQ(row, k < 5 ? k + 1 : 0);
        // F6 yields row 0, and row - 1 would then index before the start of the table.
        if (row != 0) {
            EXPECT_EQ(e.menu_rows[row - 1].screen, screens[k]);
        }
    }
    // The code just below F1 checks the lower end of the range, where subtracting 0x3B would go
    // negative.
    EXPECT_EQ(menu_row_for_key(0x3A), 0);
    EXPECT_STREQ(e.menu_animation, "data/moptout.dat");
    // MULTIPLAYER GAME (the fourth text) is never drawn.
    for (int k = 0; k < e.menu_row_count; ++k)
        EXPECT_NE(e.menu_rows[k].label, 4);
}

// Gives each test a fresh campaign drawn from seed 99, with all four cheat switches off when the
// previous test ends and no key or button held. The research tables are copied once before the
// first test and put back before each test, so one phrase's changes cannot leak into the next.
class EditionBCampaign : public ::testing::Test {
  protected:
    // The research records keep their prices across campaigns: the phrases'
    // changes to them are undone for the tests that follow.
    static void SetUpTestSuite() {
        // Taken before any test of this suite runs, so the copy holds the tables as the suite
        // found them, prices included.
        std::memcpy(weapons_before, weapon_research, sizeof weapon_research);
        std::memcpy(mods_before, mod_research, sizeof mod_research);
    }
    static void TearDownTestSuite() {
        // The last test's changes are still in the tables at this point, since SetUp restores them
        // at the start of a test and not at its end.
        std::memcpy(weapon_research, weapons_before, sizeof weapon_research);
        std::memcpy(mod_research, mods_before, sizeof mod_research);
    }
    // Static because the suite-level functions have no fixture object to keep the copies in;
    // inline lets them be defined here within the class.
    static inline WeaponResearch weapons_before[kWeaponResearchCount];
    static inline ModResearch mods_before[kModResearchCount];

    // The order matters: the research tables and rich_cheat are put right before new_game, which
    // keeps the prices it finds and reads the switch. This function is also called directly by the
    // phrase test to start over between cases.
    void SetUp() override {
        std::memcpy(weapon_research, weapons_before, sizeof weapon_research);
        std::memcpy(mod_research, mods_before, sizeof mod_research);
        clear_mission_state();
        mission_state.random_seed = 99;
        // With the switch left at 1, new_game would hand out 100000000 instead of 30000, and the
        // cash expectations below would fail.
        rich_cheat                = 0;
        new_game();
        std::memset(KeyOn, 0, sizeof KeyOn);
        LeftButton = 0;
    }
    void TearDown() override {
        // These switches are globals that outlive the fixture, so a phrase accepted in one test
        // would otherwise still be in force in another.
        rich_cheat = all_missions_cheat = fast_clock_cheat = debug_keys_cheat = 0;
        std::memset(KeyOn, 0, sizeof KeyOn);
    }
    // Writes a name as the front end would hold it. Clearing all 18 bytes first removes any longer
    // earlier name; a text of up to 17 characters keeps a terminating zero, while one of 18 would
    // fill the field without it.
    static void name(char (&field)[18], const char* text) {
        std::memset(field, 0, sizeof field);
        std::strncpy(field, text, sizeof field);
    }
};

// Runs all six phrases twice, once in each name field, with the other field left empty by the new
// campaign. This shows that check_cheat_codes looks at both names and gives the same modes for
// either.
TEST_F(EditionBCampaign, EachPhraseAsCompanyOrPlayerNameSwitchesItsModes) {
    struct Case {
        int phrase;
        UBYTE all_missions, fast_clock, debug_keys, rich;
        SLONG cash;
    };
    // phrase is the index into cheat_phrases, one less than the number in the trace. Indices 3 to
    // 5 raise the rich switch and the cash with it; 4 and 5 also open all missions.
    const Case cases[] = {
        {0, 1, 0, 0, 0, 30000},     {1, 0, 1, 0, 0, 30000},     {2, 0, 0, 1, 0, 30000},
        {3, 0, 0, 0, 1, 100000000}, {4, 1, 0, 0, 1, 100000000}, {5, 1, 0, 0, 1, 100000000},
    };
    for (const bool as_player : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "phrase " << c.phrase + 1 << " player " << as_player);
            // gtest calls SetUp once per test, not once per case. Without this call the 100000000
            // from index 5 would still be there when the second round begins at index 0 and
            // expects 30000.
            SetUp();
            // Set beforehand, every switch is cleared by the check first.
            rich_cheat = all_missions_cheat = fast_clock_cheat = debug_keys_cheat = 1;
            // The phrase is typed in lower case to prove that the comparison ignores case. The
            // cast to unsigned char is needed because tolower is undefined for negative values
            // other than EOF.
            std::string lower = cheat_phrases[c.phrase];
            for (char& ch : lower)
                ch = char(std::tolower(static_cast<unsigned char>(ch)));
            name(as_player ? players[0].player_name : players[0].company_name, lower.c_str());
            check_cheat_codes();
            EXPECT_EQ(all_missions_cheat, c.all_missions);
            EXPECT_EQ(fast_clock_cheat, c.fast_clock);
            EXPECT_EQ(debug_keys_cheat, c.debug_keys);
            EXPECT_EQ(rich_cheat, c.rich);
            // The unary plus hands gtest a promoted copy of the value instead of a reference to
            // the field inside the record, and makes byte-sized fields print as numbers.
            EXPECT_EQ(+players[0].cash, c.cash);
        }
}

TEST_F(EditionBCampaign, TheThirdPhraseIsItsOwnAndTheOthersAreSharedTexts) {
    // Five texts for six phrases: index 2 is skipped in the loop and k advances only for the
    // others, so cheat_phrases[3] is compared with shared[2], GOLDEN RAIN.
    const std::vector<std::string> shared = {"OPEN ALL DOORS", "CLOCKWORK HURRY", "GOLDEN RAIN",
                                             "FULL LABORATORY", "CRYO OVERDRIVE"};
    EXPECT_STRNE(cheat_phrases[2], "BUG HUNTER");
    int k = 0;
    for (int p = 0; p < kCheatPhrases; ++p) {
        const std::string phrase = cheat_phrases[p];
        EXPECT_GE(phrase.size(), 8u);
        // A phrase must fit into an 18-byte name field with its terminating zero; 15 characters
        // leave room to spare.
        EXPECT_LE(phrase.size(), 15u);
        if (p != 2) {
            EXPECT_EQ(phrase, shared[size_t(k++)]);
        }
    }
    // A name that only begins with a phrase switches nothing.
    name(players[0].company_name, "GOLDEN RAINS");
    // GOLDEN RAINS is one letter longer than a real phrase, so a comparison limited to the
    // phrase's length would accept it. The cash must stay at the starting 30000.
    check_cheat_codes();
    EXPECT_EQ(rich_cheat, 0);
    EXPECT_EQ(+players[0].cash, 30000);
}

TEST_F(EditionBCampaign, PhraseSixFillsAllEighteenSlotsAndKeepsTeamPositions) {
    // A new campaign gives agent 2 position 3 and agent 9 position 0. Swapping them makes the
    // positions differ from the defaults, so a phrase that rewrote them would be caught.
    players[0].agents[2].team_position = 0;
    players[0].agents[9].team_position = 3; // whatever they were
    UBYTE positions[kRosterSlots];
    for (int j = 0; j < kRosterSlots; ++j)
        positions[j] = players[0].agents[j].team_position;
    name(players[0].company_name, cheat_phrases[5]);
    check_cheat_codes();
    // The expected weapons in slot order. Each must also carry the full load for its kind from
    // max_ammo, for example 499 for kind 6 and 4 for kind 7.
    const UWORD kinds[kWeaponSlots] = {6, 6, 1, 12, 17, 17, 7, 7};
    for (int j = 0; j < kRosterSlots; ++j) {
        SCOPED_TRACE(j);
        const AgentSlot& a = players[0].agents[j];
        EXPECT_EQ(+a.health, kFullHealth);
        EXPECT_EQ(+a.mods, kFullMods);
        // Slots 8 to 17 start empty in a new campaign, so this line proves that the phrase also
        // fills them with named agents.
        EXPECT_NE(+a.name, kEmptyName);
        EXPECT_EQ(+a.team_position, positions[j]);
        for (int w = 0; w < kWeaponSlots; ++w) {
            EXPECT_EQ(+a.weapons[w].kind, kinds[w]);
            EXPECT_EQ(+a.weapons[w].ammo, max_ammo[kinds[w]]);
        }
    }
    for (const ModResearch& m : mod_research)
        EXPECT_EQ(+m.state, kResearchAvailable);
    for (int i = 0; i < kWeaponResearchCount; ++i) {
        const WeaponResearch& w = weapon_research[i];
        // Records without a weapon are skipped; no state, category or price is expected of them
        // here.
        if (w.kind == kNoWeaponRecord) continue;
        EXPECT_EQ(+w.state, kResearchAvailable) << i;
        EXPECT_EQ(+w.category, weapon_categories[i]) << i;
        // A weapon not yet researched keeps its price as a negative number. Making it available
        // must turn the sign, or the price would still read as unresearched.
        EXPECT_GE(+w.price, 0) << i;
    }
}

// The phrase itself is checked against player 0, and the restart then runs new_game with
// rich_cheat still set, which is what spreads the money to the other corporations.
TEST_F(EditionBCampaign, PhraseFourThenRestartMakesEveryCorporationRich) {
    name(players[0].company_name, cheat_phrases[3]);
    check_cheat_codes();
    // Calls the restart screen through the edition's table of run functions, as a menu choice
    // would reach it. It has to hand back the main menu; if not, the campaign checked below may
    // not be a new one.
    ASSERT_EQ(front_end_edition.runs[SCREEN_RESTART](), SCREEN_MAIN_MENU);
    for (int i = 0; i < kCorporations; ++i)
        EXPECT_EQ(+players[i].cash, 100000000) << i;
    for (const ModResearch& m : mod_research)
        EXPECT_EQ(+m.state, kResearchAvailable);
    for (const WeaponResearch& w : weapon_research)
        if (w.kind != kNoWeaponRecord) {
            EXPECT_EQ(+w.state, kResearchAvailable);
        }
    // The new campaign's names are empty: the next check clears the switch.
    check_cheat_codes();
    // The check clears the switches before it compares names, and an empty name matches no phrase,
    // so the riches last for one restart unless the phrase is entered again.
    EXPECT_EQ(rich_cheat, 0);
}

// Takes a byte copy of player 0, runs the three screen hooks and compares the whole record, so a
// change to any field would show, not just to a few named ones.
TEST_F(EditionBCampaign, TheScreensHandNothingToARecordEight) {
    // Company setup leaves the records as they are, team selection and the
    // world map exchange nothing.
    const PlayerRecord before = players[0];
    // Raised so that a hook which acts only in a network game would do so here; it is lowered
    // again afterwards because it is a global.
    network_game              = 1;
    front_end_edition.configure_left();
    front_end_edition.team_select_entered();
    front_end_edition.world_map_entered();
    network_game = 0;
    EXPECT_EQ(std::memcmp(&before, &players[0], sizeof before), 0);
    static_assert(kPlayerRecords == kCorporations, "no ninth record");
}

TEST_F(EditionBCampaign, TheDebriefingsAcceptGoesToTheWorldMap) {
    const struct {
        UBYTE key;
        UBYTE result;
    } cases[] = {{kScanEnter, SCREEN_WORLD_MAP}, {kScanEsc, SCREEN_MAIN_MENU}};
    for (const auto& c : cases) {
        // A new screen object for each key, so the result of the first case cannot pass for the
        // result of the second.
        DebriefScreen s;
        KeyOn[c.key] = 1;
        debrief_input(s);
        EXPECT_EQ(s.result, c.result);
    }
}

// ---- Texts -------------------------------------------------------------------

// The source id that edition B's id b shows.
int source_id(int b) {
    // Source ids 50 to 56 have no counterpart in edition B, so ids from 50 on move up by 7: 49
    // stays 49, 50 shows source 57, and the last id, 219, shows source 226.
    return b < 50 ? b : b + 7;
}

// Builds the expected text for each id and language from the source tables, then lets the own list
// override it. Ids 202 and 213 differ in all four languages, 215 in language 1 alone.
TEST(EditionBTexts, TwoHundredTwentyIdsAreTheSourcesMappedButThreeOfTheirOwn) {
    ASSERT_EQ(kEditionTextIds, 220);
    const struct {
        int id, language;
        const char* text;
    } own[] = {
        {202, 0, "PISTOL"},          {202, 1, "PISTOLET"},          {202, 2, "PISTOLA"},
        {202, 3, "PISTOLA"},         {213, 0, "ACCESS CARD"},       {213, 1, "CARTE D'ACCES"},
        {213, 2, "TESSERA ACCESSO"}, {213, 3, "TARJETA DE ACCESO"}, {215, 1, "\xFF"},
    };
    for (int b = 0; b < kEditionTextIds; ++b)
        for (int lang = 0; lang < kEditionTextLanguages; ++lang) {
            SCOPED_TRACE(testing::Message() << "id " << b << " language " << lang);
            // text_table keeps the languages of one id side by side, so id 60 in language 1 is
            // entry kTextLanguages * 67 + 1. Spanish follows the others in edition B's numbering
            // but has a table of its own, with one entry per id.
            const char* want = lang < kTextLanguages
                                   ? text_table[size_t(kTextLanguages * source_id(b) + lang)]
                                   : spanish_text_table[size_t(source_id(b))];
            for (const auto& o : own)
                if (o.id == b && o.language == lang) want = o.text;
            // Needed ahead of the comparison because EXPECT_STREQ treats two null pointers as
            // equal.
            ASSERT_NE(edition_text(b, lang), nullptr);
            EXPECT_STREQ(edition_text(b, lang), want);
        }
    // One past the last id and one before the first: both must give null instead of reading
    // outside the table.
    EXPECT_EQ(edition_text(kEditionTextIds, 0), nullptr);
    EXPECT_EQ(edition_text(-1, 0), nullptr);
}

// Checks the way opposite to source_id: code passes a source id, edition_text_id lowers it by 7
// from 57 on, and text_of fetches the text in the current language. The removed ids 50 to 56 and
// anything above 226 map to -1, which text_of turns into an empty string.
TEST(EditionBTexts, CodeNamesTextsBySourceIdsAndWeaponNamesFollowTheKindByte) {
    const struct {
        int source;
        int own; // -1: edition B has none
        const char* english;
    } cases[] = {
        {0, 0, "ALGERIA"},
        {49, 49, "ATLANTIC ACCELERATOR"},
        {50, -1, ""},
        {56, -1, ""},
        {66, 59, "MISSION COMPLETE"},
        {67, 60, "PRESS SPACE"},
        {85, 78, "MAIN MENU"},
        {124, 117, "EMPTY"},
        {147, 140, "LOGGING OUT"},
        {149, 142, "LOADING GAME"},
        {226, 219, "SHIELD2."},
        {227, -1, ""},
    };
    // text_of reads this global, so it is set before the English texts are compared and set back
    // to 0 at the end for other tests.
    language = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(edition_text_id(c.source), c.own);
        EXPECT_STREQ(text_of(c.source), c.english);
    }
    // Weapon names: 201 + the weapon record's kind byte (record 1 is the pistol's).
    for (int kind_byte = 0; kind_byte < 19; ++kind_byte)
        EXPECT_EQ(edition_text_id(kTextWeaponFirst + 1 + kind_byte), 201 + kind_byte);
    EXPECT_STREQ(text_of(kTextWeaponFirst + 2), "PISTOL");
    EXPECT_STREQ(text_of(kTextWeaponFirst + 13), "ACCESS CARD");
    language = 1;
    EXPECT_STREQ(text_of(kTextWeaponFirst + 15), "\xFF");
    language = 0;
}

// A front-end sprite table whose every glyph is a 4 x 6 block of ink.
class EditionBKit : public ::testing::Test {
  protected:
    // The buffers are cleared to 0 and the underline uses 9, so a byte of 15 can come from a glyph
    // alone and ink can count it.
    static constexpr UBYTE kInk = 15;
    void SetUp() override {
        host_reset();
        // One block serves two screens: the work screen at its start and the background 64000
        // bytes further on. Video memory is a separate allocation, so drawing into it can be told
        // apart from both.
        block = static_cast<UBYTE*>(arena_alloc(kWorkBlockSize));
        std::memset(block, 0, kWorkBlockSize);
        WScreen    = block;
        TileCache  = block + 64000;
        video      = static_cast<UBYTE*>(arena_alloc(64000));
        PScreen    = video;
        ScreenMode = kScreenMcga;
        std::memset(video, 0, 64000);
        data     = static_cast<UBYTE*>(arena_alloc(64));
        UBYTE* p = data;
        // Each of the six rows is encoded as a count of 4, four ink bytes and a 0 that ends the
        // row, 36 bytes in all, which fits the 64 allocated.
        for (int r = 0; r < 6; ++r) {
            *p++ = 4;
            for (int i = 0; i < 4; ++i)
                *p++ = kInk;
            *p++ = 0;
        }
        // Fonts lie 137 entries apart, so the table reaches to the end of the title font and any
        // glyph lookup finds the same block. The entries hold the address of data, which must
        // therefore stay allocated until TearDown.
        sprites.assign(kFontTitle + 137, Sprite{ptr_to_lin(data), 8, 12});
    }
    void TearDown() override {
        // The globals are cleared before the memory behind them is freed, so no later test can
        // draw through a stale pointer.
        WScreen = TileCache = PScreen = nullptr;
        arena_free(data);
        arena_free(video);
        arena_free(block);
    }
    // Two pointers into the vector, begin and end; they hold only as long as sprites is not
    // resized.
    SpriteTable table() const { return {sprites.data(), sprites.data() + sprites.size()}; }
    static int ink(const UBYTE* buffer) {
        int n = 0;
        for (int i = 0; i < 64000; ++i)
            n += buffer[i] == kInk;
        return n;
    }
    UBYTE* block = nullptr;
    UBYTE* video = nullptr;
    UBYTE* data  = nullptr;
    std::vector<Sprite> sprites;
};

// The text is a single byte 0xFF. In the last check the literal is split after that byte because B
// is a hex digit and would otherwise become part of the escape.
TEST_F(EditionBKit, TheFrenchSecondCardIsDrawnAndMeasuredAsNothingInEveryFont) {
    const char* text = edition_text(215, 1);
    ASSERT_STREQ(text, "\xFF");
    for (UWORD font = kFontSmallLit; font <= kFontTitle; font += 137) {
        SCOPED_TRACE(font);
        EXPECT_EQ(line_width(text, table(), font, kFrontSpacing), 0);
        EXPECT_EQ(word_width(text, table(), font, kFrontSpacing), 0);
        print_text(text, 100, 100, 16, font, table(), kFrontSpacing, 2, 9, kToWorkScreen);
        // The screen is not cleared between fonts: it has to stay blank through the whole loop, so
        // ink left by any font fails this and the later rounds.
        EXPECT_EQ(ink(WScreen), 0);
        EXPECT_EQ(std::count(WScreen, WScreen + 64000, 9), 0); // nor underlined
        // Beside other letters it takes no room.
        EXPECT_EQ(line_width("A\xFF"
                             "B",
                             table(), font, kFrontSpacing),
                  line_width("AB", table(), font, kFrontSpacing));
    }
}

TEST_F(EditionBKit, EveryTargetButTheWorkScreenIsTheBackground) {
    const struct {
        UBYTE target;
        bool work, background;
    } cases[] = {{kToWorkScreen, true, false},
                 {kToBackground, false, true},
                 {kToVideo, false, true},
                 {7, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.target));
        // Clears the work screen and the background together, 64000 bytes each, so that ink from
        // the previous target is not counted. Video memory is left uncleared, as no target may
        // ever have put ink there.
        std::memset(block, 0, 128000);
        print_text("A", 0, 0, 16, kFontMedium, table(), kFrontSpacing, 0, 0, c.target);
        EXPECT_EQ(ink(WScreen) > 0, c.work);
        EXPECT_EQ(ink(TileCache) > 0, c.background);
        EXPECT_EQ(ink(video), 0);
    }
}

} // namespace
