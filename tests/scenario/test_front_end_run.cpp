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

} // namespace
