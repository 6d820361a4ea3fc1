// The game program run inside the test's own process, headless, from a copy
// of its forged install directory, so that after it ends its mission block
// and player records can be read as well as its screenshots.
#pragma once

#include "frontend/entry.h"
#include "host/machine.h"
#include "host/script.h"
#include "host/sound_drivers.h"
#include "mission/state.h"
#include "mission/view.h"
#include "tests/support/world_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// Runs ./main /s in the copy's install directory with `script` as its input,
// `observer` (when given) seeing every picture the script takes; the
// program's exit code (-1 when the script does not parse). The working
// directory is restored afterwards.
inline int run_main_in_process(const WorldCopy& world, const std::string& script,
                               ScriptShotObserver observer = nullptr) {
    std::vector<ScriptEvent> events;
    std::string error;
    if (!script_parse(script, events, error)) {
        ADD_FAILURE() << error; // without its events the program would never end
        return -1;
    }
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(world.install());
    host_reset(world.drive_c().string());
    sound_reset(); // a program loads its sound drivers afresh
    script_start(events);
    script_observe_shots(observer);
    std::vector<std::string> args = {"./main", "/s"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const int code = kalv_main(int(args.size()), argv.data());
    script_stop();
    script_observe_shots(nullptr);
    std::filesystem::current_path(previous);
    return code;
}

// Sets view_x, view_y as the mission's opening view centres them on a squad
// whose first agent is `first`, within the image's view bounds, so that
// thing_screen_position tells where the opening picture shows a point.
inline void set_opening_view(const PersonRecord& first, const UWORD* bounds) {
    auto clamp      = [](int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; };
    const int min_y = bounds[1] < 18 ? 18 : bounds[1];
    view_x          = SWORD(clamp((first.x - 2560 - first.z) >> 7, bounds[0], bounds[2]) & 0xFE);
    view_y          = SWORD(clamp((first.y - 512 - first.z) >> 7, min_y, bounds[3]) & 0xFE);
}
