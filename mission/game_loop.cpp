// A mission's frame loop. Within a frame the order is fixed: input becomes a
// command before the commands run, all commands run before the world moves,
// the world moves before anything is drawn, and the screen shows the picture
// composed in the previous frame. Every machine of a network game runs the
// same sequence on the same command records.
#include "mission/game_loop.h"

#include "frontend/campaign.h"
#include "frontend/campaign_clock.h"
#include "frontend/screens.h"
#include "library/input.h"
#include "library/music.h"
#include "library/pointer.h"
#include "library/screen.h"
#include "library/sound.h"
#include "mission/ai.h"
#include "mission/command.h"
#include "mission/effects.h"
#include "mission/item_update.h"
#include "mission/map.h"
#include "mission/mission_files.h"
#include "mission/mission_input.h"
#include "mission/objectives.h"
#include "mission/objects.h"
#include "mission/panel.h"
#include "mission/person_driver.h"
#include "mission/situation_music.h"
#include "mission/state.h"
#include "mission/statistics.h"
#include "mission/vehicles.h"
#include "mission/view.h"

namespace {

constexpr UBYTE kKeyF10          = 0x44;
constexpr int kLastFrameNumber   = 3;
constexpr int kPaletteFrame      = 2;
constexpr int kFirstServingFrame = 3;

// ---- Stand-ins for what is not built yet ------------------------------------
#if KALV_EDITION_B
// HOOK: until edition B prepares its player slots, its first command (start
// the mission) is carried out here, in the first frame.
bool start_command_pending = false;
void execute_start_command() {
    if (!start_command_pending) return;
    start_command_pending = false;
    load_mission("data/game01.dat", mission_number);
    deploy_team(local_player, 2);
    setup_mission_screen(); // the local player's screen: the view on its squad
}
#endif
void prepare_players() {
    reset_mission_counters();
#if !KALV_EDITION_B
    setup_players();
#else
    // Edition B prepares its player slots here.
    start_command_pending = true;
#endif
}

void run_commands() {
#if !KALV_EDITION_B
    if (network_game) {
        execute_network_commands();
        return;
    }
#else
    execute_start_command();
#endif
    execute_player_commands();
    update_computer_players();
}

bool world_moves() {
#if KALV_EDITION_B
    return true; // this edition moves the world in every frame
#else
    return mission_flags & kMissionRunning;
#endif
}

// One mission frame.
void mission_frame(int frame_number) {
    if (frame_number > 0) process_mission_input();
    run_commands();
    if (world_moves()) update_world();
    AgeMouseClicks();
    if (frame_number >= kFirstServingFrame) ServeSoundRequests();
    update_situation_music();
    tick_campaign_clock(kMissionDayTicks); // function keys, pacing, the hour and the day
    check_mission_status();
    WaitVbi();
    FrameHook();
    present_mission_view();
    if (frame_number == kPaletteFrame) SetPalette(palette);
    scroll_by_pointer(SWORD(MMouseX), SWORD(MMouseY));
    scroll_by_pointer(SWORD(MMouseX), SWORD(MMouseY));
    draw_map_view();
    draw_things();
    draw_mission_panel();
    pick_map_point();
}

} // namespace

void run_mission() {
    prepare_players();
    int frame_number = 0;
    while (!KeyOn[kKeyF10] && (mission_flags & kMissionRunning)) {
        mission_frame(frame_number);
        if (frame_number < kLastFrameNumber) ++frame_number;
    }
    if (music_available) StopMusic();
    free_mission_files();
}

void FrameHook() {}

void update_world() {
    update_wind();
    update_people();
    update_items();
    update_effects();
    update_objects();
    update_vehicles();
}
