// Save games: the file's layout and round trip, the fee, the refusals of
// damaged files (the campaign stays as it was), and saves that fail without
// losing the old file or the cash.
#include "frontend/entry.h"
#include "frontend/save_game.h"
#include "mission/state.h"
#include "tests/support/temp_files.h"
#include "tests/support/work_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class SaveGames : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.enter());
        clear_mission_state();
        mission_state.random_seed = 4711;
        new_game();
        language = 0;
    }
    void TearDown() override {
        language = 0;
        dir.leave();
    }
    fs::path slot_file(int slot) const {
        char name[16];
        std::snprintf(name, sizeof name, "%02d.gam", slot);
        return dir.drive_c() / "kalv" / "save2" / name;
    }
    std::vector<uint8_t> bytes(int slot) const { return read_file_bytes(slot_file(slot)); }
    // The campaign as bytes, to tell that nothing changed.
    static std::vector<uint8_t> campaign() {
        static SaveGame s;
        capture_save_game(s, "");
        const auto* p = reinterpret_cast<const uint8_t*>(&s);
        return std::vector<uint8_t>(p, p + sizeof s);
    }

    HostWorkDir dir{"saves"};
};

TEST(SaveFee, IsATenthOfTheCashAndNothingWithoutCash) {
    const struct {
        SLONG cash, fee;
    } cases[] = {{250000, 25000}, {9, 0}, {10, 1}, {0, 0}, {-500, 0}, {INT_MAX, 214748364}};
    for (const auto& c : cases)
        EXPECT_EQ(save_fee(c.cash), c.fee) << c.cash;
}

TEST_F(SaveGames, ASaveMakesItsDirectoryAndLoadsBackWhole) {
    players[0].cash                = 250000;
    players[0].briefing_bought[9]  = 2;
    regions[5].owner               = 3;
    weapon_research[4].state       = 2400;
    research_project_stash.funding = 7;
    team_slots[2]                  = 11;
    ASSERT_FALSE(fs::exists(slot_file(3).parent_path()));
    ASSERT_TRUE(save_game("ALPHA", 3));
    EXPECT_EQ(players[0].cash, 225000);
    const std::vector<uint8_t> file = bytes(3);
    ASSERT_EQ(file.size(), 48843u);
    EXPECT_EQ(std::memcmp(file.data(), "ALPHA\0\0\0", 8), 0);
    EXPECT_FALSE(fs::exists(slot_file(3).replace_extension(".tmp")));
    const std::vector<uint8_t> saved = campaign();

    new_game();
    players[0].cash = 1;
    ASSERT_TRUE(load_game(3));
    EXPECT_EQ(campaign(), saved);
    EXPECT_EQ(players[0].cash, 225000);
    EXPECT_EQ(regions[5].owner, 3);
    EXPECT_EQ(team_slots[2], 11);
}

TEST_F(SaveGames, NamesReadBackCutToNineteenAndEmptyInTheLanguage) {
    ASSERT_TRUE(save_game("ABCDEFGHIJKLMNOPQRST", 1));
    ASSERT_TRUE(save_game("", 2));
    char name[kSaveNameBuffer];
    read_save_name(name, 1);
    EXPECT_STREQ(name, "ABCDEFGHIJKLMNOPQRS");
    const char* empty[] = {"EMPTY", "VIDE", "VUOTO"};
    for (UBYTE lang = 0; lang < 3; ++lang) {
        language = lang;
        read_save_name(name, 2);
        EXPECT_STREQ(name, empty[lang]);
        read_save_name(name, 7); // no file
        EXPECT_STREQ(name, empty[lang]);
    }
}

TEST_F(SaveGames, DamagedFilesAreRefusedAndTheCampaignStays) {
    ASSERT_TRUE(save_game("GOOD", 4));
    const std::vector<uint8_t> good = bytes(4);
    using Damage                    = std::function<void(SaveGame&)>;
    const struct {
        const char* name;
        Damage damage;
    } cases[] = {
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
             s.research_project.type  = 1;
             s.research_project.index = 18;
         }},
        {"funding", [](SaveGame& s) { s.research_project_stash.funding = 10; }},
    };
    new_game();
    const std::vector<uint8_t> before = campaign();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SaveGame s;
        std::memcpy(&s, good.data(), sizeof s);
        c.damage(s);
        write_file(slot_file(4), std::string(reinterpret_cast<const char*>(&s), sizeof s));
        testing::internal::CaptureStdout();
        EXPECT_FALSE(load_game(4));
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_EQ(said.rfind("c:/kalv/save2/04.gam is damaged: ", 0), 0u) << said;
        EXPECT_EQ(campaign(), before);
    }
    for (const size_t size : {size_t(0), size_t(48842), size_t(48844)}) {
        std::vector<uint8_t> cut = good;
        cut.resize(size);
        write_file(slot_file(4), std::string(cut.begin(), cut.end()));
        testing::internal::CaptureStdout();
        EXPECT_FALSE(load_game(4)) << size;
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(campaign(), before);
    }
    EXPECT_FALSE(load_game(5)); // no file
    EXPECT_EQ(campaign(), before);
}

TEST_F(SaveGames, AFailedSaveKeepsTheOldFileAndTheCash) {
    players[0].cash = 100000;
    ASSERT_TRUE(save_game("OLD", 6));
    const std::vector<uint8_t> old = bytes(6);
    EXPECT_EQ(players[0].cash, 90000);

    // A read-only slot file is not replaced, and read-only saves still load.
    ASSERT_EQ(chmod(slot_file(6).c_str(), 0444), 0);
    EXPECT_FALSE(save_game("NEW", 6));
    EXPECT_EQ(bytes(6), old);
    EXPECT_EQ(players[0].cash, 90000);
    EXPECT_FALSE(fs::exists(fs::path(slot_file(6)).replace_extension(".tmp")));
    players[0].cash = 5;
    EXPECT_TRUE(load_game(6));
    EXPECT_EQ(players[0].cash, 90000);
    char name[kSaveNameBuffer];
    read_save_name(name, 6);
    EXPECT_STREQ(name, "OLD");

    // The file beside the slot cannot be written: nothing changes.
    fs::create_directories(fs::path(slot_file(7)).replace_extension(".tmp"));
    EXPECT_FALSE(save_game("NEW", 7));
    EXPECT_FALSE(fs::exists(slot_file(7)));
    EXPECT_EQ(players[0].cash, 90000);
}

} // namespace
