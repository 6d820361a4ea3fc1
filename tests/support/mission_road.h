// The one road a player takes from the start of `main` to the first frame of
// forged mission 1. Scenario scripts that play a mission are written with
// times counted in mission frames from that first frame;
// through_mission_road() puts the road's own events in front and shifts every
// time of the script by the road's length, so that when the way into a
// mission changes (menus, briefing, an intro) only this file changes.
#pragma once

#include "frontend/campaign.h"
#include "frontend/save_game.h"
#if KALV_EDITION_B
#include "edition_b/new_game.h"
#include "edition_b/save_game.h"
#else
#include "edition_a/save_game.h"
#endif
#include "mission/state.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// The tick at which the road's mission starts, as the program's own clock
// counts it.
constexpr int kMissionRoadArrival = 1346;

struct MissionRoad {
    std::string events; // script lines, times from the program's start
    int arrival = 0;    // the tick by which the mission's first frame is shown
    int team    = 0;    // edition B: the tick from which the team screen takes input
};

// Mission 1 is played in region 9, which a new campaign holds and so cannot
// choose; a company named with the phrase that opens every mission can. The
// road loads such a campaign from the last save slot of drive C, which the
// world copies lay there (see lay_mission_road_save).
constexpr int kRoadSaveSlot = 9;

#if KALV_EDITION_B
// Edition B's road. Its company named with the phrase that makes a campaign
// rich, its world map holds no region of the player's own; WESTERN EUROPE's
// region 9 offers mission 1 and so can be chosen, region 0 (selected as the
// map opens) cannot. A key ends the title; F1 opens company setup, where a
// click on COMPANY NAME, the phrase, Enter (the name) and Enter (ACCEPT)
// name the company; F2 opens the world map, where Enter on region 0 does
// nothing, a click selects region 9 and Enter takes its briefing; Enter
// accepts the briefing and Enter the team.
constexpr const char* kRoadCompanyName = "GOLDEN RAIN";

// The phrase's keys, one a line pair, from tick `t` on, ten ticks apart.
inline std::string typed_on_road(int& t, const char* text) {
    static constexpr struct {
        char c;
        const char* scan;
    } kScans[] = {{'A', "1e"}, {'D', "20"}, {'E', "12"}, {'G', "22"}, {'I', "17"},
                  {'L', "26"}, {'N', "31"}, {'O', "18"}, {'R', "13"}, {' ', "39"}};
    std::string out;
    for (const char* p = text; *p != '\0'; ++p)
        for (const auto& k : kScans)
            if (k.c == *p) {
                out += std::to_string(t) + " key " + k.scan + " down\n" + std::to_string(t + 4) +
                       " key " + k.scan + " up\n";
                t += 10;
            }
    return out;
}

// `team_ticks` more on the team screen (from `team` on, for a script's own
// steps there) put its ACCEPT and the mission that much later.
inline MissionRoad mission_road(int team_ticks = 0) {
    std::string events;
    const auto line = [&events](int t, const std::string& what) {
        events += std::to_string(t) + " " + what + "\n";
    };
    const auto press = [&line](int t, const char* scan) {
        line(t, std::string("key ") + scan + " down");
        line(t + 10, std::string("key ") + scan + " up");
    };
    const auto click = [&line](int t, int x, int y) {
        line(t, "mouse " + std::to_string(x) + " " + std::to_string(y));
        line(t + 10, "button left down");
        line(t + 20, "button left up");
    };
    press(100, "39");    // the title
    press(300, "3b");    // main menu: F1
    click(450, 400, 99); // company setup: COMPANY NAME
    line(480, "mouse 320 200");
    int t = 560;
    events += typed_on_road(t, kRoadCompanyName);
    press(t + 20, "1c"); // the name
    press(t + 60, "1c"); // ACCEPT
    t += 250;
    press(t, "3c");                 // main menu: F2
    press(t + 150, "1c");           // world map: Enter on region 0 does nothing
    click(t + 200, 314, 96);        // region 9
    press(t + 300, "1c");           // world map: BRIEF
    press(t + 450, "1c");           // briefing: ACCEPT
    t += team_ticks;                // the script's own steps on the team screen
    press(t + 600, "1c");           // team: ACCEPT
    line(t + 620, "mouse 320 200"); // the pointer to the middle
    return {events, t + 646, t + 600 - team_ticks};
}
#else
// From the title through the menus: a key ends the title, F3 opens LOAD AND
// SAVE GAME, a click takes the last slot and LOAD loads it; F2 (BEGIN
// MISSION) opens the world map, a click selects region 9 (WESTERN EUROPE) and
// Enter takes its briefing (mission 1), Enter accepts the briefing and Enter
// accepts the team; the pointer then rests in the middle of the screen, away
// from the edges that scroll the view. Each key comes well after the
// animations before its screen, and a screen takes a key only once.
inline MissionRoad mission_road() {
    return {"100 key 39 down\n110 key 39 up\n"          // the title
            "300 key 3d down\n310 key 3d up\n"          // main menu: F3
            "450 mouse 300 327\n460 button left down\n" // load and save: the last slot
            "470 button left up\n"
            "500 mouse 96 359\n510 button left down\n" // LOAD
            "520 button left up\n"
            "700 key 3c down\n710 key 3c up\n"         // main menu: F2
            "850 mouse 314 96\n860 button left down\n" // world map: region 9
            "870 button left up\n"
            "1000 key 1c down\n1010 key 1c up\n" // world map: BRIEF
            "1150 key 1c down\n1160 key 1c up\n" // briefing: ACCEPT
            "1300 key 1c down\n1310 key 1c up\n" // team: ACCEPT
            "1320 mouse 320 200\n",              // the pointer to the middle
            kMissionRoadArrival};
}
#endif

