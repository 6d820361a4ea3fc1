// The game loop: a new campaign once, then the front end and missions in
// turn. A mission dropped with F10 goes back to the front end without its
// results; F10 still held after the results quits.
#include "frontend/game_loop.h"

#include "frontend/campaign.h"
#include "library/input.h"
#include "library/pointer.h"
#include "mission/game_loop.h"
#include "mission/mission_files.h"

namespace {

constexpr UBYTE kKeyF10 = 0x44;

bool f10_held() {
    return KeyOn[kKeyF10] != 0;
}

// HOOK: until the front end exists, it starts single-player mission 1 once and
// then quits.
int front_end_passes = 0;
int front_end_standin() {
    if (front_end_passes++ != 0) return 1;
    mission_number = 1;
    network_game   = 0;
    return 0;
}

void start_campaign() {
    front_end_passes = 0;
#if !KALV_EDITION_B
    new_game();
#endif
    // Edition B starts its own campaign here.
}

} // namespace

void game_loop() {
    start_campaign();
    while (front_end_standin() == 0) {
        run_mission();
        if (f10_held()) continue; // dropped: no roster update, no result screens
        MouseSwap = 1;
        MouseOldW = 0;
        return_team_to_cryo(local_player);
        // The result screens show here.
        if (f10_held()) return;
    }
}
