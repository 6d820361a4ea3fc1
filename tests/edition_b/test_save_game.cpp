// Edition B's save games: the fee, the file's layout and byte-exact round
// trip, the refusal of damaged, cut, long and edition-A files, and saves
// that fail (read-only slot, missing directory, unwritable file) without
// losing the old file or the cash.
#include "edition_b/new_game.h"
#include "edition_b/save_game.h"
#include "tests/support/save_slots.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Points the shared slot fixture at edition B's own directory, named save, which the expected
// messages show as c:/kalv/save.
class EditionBSaves : public SaveSlots {
  protected:
    EditionBSaves() : SaveSlots("saves_b", "save") {}
    void SetUp() override {
        // A fatal assertion in the base SetUp leaves just that function. The wrapper makes this
        // one stop as well, before it creates a directory in a place that was not set up.
        ASSERT_NO_FATAL_FAILURE(SaveSlots::SetUp());
        // save_game does not create the directory itself, so each save here would fail without it.
        fs::create_directories(save_dir()); // the launcher makes it
    }
};

// The fee is cash / 10 rounded down once cash exceeds 30000: 30001 costs 3000, while 30000 and
// negative cash cost nothing. The extremes make sure that no step overflows; 429496730 times 10
// would no longer fit in 32 bits.
TEST(EditionBSaveFee, IsATenthAboveThirtyThousandForEveryCash) {
    const struct {
        SLONG cash, fee;
    } cases[] = {{30000, 0},   {30001, 3000},        {100000000, 10000000}, {-1, 0},
                 {INT_MIN, 0}, {INT_MAX, 214748364}, {429496730, 42949673}};
    for (const auto& c : cases)
        EXPECT_EQ(save_fee(c.cash), c.fee) << c.cash;
}

