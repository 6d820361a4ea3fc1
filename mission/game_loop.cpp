// A mission's frame loop. Within a frame the order is fixed: input becomes a
// command before the commands run, all commands run before the world moves,
// the world moves before anything is drawn, and the screen shows the picture
// composed in the previous frame. Every machine of a network game runs the
// same sequence on the same command records.
#include "mission/game_loop.h"

#include "library/input.h"
#include "library/music.h"
#include "library/pointer.h"
#include "library/screen.h"
#include "library/sound.h"
#include "mission/ai.h"
#include "mission/command.h"
#include "mission/edition.h"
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

// One mission frame.
void mission_frame(int frame_number, void (*campaign_frame)()) {
    if (frame_number > 0) process_mission_input();
    edition_hooks.run_commands();
    if (edition_hooks.world_moves_every_frame || (mission_flags & kMissionRunning)) update_world();
    AgeMouseClicks();
    if (frame_number >= kFirstServingFrame) ServeSoundRequests();
    update_situation_music();
    campaign_frame();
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

void run_mission(void (*campaign_frame)()) {
    reset_mission_counters();
    edition_hooks.prepare_players();
    int frame_number = 0;
    while (!KeyOn[kKeyF10] && (mission_flags & kMissionRunning)) {
        mission_frame(frame_number, campaign_frame);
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
