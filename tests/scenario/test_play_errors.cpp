// What a player is told when the game cannot run: a window asked for where
// none can be opened ends the program at once.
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

} // namespace