TEST_F(EditionBSaves, ASaveIsTheCampaignByteForByteAndLoadsBackWhole) {
    // The fee on this sum is 10000000, which leaves 90000000. The marks that follow touch each
    // part of the campaign, spare and reserved bytes too, so a save that skipped such bytes would
    // fail.
    players[0].cash = 100000000;
    std::memset(players[3].reserved53, 0xA5, sizeof players[3].reserved53);
    std::memset(players[7].reserved_end, 0x5A, sizeof players[7].reserved_end);
    players[2].computer_active  = 1;
    regions[5].owner            = 3;
    regions[6].spare            = 0x77;
    weapon_research[4].spare    = 0x1234;
    mod_research[17].graph[239] = -5;
    research_project.graph[0]   = 99;
    team_slots[2]               = 11;
    ASSERT_TRUE(save_game("ALPHA", 3));
    EXPECT_EQ(+players[0].cash, 90000000);
    // Taken after the save, because the fee has already been deducted and the file holds the
    // reduced cash.
    const std::vector<uint8_t> saved = campaign();
    const std::vector<uint8_t> file  = bytes(3);
    ASSERT_EQ(file.size(), 28247u);
    // The first 20 bytes of the file are the save's name, so the comparison with the campaign
    // starts behind them.
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 20, file.end()),
              std::vector<uint8_t>(saved.begin() + 20, saved.end()));
    EXPECT_EQ(std::memcmp(file.data(), "ALPHA\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 20), 0);
    SLONG cash = 0;
    std::memcpy(&cash, file.data() + 20, 4);
    EXPECT_EQ(cash, 90000000); // the file holds the reduced cash
    // The regions follow the name and eight player records, 20 + 8 * 1047 = 8396. A region takes
    // 10 bytes with its owner at byte 2. The four team slots are the last bytes, from 28243.
    EXPECT_EQ(file[8396 + 5 * 10 + 2], 3);
    EXPECT_EQ(file[28243 + 2], 11);
    // A finished save must not leave a temporary file beside the slot.
    EXPECT_FALSE(fs::exists(fs::path(slot_file(3)).replace_extension(".tmp")));

    mission_state.random_seed = 1;
    new_game();
    // The fill makes the live records differ from the saved ones in nearly every byte, so a field
    // that load_game failed to restore would show.
    std::memset(players, 0x33, sizeof players);
    ASSERT_TRUE(load_game(3));
    EXPECT_EQ(campaign(), saved);
}

TEST_F(EditionBSaves, ANewCampaignSavesWithoutAFee) {
    ASSERT_TRUE(save_game("NEW", 2));
    // Exactly 30000 is not above the limit, so both the campaign and the file keep the full sum.
    EXPECT_EQ(+players[0].cash, 30000);
    SLONG cash = 0;
    std::memcpy(&cash, bytes(2).data() + 20, 4);
    EXPECT_EQ(cash, 30000);
}

TEST_F(EditionBSaves, NamesReadBackCutToNineteenAndEmptyInTheLanguage) {
    expect_names_cut_to_nineteen_and_empty_in_the_language();
}

TEST_F(EditionBSaves, DamagedCutLongAndEditionAFilesAreRefusedAndTheCampaignStays) {
    ASSERT_TRUE(save_game("GOOD", 4));
    const std::vector<uint8_t> good     = bytes(4);
    // Each entry spoils one thing in a good save, mostly by a value just past its range: team
    // position 5 when 4 is the last, team slot 18 for 18 agents, state 2401 above 2400. The name
    // filled with 18 letters has no terminating zero.
    const std::vector<SaveDamage> cases = {
        {"colour", [](SaveGame& s) { s.players[2].colour = 8; }},
        {"logo", [](SaveGame& s) { s.players[7].logo = 40; }},
        {"player name", [](SaveGame& s) { std::memset(s.players[0].player_name, 'A', 18); }},
        {"agent name", [](SaveGame& s) { s.players[0].agents[3].name = 69; }},
        {"team position", [](SaveGame& s) { s.players[1].agents[0].team_position = 5; }},
        {"weapon kind", [](SaveGame& s) { s.players[0].agents[0].weapons[7].kind = 20; }},
        {"team slot", [](SaveGame& s) { s.team_slots[3] = 18; }},
        {"region owner", [](SaveGame& s) { s.regions[49].owner = 8; }},
        {"weapon state", [](SaveGame& s) { s.weapon_research[0].state = 2401; }},
        {"unlocks", [](SaveGame& s) { s.weapon_research[3].unlocks = 20; }},
        {"mod state", [](SaveGame& s) { s.mod_research[5].state = -2; }},
        {"project index",
         [](SaveGame& s) {
             // The type is set together with the index because an index is judged against the
             // table its type selects.
             s.research_project.type  = 2;
             s.research_project.index = 20;
         }},
    };
    mission_state.random_seed = 99;
    // A different campaign is made current, so a refused load that had already copied part of the
    // file would show as a change from before.
    new_game();
    const std::vector<uint8_t> before = campaign();
    expect_damage_refused(4, good, cases, "c:/kalv/save/04.gam", before);
    // Cut, one byte long, and edition A's length.
    for (const size_t size : {size_t(0), size_t(20), size_t(28246), size_t(28248), size_t(48843)}) {
        SCOPED_TRACE(size);
        std::vector<uint8_t> cut = good;
        // Shorter sizes cut the good file; longer ones pad it with zeros, so the length itself is
        // what gets refused.
        cut.resize(size);
        const std::string said = refused_load(4, cut.data(), cut.size(), before);
        // The message depends on the side: 28246 gives "28246 bytes, not 28247", while 28248 and
        // 48843 both give "longer than 28247 bytes".
        const std::string why =
            size > 28247 ? "longer than 28247 bytes" : std::to_string(size) + " bytes, not 28247";
        EXPECT_NE(said.find("is damaged: " + why), std::string::npos) << said;
    }
    EXPECT_FALSE(load_game(5)); // no file
    EXPECT_EQ(campaign(), before);
    // Edition A's directory is never looked at.
    fs::create_directories(dir.drive_c() / "kalv" / "save2");
    // The file put there is a good edition B save, so the load could succeed if that directory
    // were searched.
    write_file(dir.drive_c() / "kalv" / "save2" / "05.gam", std::string(good.begin(), good.end()));
    EXPECT_FALSE(load_game(5));
}

TEST_F(EditionBSaves, AFailedSaveSaysWhyAndKeepsTheOldFileAndTheCash) {
    std::vector<std::string> said;
    expect_failed_saves_keep_the_old_file_and_the_cash(said);
    // Must hold before the texts are checked, since the loop would pass without testing anything
    // if no message had been collected.
    ASSERT_EQ(said.size(), 2u);
    for (const std::string& s : said)
        EXPECT_NE(s.find("Not saved: "), std::string::npos) << s;
}

TEST_F(EditionBSaves, AMissingSaveDirectoryIsAFailureAndIsNotMade) {
    fs::remove_all(save_dir());
    // This cash would owe a fee of 10000, so finding it unchanged afterwards proves that a failed
    // save charges nothing.
    players[0].cash = 100000;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(save_game("LOST", 0));
    // What is missing is named, not the file that could not be made in it;
    // the load/save screen shows the same words.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Not saved: c:/kalv/save does not exist\n");
    // The stored text is the printed one without its line end.
    EXPECT_EQ(save_failure, "Not saved: c:/kalv/save does not exist");
    EXPECT_EQ(+players[0].cash, 100000);
    EXPECT_FALSE(fs::exists(save_dir()));
}

} // namespace