// Lays the road's save into `drive_c`: a new campaign whose company is named
// "OPEN ALL DOORS". The campaign is drawn from a fixed seed, so every world
// holds the same one.
inline void lay_mission_road_save(const std::filesystem::path& drive_c) {
    mission_state.random_seed = 1;
    new_game();
    PlayerRecord& rec = players[0];
    std::memset(rec.company_name, 0, sizeof rec.company_name);
    const char* const phrase = "OPEN ALL DOORS";
    std::memcpy(rec.company_name, phrase, std::strlen(phrase));
    static SaveGame save;
    capture_save_game(save, "ALL MISSIONS");
    // kSaveDir names the game's own directory on drive C ("c:/kalv/...").
    const std::filesystem::path dir = drive_c / (kSaveDir + 3);
    std::filesystem::create_directories(dir);
    char name[8];
    std::snprintf(name, sizeof name, "%02d.gam", kRoadSaveSlot);
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(&save), sizeof save);
}

// A mission frame lasts `frame_pace` ticks, 7 from every mission's start.
// Scripts count their times in frames of the mission (as if a frame were one
// tick); the road turns them into ticks.
constexpr int kMissionFrameTicks = 7;

// The road followed by `script`, whose times count mission frames from the
// mission's start; comments and blank lines pass unchanged.
inline std::string through_mission_road(const std::string& script) {
    const MissionRoad road = mission_road();
    std::istringstream in(script);
    std::string out = road.events, line;
    while (std::getline(in, line)) {
        std::size_t i = 0;
        while (i < line.size() && line[i] == ' ')
            ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] >= '0' && line[j] <= '9')
            ++j;
        if (j > i)
            out += std::to_string(std::stol(line.substr(i, j - i)) * kMissionFrameTicks +
                                  road.arrival) +
                   line.substr(j);
        else
            out += line;
        out += '\n';
    }
    return out;
}

// The road into a network mission: a key ends the title, F4 (MULTIPLAYER
// GAME) opens team selection, Enter accepts the team, the multiplayer screen
// takes key 3 (level 3, mission 92) and Enter; the join follows. Times of
// `script` count from the program's start plus kNetworkRoadArrival, the tick
// by which the join has begun.
constexpr int kNetworkRoadArrival = 720;
inline std::string through_network_road(const std::string& script) {
    std::string out = "100 key 39 down\n110 key 39 up\n"  // the title
                      "300 key 3e down\n310 key 3e up\n"  // main menu: F4
                      "450 key 1c down\n460 key 1c up\n"  // team: ACCEPT
                      "620 key 04 down\n630 key 04 up\n"  // multiplayer: level 3
                      "700 key 1c down\n710 key 1c up\n"; // multiplayer: ACCEPT
    std::istringstream in(script);
    std::string line;
    while (std::getline(in, line)) {
        std::size_t j = 0;
        while (j < line.size() && line[j] >= '0' && line[j] <= '9')
            ++j;
        out +=
            j ? std::to_string(std::stol(line.substr(0, j)) + kNetworkRoadArrival) + line.substr(j)
              : line;
        out += '\n';
    }
    return out;
}
