// The one road a player takes from the start of `main` to the first frame of
// forged mission 1. Scenario scripts that play a mission are written with
// times counted from that first frame; through_mission_road() puts the road's
// own events in front and shifts every time of the script by the road's
// length, so that when the way into a mission changes (menus, briefing, an
// intro) only this file changes.
#pragma once

#include <sstream>
#include <string>

struct MissionRoad {
    std::string events; // script lines, times from the program's start
    int arrival = 0;    // the tick by which the mission's first frame is shown
};

// Today `main` starts straight in mission 1.
inline MissionRoad mission_road() {
    return {"", 0};
}

// The road followed by `script`, whose times count from the mission's start;
// comments and blank lines pass unchanged.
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
            out += std::to_string(std::stol(line.substr(i, j - i)) + road.arrival) + line.substr(j);
        else
            out += line;
        out += '\n';
    }
    return out;
}
