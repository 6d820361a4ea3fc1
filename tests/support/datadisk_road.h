// Edition B's game program on a copy of the datadisk install, played into
// forged mission 1: the install laid out as the launcher leaves it, scripts
// built from rows of events, and where mission 1's opening picture shows what
// its checks aim at.
#pragma once

#include "frontend/world_map.h"
#include "mission/person.h"
#include "mission/state.h"
#include "mission/view.h"
#include "tests/support/main_in_process.h"
#include "tests/support/mission_road.h"
#include "tests/support/world_run.h"
#include "tools/forge/missions.h"
#include "tools/forge/missions_b.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Copies the datadisk install into the world's install directory without
// its intro programs and makes drive C's save directory, as the launcher does.
inline void lay_datadisk(const WorldCopy& world) {
    ASSERT_FALSE(world.root().empty());
    const std::filesystem::path install =
        std::filesystem::path(KALV_BUILD_DIR) / "world" / "datadisk";
    ASSERT_TRUE(std::filesystem::exists(install / "main")) << install;
    std::filesystem::copy(install, world.install(), std::filesystem::copy_options::recursive);
    for (const char* program : {"intro", "vestel"})
        std::filesystem::remove(world.install() / program);
    std::filesystem::create_directories(world.drive_c() / "kalv" / "save");
}

// A script built from rows of events; its text is in time order, events of
// one time in the order given.
class Script {
  public:
    void at(int t, const std::string& event) { lines_.emplace_back(t, event); }
    void press(int t, const char* scan) {
        at(t, std::string("key ") + scan + " down");
        at(t + 10, std::string("key ") + scan + " up");
    }
    void click(int t, int x, int y) {
        at(t, "mouse " + std::to_string(x) + " " + std::to_string(y));
        at(t + 10, "button left down");
        at(t + 20, "button left up");
    }
    void shot(int t, const std::filesystem::path& file) { at(t, "shot " + file.string()); }
    // Lines whose times count from 0, moved to `start` on.
    void add_from(int start, const std::string& events) {
        std::istringstream in(events);
        std::string line;
        while (std::getline(in, line)) {
            std::size_t j = 0;
            while (j < line.size() && line[j] >= '0' && line[j] <= '9')
                ++j;
            if (j == 0) continue;
            at(start + std::stoi(line.substr(0, j)), line.substr(j + 1));
        }
    }
    std::string text() const {
        std::vector<std::pair<int, std::string>> sorted = lines_;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::string out;
        for (const auto& [t, event] : sorted)
            out += std::to_string(t) + " " + event + "\n";
        return out;
    }

  private:
    std::vector<std::pair<int, std::string>> lines_;
};

// A mission's events in frames from its first frame, put into a script
// whose mission starts at tick `first_frame`.
class MissionSteps {
  public:
    MissionSteps(Script& s, int first_frame) : s_(s), first_(first_frame) {}
    int tick(int frame) const { return first_ + frame * kMissionFrameTicks; }
    void at(int frame, const std::string& event) { s_.at(tick(frame), event); }
    void point(int frame, ScreenPoint p) {
        at(frame, "mouse " + std::to_string(p.x) + " " + std::to_string(p.y));
    }
    // Down for a frame, so that the frame's input sees it held.
    void button(int frame, const char* which) {
        at(frame, std::string("button ") + which + " down");
        at(frame + 1, std::string("button ") + which + " up");
    }
    void keys(int frame, std::initializer_list<const char*> scans) {
        for (const char* k : scans)
            at(frame, std::string("key ") + k + " down");
        for (const char* k : scans)
            at(frame + 1, std::string("key ") + k + " up");
    }
    void shot(int frame, const std::filesystem::path& file) { s_.shot(tick(frame), file); }

  private:
    Script& s_;
    int first_;
};

// What mission 1's opening picture shows, worked out from the forged image
// with the view that the mission opens on.
struct MissionOne {
    int target          = -1;  // the pistol target's person number
    SWORD target_health = 0;   // its health as the mission starts
    ScreenPoint target_body{}; // a point on its body
    int watcher  = -1;         // the person whose order list holds op 12
    UWORD strike = 0;          // the offset of its op-12 entry
    ScreenPoint zone{};        // a point in the zone the watcher waits on
};

inline const MissionOne& mission_one() {
    static const MissionOne m = [] {
        MissionOne one;
        forge_game_image_b(1);
        set_opening_view(mission_state.people[0], mission_state.view_bounds);
        // A figure stands about a dozen rows above its feet.
        constexpr int kBodyAboveFeet = 12;
        for (int n = 0; n < kPeopleCount; ++n) {
            const PersonRecord& p = mission_state.people[n];
            if (p.type != THING_PERSON) continue;
            if ((p.x >> 8) == kPistolTargetCell.first && (p.y >> 8) == kPistolTargetCell.second) {
                one.target        = n;
                one.target_health = p.health;
                one.target_body   = thing_screen_position(p.x, p.y, 128);
                one.target_body.y -= kBodyAboveFeet;
            }
            const OrderEntry* wait   = order_at(p.first_order);
            const OrderEntry* strike = wait != nullptr ? order_at(wait->next) : nullptr;
            if (wait == nullptr || wait->op != kOrderWaitForAgent || strike == nullptr ||
                strike->op != kOrderAirStrike)
                continue;
            one.watcher = n;
            one.strike  = wait->next;
            // The zone: five cells by seven rows from its corner cell, its
            // first rows nearest the squad.
            const int column = wait->x >> 1, row = wait->y >> 1;
            one.zone = thing_screen_position(SWORD((column + 2) * 256 + 128),
                                             SWORD((row + 1) * 256 + 128), 128);
        }
        clear_mission_state();
        return one;
    }();
    return m;
}

// What a program's start leaves and an earlier run in this process changes:
// the random numbers from seed 0 and region 0 selected on the world map (a
// run of the road leaves region 9).
inline void as_a_program_starts() {
    clear_mission_state();
    selected_region = 0;
}

// The weapon buttons' first row (logical y 208, 32 wide) and the ammunition
// bar of button 1 in a mission picture (logical rows 232..235 are picture
// rows 272..275).
constexpr int kWeaponButtonX = 16, kWeaponButtonY = 224;
constexpr int kAmmoBarX = 4, kAmmoBarRow = 273, kAmmoBarFull = 23;

// The first agent takes the pistol (weapon button 1) and fires two rounds at
// the pistol target, a right click each; then E, R and S held together
// redeploy the squad where it stands. Frames 15..60; pictures of the panel
// after the rounds (fired.png) and after the redeployment (redeployed.png).
inline void pistol_steps(MissionSteps& m, const std::filesystem::path& shots) {
    m.point(15, {kWeaponButtonX, kWeaponButtonY});
    m.button(16, "left");
    m.point(25, mission_one().target_body);
    m.button(26, "right");
    m.button(35, "right");
    m.shot(45, shots / "fired.png");
    m.keys(50, {"12", "13", "1f"}); // E, R, S
    m.shot(60, shots / "redeployed.png");
}
