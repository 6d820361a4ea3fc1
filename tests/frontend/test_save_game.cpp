// Save games: the file's layout and round trip, the fee, the refusals of
// damaged files (the campaign stays as it was), and saves that fail without
// losing the old file or the cash.
#include "edition_a/save_game.h"
#include "frontend/save_game.h"
#include "tests/support/save_slots.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The fixture adds only the two names handed to SaveSlots. The refusal messages expected below
// spell out the save2 directory, so they must change together with the second argument.
class SaveGames : public SaveSlots {
  protected:
    SaveGames() : SaveSlots("saves", "save2") {}
};

TEST(SaveFee, IsATenthOfTheCashAndNothingWithoutCash) {
    // The division drops the remainder: 9 / 10 gives 0 and 2147483647 / 10 gives 214748364. The
    // INT_MAX row would also catch a fee that multiplies before dividing and overflows, and a debt
    // of 500 must cost 0, not earn 50.
    const struct {
        SLONG cash, fee;
    } cases[] = {{250000, 25000}, {9, 0}, {10, 1}, {0, 0}, {-500, 0}, {INT_MAX, 214748364}};
    for (const auto& c : cases)
        EXPECT_EQ(save_fee(c.cash), c.fee) << c.cash;
}

TEST_F(SaveGames, ASaveMakesItsDirectoryAndLoadsBackWhole) {
    // The values are spread over players, regions, research, a stash and the team slots, so a part
    // left out of the file shows up in the comparison after loading.
    players[0].cash                = 250000;
    players[0].briefing_bought[9]  = 2;
    regions[5].owner               = 3;
    weapon_research[4].state       = 2400;
    research_project_stash.funding = 7;
    team_slots[2]                  = 11;
    // Without this check, a directory left by an earlier run would hide a save that fails to make
    // its own.
    ASSERT_FALSE(fs::exists(slot_file(3).parent_path()));
    ASSERT_TRUE(save_game("ALPHA", 3));
    EXPECT_EQ(players[0].cash, 225000);
    const std::vector<uint8_t> file = bytes(3);
    ASSERT_EQ(file.size(), 48843u);
    // Eight bytes are compared so that the zeros after the five letters count too.
    EXPECT_EQ(std::memcmp(file.data(), "ALPHA\0\0\0", 8), 0);
    EXPECT_FALSE(fs::exists(slot_file(3).replace_extension(".tmp")));
    // Taken after the save, so it holds the cash with the fee gone. The file has to agree: loading
    // must give 225000, not 250000.
    const std::vector<uint8_t> saved = campaign();

    // Wipes what was set above, so a load that returns true without restoring anything fails.
    new_game();
    players[0].cash = 1;
    ASSERT_TRUE(load_game(3));
    EXPECT_EQ(campaign(), saved);
    EXPECT_EQ(players[0].cash, 225000);
    EXPECT_EQ(regions[5].owner, 3);
    EXPECT_EQ(team_slots[2], 11);
}

TEST_F(SaveGames, NamesReadBackCutToNineteenAndEmptyInTheLanguage) {
    expect_names_cut_to_nineteen_and_empty_in_the_language();
}

