// Save games across two runs of `main` on one drive C, each run headless as
// a process of its own: the first saves the new campaign into slot 3 under a
// typed name, the second loads slot 3 and saves it into slot 4. The files
// differ only in their names and the second fee.
#include "frontend/save_game.h"
#include "tests/support/world_run.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Key presses of a script from `t` on, each held ten ticks, twenty apart.
std::string keys(int& t, std::initializer_list<const char*> codes) {
    std::string s;
    for (const char* c : codes) {
        s += std::to_string(t) + " key " + c + " down\n" + std::to_string(t + 10) + " key " + c +
             " up\n";
        t += 20;
    }
    return s;
}

std::string click(int t, int x, int y) {
    return std::to_string(t) + " mouse " + std::to_string(x) + " " + std::to_string(y) + "\n" +
           std::to_string(t + 5) + " button left down\n" + std::to_string(t + 10) +
           " button left up\n";
}

// The load/save screen from the menu (F3) at `t`: slot `slot` chosen, its
// name cleared (Ctrl+Delete) and typed anew when `typed` is given, then
// `button` (LOAD at x 96 or SAVE at x 198) clicked. The menu is back after.
std::string load_save(int& t, int slot, std::initializer_list<const char*> typed, int button) {
    std::string s = keys(t, {"3d"});
    t += 150; // the screen's opening animation
    s += click(t, 300, 111 + 24 * slot);
    t += 30;
    if (typed.size() != 0) {
        s += std::to_string(t) + " key 1d down\n";
        t += 5;
        s += keys(t, {"53"});
        s += std::to_string(t) + " key 1d up\n";
        t += 10;
        s += keys(t, typed);
    }
    s += click(t, button, 359);
    t += 200; // its closing and the menu's animations
    return s;
}

SaveGame read_save(const fs::path& file) {
    SaveGame g{};
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes.size(), sizeof g) << file;
    if (bytes.size() == sizeof g) std::memcpy(&g, bytes.data(), sizeof g);
    return g;
}

TEST(SaveRun, ASaveOfOneRunLoadsInTheNextAndSavesAlike) {
    WorldCopy world{"saves"};
    ASSERT_EQ(world.make(), "");
    const fs::path dir  = world.drive_c() / "kalv/save2";
    constexpr int kLoad = 96, kSave = 198;

    // What drive C holds in its save directory before (the world copy may lay saves there).
    auto listing = [&] {
        std::set<std::string> names;
        if (fs::exists(dir))
            for (const auto& e : fs::directory_iterator(dir))
                names.insert(e.path().filename().string());
        return names;
    };
    std::set<std::string> expected = listing();
    expected.insert("03.gam");

    int t             = 100;
    std::string first = keys(t, {"39"}); // the title
    t                 = 300;
    first += load_save(t, 3, {"1e", "26", "19", "23", "1e"}, kSave); // "alpha"
    first += keys(t, {"40"});                                        // F6: quit
    const ProgramRun one = run_world_program(world, "main", {"/s"}, first);
    ASSERT_EQ(one.exit_code, 0) << one.out;
    ASSERT_TRUE(fs::exists(dir / "03.gam"));
    EXPECT_EQ(listing(), expected) << "no temporary file stays";
    const SaveGame three = read_save(dir / "03.gam");
    EXPECT_STREQ(std::string(three.name, kSaveNameLength).c_str(), "ALPHA");

    t                  = 100;
    std::string second = keys(t, {"39"});
    t                  = 300;
    second += load_save(t, 3, {}, kLoad);
    second += load_save(t, 4, {"30", "12", "14", "1e"}, kSave); // "beta"
    second += keys(t, {"40"});
    const ProgramRun two = run_world_program(world, "main", {"/s"}, second);
    ASSERT_EQ(two.exit_code, 0) << two.out;
    ASSERT_TRUE(fs::exists(dir / "04.gam"));
    const SaveGame four = read_save(dir / "04.gam");
    EXPECT_STREQ(std::string(four.name, kSaveNameLength).c_str(), "BETA");

    // The cash of the first save is what the campaign held after its fee;
    // the second save took another tenth. All else is alike.
    const SLONG cash3 = three.players[0].cash;
    EXPECT_EQ(four.players[0].cash, cash3 - save_fee(cash3));
    SaveGame a = three, b = four;
    std::memset(a.name, 0, sizeof a.name);
    std::memset(b.name, 0, sizeof b.name);
    b.players[0].cash = a.players[0].cash;
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
}

} // namespace
