// Save-game tests of either edition: a work directory whose drive C holds
// the edition's save directory, a campaign started afresh, the slot files as
// bytes, and the cases whose rules both editions share. The save record and
// new_game() are each edition's own: include this after the edition's
// save-game and new-game headers.
#pragma once

#include "frontend/entry.h"
#include "frontend/save_game.h"
#include "mission/state.h"
#include "tests/support/temp_files.h"
#include "tests/support/work_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// A named change that makes a save's record damaged.
struct SaveDamage {
    const char* name;
    std::function<void(SaveGame&)> damage;
};

class SaveSlots : public ::testing::Test {
  protected:
    // `tag` names the work directory, `save_dir` the save directory in
    // c:/kalv.
    SaveSlots(const char* tag, const char* save_dir) : dir{tag}, save_dir_(save_dir) {}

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

    std::filesystem::path save_dir() const { return dir.drive_c() / "kalv" / save_dir_; }
    std::filesystem::path slot_file(int slot) const {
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

    // Puts the image in the slot and loads it: the load fails and the
    // campaign stays as `before`. What the load said.
    std::string refused_load(int slot, const void* image, size_t size,
                             const std::vector<uint8_t>& before) const {
        write_slot(slot, image, size);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(load_game(slot));
        std::string said = testing::internal::GetCapturedStdout();
        EXPECT_EQ(campaign(), before);
        return said;
    }
    // Each case damages a copy of the good save and puts it in the slot;
    // every one is refused as "`slot_name` is damaged: ...".
    void expect_damage_refused(int slot, const std::vector<uint8_t>& good,
                               const std::vector<SaveDamage>& cases, const std::string& slot_name,
                               const std::vector<uint8_t>& before) const {
        for (const SaveDamage& c : cases) {
            SCOPED_TRACE(c.name);
            SaveGame s;
            std::memcpy(&s, good.data(), sizeof s);
            c.damage(s);
            const std::string said = refused_load(slot, &s, sizeof s, before);
            EXPECT_EQ(said.rfind(slot_name + " is damaged: ", 0), 0u) << said;
        }
    }

    void expect_names_cut_to_nineteen_and_empty_in_the_language() {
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

    // A read-only slot file is not replaced and still loads; a save whose
    // file beside the slot cannot be written makes no slot file; neither
    // takes the fee. `said` gets what each of the two failed saves said.
    void expect_failed_saves_keep_the_old_file_and_the_cash(std::vector<std::string>& said) {
        namespace fs    = std::filesystem;
        players[0].cash = 100000;
        ASSERT_TRUE(save_game("OLD", 6));
        const std::vector<uint8_t> old = bytes(6);
        EXPECT_EQ(+players[0].cash, 90000);

        ASSERT_EQ(chmod(slot_file(6).c_str(), 0444), 0);
        said.push_back(failed_save("NEW", 6));
        EXPECT_EQ(bytes(6), old);
        EXPECT_EQ(+players[0].cash, 90000);
        EXPECT_FALSE(fs::exists(fs::path(slot_file(6)).replace_extension(".tmp")));
        players[0].cash = 5;
        EXPECT_TRUE(load_game(6));
        EXPECT_EQ(+players[0].cash, 90000);
        char name[kSaveNameBuffer];
        read_save_name(name, 6);
        EXPECT_STREQ(name, "OLD");

        fs::create_directories(fs::path(slot_file(7)).replace_extension(".tmp"));
        said.push_back(failed_save("NEW", 7));
        EXPECT_FALSE(fs::exists(slot_file(7)));
        EXPECT_EQ(+players[0].cash, 90000);
    }

    HostWorkDir dir;

  private:
    static std::string failed_save(const char* name, int slot) {
        testing::internal::CaptureStdout();
        EXPECT_FALSE(save_game(name, slot));
        return testing::internal::GetCapturedStdout();
    }

    const char* save_dir_;
};