TEST_F(SaveGames, DamagedFilesAreRefusedAndTheCampaignStays) {
    ASSERT_TRUE(save_game("GOOD", 4));
    const std::vector<uint8_t> good     = bytes(4);
    // Each entry spoils one thing in an otherwise good save. Some sit right at the limit: a weapon
    // state of 2400 loads back in the test above, while 2401 is refused here.
    const std::vector<SaveDamage> cases = {
        {"stash state", [](SaveGame& s) { s.stash_state = 3; }},
        {"colour", [](SaveGame& s) { s.players[2].colour = 8; }},
        {"logo", [](SaveGame& s) { s.players[8].logo = 40; }},
        {"company name", [](SaveGame& s) { std::memset(s.players[0].company_name, 'A', 18); }},
        {"agent name", [](SaveGame& s) { s.players[0].agents[3].name = 69; }},
        {"team position", [](SaveGame& s) { s.players[1].agents[0].team_position = 5; }},
        {"weapon kind", [](SaveGame& s) { s.players[0].agents[0].weapons[7].kind = 20; }},
        {"team slot", [](SaveGame& s) { s.team_slots[0] = 18; }},
        {"region owner", [](SaveGame& s) { s.regions[49].owner = 8; }},
        {"unrest", [](SaveGame& s) { s.regions[0].unrest = 256; }},
        {"tax", [](SaveGame& s) { s.regions[1].tax = 101; }},
        {"weapon state", [](SaveGame& s) { s.weapon_research[0].state = 2401; }},
        {"unlocks", [](SaveGame& s) { s.weapon_research_stash[3].unlocks = 20; }},
        {"category", [](SaveGame& s) { s.weapon_research[3].category = 5; }},
        {"description", [](SaveGame& s) { s.mod_research[0].description = 18; }},
        {"project status", [](SaveGame& s) { s.research_project.status = 4; }},
        {"project index",
         [](SaveGame& s) {
             // Type and index are set as a pair, so the outcome does not hang on the type the
             // campaign happened to have.
             s.research_project.type  = 1;
             s.research_project.index = 18;
         }},
        {"funding", [](SaveGame& s) { s.research_project_stash.funding = 10; }},
    };
    new_game();
    const std::vector<uint8_t> before = campaign();
    expect_damage_refused(4, good, cases, "c:/kalv/save2/04.gam", before);
    // An empty file, one byte short and one byte long. Growing the copy appends a zero and leaves
    // the good bytes alone, so only the length can cause that refusal.
    for (const size_t size : {size_t(0), size_t(48842), size_t(48844)}) {
        SCOPED_TRACE(size);
        std::vector<uint8_t> cut = good;
        cut.resize(size);
        refused_load(4, cut.data(), cut.size(), before);
    }
    testing::internal::CaptureStdout();
    EXPECT_FALSE(load_game(5)); // no file
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Not loaded: c:/kalv/save2/05.gam does not exist\n");
    EXPECT_EQ(save_failure, "Not loaded: c:/kalv/save2/05.gam does not exist");
    EXPECT_EQ(campaign(), before);
    // The slot still holds the last refused bytes, and save_failure still holds the text from slot
    // 5, so the empty string below proves that a good load clears it.
    write_slot(4, good.data(), good.size());
    ASSERT_TRUE(load_game(4)); // a load that works leaves no failure to show
    EXPECT_EQ(save_failure, "");
}

TEST_F(SaveGames, WhatStandsInASlotsPlaceIsNamedAndNothingWaitsForIt) {
    struct Case {
        const char* what;
        void (*make)(const fs::path&);
        const char* said;
    };
    // The link's target is its own file name, so following it never ends. Opening a FIFO for
    // reading normally blocks until a writer comes, so code that simply opened it would hang the
    // test.
    const Case cases[] = {
        {"a directory", [](const fs::path& p) { fs::create_directories(p); },
         "is a directory, not a saved game"},
        {"a link loop", [](const fs::path& p) { fs::create_symlink(p.filename(), p); },
         "cannot be reached (a loop of links or a directory closed to reading)"},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0666), 0); },
         "is not a file (a device or a pipe)"},
    };
    // Making a link or a FIFO does not create the parent directory, so it must be there first.
    fs::create_directories(save_dir());
    const std::vector<uint8_t> before = campaign();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous case's obstacle, since a link or FIFO cannot be made where something
        // already stands. It removes a link itself, not its target.
        fs::remove_all(slot_file(2));
        c.make(slot_file(2));
        char name[kSaveNameBuffer] = "x";
        read_save_name(name, 2); // the load/save screen lists the slots first
        testing::internal::CaptureStdout();
        EXPECT_FALSE(load_game(2));
        const std::string said = std::string("Not loaded: c:/kalv/save2/02.gam ") + c.said;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), said + "\n");
        EXPECT_EQ(save_failure, said);
        EXPECT_EQ(campaign(), before);
    }
}

TEST_F(SaveGames, AFailedSaveKeepsTheOldFileAndTheCash) {
    std::vector<std::string> said;
    expect_failed_saves_keep_the_old_file_and_the_cash(said);
}

} // namespace
