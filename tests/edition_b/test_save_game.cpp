// Edition B's save games: the fee, the file's layout and byte-exact round
// trip, the refusal of damaged, cut, long and edition-A files, and saves
// that fail (read-only slot, missing directory, unwritable file) without
// losing the old file or the cash.
#include "edition_b/new_game.h"
#include "edition_b/save_game.h"
#include "frontend/entry.h"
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

class EditionBSaves : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.enter());
        fs::create_directories(save_dir()); // the launcher makes it
        clear_mission_state();
        mission_state.random_seed = 4711;
        new_game();
        language = 0;
    }
    void TearDown() override {
        language = 0;
        dir.leave();
    }
    fs::path save_dir() const { return dir.drive_c() / "kalv" / "save"; }
    fs::path slot_file(int slot) const {
        char name[16];
        std::snprintf(name, sizeof name, "%02d.gam", slot);
        return save_dir() / name;
    }
    std::vector<uint8_t> bytes(int slot) const { return read_file_bytes(slot_file(slot)); }
    void write_slot(int slot, const void* data, size_t size) const {
        write_file(slot_file(slot), std::string(static_cast<const char*>(data), size));
    }
    // The campaign as bytes, to tell that nothing changed.
    static std::vector<uint8_t> campaign() {
        static SaveGame s;
        capture_save_game(s, "");
        const auto* p = reinterpret_cast<const uint8_t*>(&s);
        return std::vector<uint8_t>(p, p + sizeof s);
    }

    HostWorkDir dir{"saves_b"};
};

TEST(EditionBSaveFee, IsATenthAboveThirtyThousandForEveryCash) {
    const struct {
        SLONG cash, fee;
    } cases[] = {{30000, 0},   {30001, 3000},        {100000000, 10000000}, {-1, 0},
                 {INT_MIN, 0}, {INT_MAX, 214748364}, {429496730, 42949673}};
    for (const auto& c : cases)
        EXPECT_EQ(save_fee(c.cash), c.fee) << c.cash;
}

TEST_F(EditionBSaves, ASaveIsTheCampaignByteForByteAndLoadsBackWhole) {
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
    const std::vector<uint8_t> saved = campaign();
    const std::vector<uint8_t> file  = bytes(3);
    ASSERT_EQ(file.size(), 28247u);
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 20, file.end()),
              std::vector<uint8_t>(saved.begin() + 20, saved.end()));
    EXPECT_EQ(std::memcmp(file.data(), "ALPHA\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 20), 0);
    SLONG cash = 0;
    std::memcpy(&cash, file.data() + 20, 4);
    EXPECT_EQ(cash, 90000000); // the file holds the reduced cash
    EXPECT_EQ(file[8396 + 5 * 10 + 2], 3);
    EXPECT_EQ(file[28243 + 2], 11);
    EXPECT_FALSE(fs::exists(fs::path(slot_file(3)).replace_extension(".tmp")));

    mission_state.random_seed = 1;
    new_game();
    std::memset(players, 0x33, sizeof players);
    ASSERT_TRUE(load_game(3));
    EXPECT_EQ(campaign(), saved);
}

TEST_F(EditionBSaves, ANewCampaignSavesWithoutAFee) {
    ASSERT_TRUE(save_game("NEW", 2));
    EXPECT_EQ(+players[0].cash, 30000);
    SLONG cash = 0;
    std::memcpy(&cash, bytes(2).data() + 20, 4);
    EXPECT_EQ(cash, 30000);
}

TEST_F(EditionBSaves, NamesReadBackCutToNineteenAndEmptyInTheLanguage) {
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

TEST_F(EditionBSaves, DamagedCutLongAndEditionAFilesAreRefusedAndTheCampaignStays) {
    ASSERT_TRUE(save_game("GOOD", 4));
    const std::vector<uint8_t> good = bytes(4);
    using Damage                    = std::function<void(SaveGame&)>;
    const struct {
        const char* name;
        Damage damage;
    } cases[] = {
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
             s.research_project.type  = 2;
             s.research_project.index = 20;
         }},
    };
    mission_state.random_seed = 99;
    new_game();
    const std::vector<uint8_t> before = campaign();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SaveGame s;
        std::memcpy(&s, good.data(), sizeof s);
        c.damage(s);
        write_slot(4, &s, sizeof s);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(load_game(4));
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_EQ(said.rfind("c:/kalv/save/04.gam is damaged: ", 0), 0u) << said;
        EXPECT_EQ(campaign(), before);
    }
    // Cut, one byte long, and edition A's length.
    for (const size_t size : {size_t(0), size_t(20), size_t(28246), size_t(28248), size_t(48843)}) {
        SCOPED_TRACE(size);
        std::vector<uint8_t> cut = good;
        cut.resize(size);
        write_slot(4, cut.data(), cut.size());
        testing::internal::CaptureStdout();
        EXPECT_FALSE(load_game(4));
        const std::string said = testing::internal::GetCapturedStdout();
        const std::string why =
            size > 28247 ? "longer than 28247 bytes" : std::to_string(size) + " bytes, not 28247";
        EXPECT_NE(said.find("is damaged: " + why), std::string::npos) << said;
        EXPECT_EQ(campaign(), before);
    }
    EXPECT_FALSE(load_game(5)); // no file
    EXPECT_EQ(campaign(), before);
    // Edition A's directory is never looked at.
    fs::create_directories(dir.drive_c() / "kalv" / "save2");
    write_file(dir.drive_c() / "kalv" / "save2" / "05.gam", std::string(good.begin(), good.end()));
    EXPECT_FALSE(load_game(5));
}

TEST_F(EditionBSaves, AFailedSaveSaysWhyAndKeepsTheOldFileAndTheCash) {
    players[0].cash = 100000;
    ASSERT_TRUE(save_game("OLD", 6));
    const std::vector<uint8_t> old = bytes(6);
    EXPECT_EQ(+players[0].cash, 90000);

    // A read-only slot is not replaced, and a read-only save still loads.
    ASSERT_EQ(chmod(slot_file(6).c_str(), 0444), 0);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(save_game("NEW", 6));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Not saved: "), std::string::npos);
    EXPECT_EQ(bytes(6), old);
    EXPECT_EQ(+players[0].cash, 90000);
    EXPECT_FALSE(fs::exists(fs::path(slot_file(6)).replace_extension(".tmp")));
    players[0].cash = 5;
    EXPECT_TRUE(load_game(6));
    EXPECT_EQ(+players[0].cash, 90000);
    char name[kSaveNameBuffer];
    read_save_name(name, 6);
    EXPECT_STREQ(name, "OLD");

    // The file beside the slot cannot be written.
    fs::create_directories(fs::path(slot_file(7)).replace_extension(".tmp"));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(save_game("NEW", 7));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Not saved: "), std::string::npos);
    EXPECT_FALSE(fs::exists(slot_file(7)));
    EXPECT_EQ(+players[0].cash, 90000);
}

TEST_F(EditionBSaves, AMissingSaveDirectoryIsAFailureAndIsNotMade) {
    fs::remove_all(save_dir());
    players[0].cash = 100000;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(save_game("LOST", 0));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Not saved: "), std::string::npos);
    EXPECT_EQ(+players[0].cash, 100000);
    EXPECT_FALSE(fs::exists(save_dir()));
}

} // namespace
