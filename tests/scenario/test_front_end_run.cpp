// The front end as a player meets it, `main` run headless as a process of its
// own on a copy of the forged world.
#include "tests/support/png_read.h"
#include "tests/support/world_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

TEST(FrontEndRun, TheMenuSpeaksTheLanguageOfCAndStaysInsideItsPanel) {
    // The title ends with a key at 100; the menu is up well before 290.
    WorldCopy world{"menu"};
    ASSERT_EQ(world.make(), "");
    PngRgb menu[3];
    for (int c = 0; c < 3; ++c) {
        const std::string shot = (world.root() / ("menu" + std::to_string(c) + ".png")).string();
        const std::string script =
            "100 key 39 down\n110 key 39 up\n290 shot " + shot + "\n300 key 44 down\n";
        const ProgramRun r =
            run_world_program(world, "main", {"/s", "/c" + std::to_string(c)}, script);
        ASSERT_EQ(r.exit_code, 0) << r.out;
        ASSERT_TRUE(menu[c].read(shot)) << c;
        ASSERT_EQ(menu[c].w, 320);
    }
    // The entries (x 104 on, rows 70 to 165 of the 320 x 200 picture) differ
    // between the languages; the title above them too.
    for (int c = 1; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_GT(differing(menu[0], menu[c], 104, 64, 316, 166), 500);
        EXPECT_GT(differing(menu[0], menu[c], 0, 0, 320, 30), 50);
        EXPECT_GT(differing(menu[1], menu[2], 104, 64, 316, 166), 500);
    }
    // The panel's right edge and what lies past it are the same in every
    // language: no entry runs into them. (Its left edge starts at 85.)
    for (int c = 1; c < 3; ++c)
        EXPECT_EQ(differing(menu[0], menu[c], 310, 30, 320, 200), 0) << c;
}

// F10 on the main menu: LOGGING OUT stands on the menu's background, without
// the entries, as after QUIT TO DOS it stands on a clean screen.
TEST(FrontEndRun, F10OnTheMenuLeavesWithoutTheEntries) {
    WorldCopy world{"menu_f10"};
    ASSERT_EQ(world.make(), "");
    const std::string menu_shot = (world.root() / "menu.png").string();
    const std::string left_shot = (world.root() / "f10.png").string();
    const std::string script    = "100 key 39 down\n110 key 39 up\n300 mouse 600 380\n400 shot " +
                               menu_shot + "\n450 key 44 down\n470 shot " + left_shot + "\n";
    const ProgramRun r = run_world_program(world, "main", {"/s"}, script);
    ASSERT_EQ(r.exit_code, 0) << r.out;
    PngRgb menu, left;
    ASSERT_TRUE(menu.read(menu_shot));
    ASSERT_TRUE(left.read(left_shot));
    // Rows of the entries above and below the leaving text's band (rows 95
    // to 103): the entries are gone; the title above them stays.
    EXPECT_GT(differing(menu, left, 104, 64, 316, 90), 500);
    EXPECT_GT(differing(menu, left, 104, 108, 316, 166), 500);
    EXPECT_EQ(differing(menu, left, 0, 0, 320, 30), 0);
}

} // namespace
