// The one road a player takes from the start of `main` to the first frame of
// forged mission 1. Scenario scripts that play a mission are written with
// times counted in mission frames from that first frame; through_mission_road() puts the road's
// own events in front and shifts every time of the script by the road's
// length, so that when the way into a mission changes (menus, briefing, an
// intro) only this file changes.
#pragma once

#include <sstream>
#include <string>

// The tick at which the road's mission starts, as the program's own clock
// counts it.
constexpr int kMissionRoadArrival = 796;

struct MissionRoad {
    std::string events; // script lines, times from the program's start
    int arrival = 0;    // the tick by which the mission's first frame is shown
};

// From the title through the menus: a key ends the title, F2 (BEGIN MISSION)
// opens the world map, Enter takes its briefing (mission 1), Enter accepts
// the briefing and Enter accepts the team; the pointer then rests in the
// middle of the screen, away from the edges that scroll the view. Each key
// comes well after the animations before its screen, and a screen takes a
// key only once.
inline MissionRoad mission_road() {
    return {"100 key 39 down\n110 key 39 up\n" // the title
            "300 key 3c down\n310 key 3c up\n" // main menu: F2
            "450 key 1c down\n460 key 1c up\n" // world map: BRIEF
            "600 key 1c down\n610 key 1c up\n" // briefing: ACCEPT
            "750 key 1c down\n760 key 1c up\n" // team: ACCEPT
            "770 mouse 320 200\n",             // the pointer to the middle
            kMissionRoadArrival};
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
