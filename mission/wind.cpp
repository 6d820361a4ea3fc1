// The wind that drifts smoke, flames and thrown things. Its state lives in
// the mission-state block; only dx, dy, speed and direction are used.
#include "mission/state.h"

#include "library/utils.h"

namespace {

void set_wind_vector(MissionWind& w) {
    w.dx = SWORD((SLONG(sintable[w.direction]) * w.speed) >> 8);
    w.dy = SWORD((SLONG(costable[w.direction]) * w.speed) >> 8);
}

} // namespace

void set_wind_start() {
    MissionWind& w = mission_state.mission_wind;
    w.speed        = 16;
    w.direction    = 16;
    set_wind_vector(w);
    // Written for the file layout's sake; nothing reads them.
    w.unread3400 = 3400;
    w.unread20   = 20;
    w.unread1    = 1;
    w.unread40   = 40;
    w.unread10   = 10;
}

void add_wind() {
    move_x = SWORD(move_x + mission_state.mission_wind.dx);
    move_y = SWORD(move_y + mission_state.mission_wind.dy);
}

void update_wind() {
    MissionWind& w = mission_state.mission_wind;
    // A drift of -2..+6 per frame.
    w.direction = UBYTE(w.direction + random_number(9) - 2);
    set_wind_vector(w);
}
