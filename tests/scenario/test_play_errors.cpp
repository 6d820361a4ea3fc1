// What a player is told when the game cannot run: a window asked for where
// none can be opened ends the program at once; ./play's run of the forged
// world ends with the game's status, the launcher's or main's, and says when
// it is not 0.
#include "tests/support/png_read.h"
#include "tests/support/temp_files.h"
#include "tests/support/world_run.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Shell {
    int status = -1;
    std::string out;
};

// Runs a shell command line with its output caught.
Shell shell(const std::string& command) {
    Shell r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, p))
        r.out.append(buffer, n);
    const int status = pclose(p);
    r.status         = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

TEST(PlayErrors, AWindowAskedForWithoutADisplayEndsAtOnceWithTwo) {
    WorldCopy world{"no_display"};
    ASSERT_EQ(world.make(), "");
    const Shell r = shell("cd \"" + world.install().string() +
                          "\" && env -u DISPLAY -u WAYLAND_DISPLAY KALV_VIDEO=sdl KALV_AUDIO=none "
                          "KALV_DRIVE_C=\"" +
                          world.drive_c().string() + "\" ./main /s");
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("KALV_VIDEO=sdl, but no window can be opened"), std::string::npos)
        << r.out;
}

// ./play's run (tools/play_world.sh) of the forged world `world`, headless,
// in `where`.
Shell play_world(const fs::path& world, const fs::path& where) {
    return shell("env -u DISPLAY -u WAYLAND_DISPLAY -u KALV_DRIVE_C -u KALV_SCRIPT -u KALV_VIDEO "
                 "-u KALV_AUDIO " KALV_SOURCE_DIR "/tools/play_world.sh \"" +
                 world.string() + "\" \"" + where.string() + "\"");
}

TEST(PlayErrors, PlayEndsWithTheGamesStatus) {
    const fs::path forged = fs::path(KALV_BUILD_DIR) / "world";
    ASSERT_TRUE(fs::exists(forged / "launcher")) << forged;
    TempDir temp("play");

    // The whole way: the launcher, the intro with its caption, main's menu.
    const fs::path played = temp.path() / "played";
    const Shell good      = play_world(forged, played);
    EXPECT_EQ(good.status, 0) << good.out;
    EXPECT_NE(good.out.find("screenshots are in " + (played / "shots").string()), std::string::npos)
        << good.out;
    PngRgb intro;
    ASSERT_TRUE(intro.read((played / "shots" / "intro.png").string()));
    int ink = 0;
    for (int x = 0; x < intro.w; x++)
        ink += intro.at(x, intro.h * 185 / 200) != 0;
    EXPECT_GT(ink, 20) << "a caption in the intro's band";
    EXPECT_TRUE(fs::exists(played / "shots" / "menu.png"));

    // The launcher cannot start main: its status comes out, and is named.
    const fs::path broken = temp.path() / "broken";
    fs::copy(forged, broken, fs::copy_options::recursive);
    fs::remove(broken / "kalvoren" / "main");
    const Shell bad = play_world(broken, temp.path() / "played-broken");
    EXPECT_EQ(bad.status, 1) << bad.out;
    EXPECT_NE(bad.out.find("play: the game ended with status 1"), std::string::npos) << bad.out;
    EXPECT_EQ(bad.out.find("screenshots are in"), std::string::npos) << bad.out;

    // main starts and fails: the launcher does not look at its status, which
    // comes out all the same.
    const fs::path failing = temp.path() / "failing";
    fs::copy(forged, failing, fs::copy_options::recursive);
    fs::remove(failing / "kalvoren" / "data" / "mselect.pal");
    const Shell failed = play_world(failing, temp.path() / "played-failing");
    EXPECT_EQ(failed.status, 1) << failed.out;
    EXPECT_NE(failed.out.find("data/mselect.pal not found"), std::string::npos) << failed.out;
    EXPECT_NE(failed.out.find("play: the game ended with status 1 (main;"), std::string::npos)
        << failed.out;
    EXPECT_EQ(failed.out.find("screenshots are in"), std::string::npos) << failed.out;
}

} // namespace
