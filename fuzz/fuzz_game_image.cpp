// The game-image loader on damaged images: an input of exactly the block's
// length is taken as an image; any other input is a list of byte patches
// (three bytes of offset, one of value) applied to a forged image. Whatever
// the loader accepts must then be safe to run the routines that follow its
// links: cell-list moves and unlinks, the hit tests, frames of the world
// update, deployment and the hand-over back to the roster, and frames of the
// objectives, the panel and the scanner in single and network play. The
// sanitizers watch every access.
#include "frontend/campaign.h"
#include "mission/game_loop.h"
#include "mission/items_carried.h"
#include "mission/map.h"
#include "mission/mission_files.h"
#include "mission/objectives.h"
#include "mission/panel.h"
#include "mission/scanner.h"
#include "mission/statistics.h"
#include "tools/forge/missions.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kWorldFrames = 4;

const Bytes& base_image() {
    static const Bytes image = forge_game_image(5);
    return image;
}

Bytes image_from(const uint8_t* data, size_t size) {
    if (size == sizeof(MissionState)) return Bytes(data, data + size);
    Bytes image = base_image();
    for (size_t i = 0; i + 4 <= size; i += 4) {
        const size_t offset =
            (size_t(data[i]) | size_t(data[i + 1]) << 8 | size_t(data[i + 2]) << 16) %
            sizeof(MissionState);
        image[offset] = data[i + 3];
    }
    return image;
}

// Runs what follows the image's links, as a mission would.
void exercise() {
    set_end_pointers();
    for (int i = 0; i < kPeopleCount; ++i) {
        PersonRecord& p = mission_state.people[i];
        if (p.type != THING_PERSON) continue;
        Thing* t = reinterpret_cast<Thing*>(&p);
        move_thing(t, SWORD(p.x + 300), SWORD(p.y - 300), p.z);
        // Shots and fire are effects owned by the person, as in a mission.
        if (EffectRecord* shot = alloc_effect(p.x, p.y, p.z)) {
            shot->owner = handle_of(&p);
            Thing* s    = reinterpret_cast<Thing*>(shot);
            hit_things_in_box(s, p.x, p.y, p.z, 512, 512, 256, kHitFire);
            shot_hit_test(s, p.x, p.y, p.z, 128, 128, 256, kHitBullet);
            free_thing(s);
        }
        first_blocking_thing(&p, p.x, p.y, p.z, 256, 256, 256);
        find_companion(&p, p.x, p.y, p.z, 256, 256, 256);
        count_carried_items(&p);
        if (i % 7 == 0) unlink_thing(t);
    }
    // Frames of the world as a mission runs them: every thing's update
    // follows the image's links and states.
    for (int f = 0; f < kWorldFrames; ++f)
        update_world();
    clear_cell(89, 65);
    deploy_team(0, 2);
    // Frames of the objectives, the panel and the scanner over what the
    // image holds, in single and in network play.
    for (UBYTE network : {0, 1}) {
        network_game  = network;
        mission_flags = kMissionRunning;
        setup_mission_screen();
        for (int f = 0; f < 3; ++f) {
            check_mission_status();
            setup_weapon_buttons();
            draw_mission_panel();
            if (const PersonRecord* a = selected_agent()) draw_scanner(a, kScannerZoomFar);
        }
    }
    network_game  = 0;
    mission_flags = kMissionWon;
    return_team_to_cryo(0);
    // The lists that the routines kept must still be sound.
    if (check_game_image() != nullptr) std::abort();
}

} // namespace

std::vector<std::vector<uint8_t>> kalv_fuzz_seeds() {
    return {
        base_image(),
        {0x06, 0x80, 0x00, 0xFF},                         // thing_base
        {0x06, 0x01, 0x00, 0x03},                         // a cell head off a boundary
        {0x08, 0x80, 0x00, 0x02, 0x09, 0x80, 0x00, 0x00}, // person 0 links to itself
        {0xA6, 0xBC, 0x01, 0x40},                         // the computer players' settings
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = false;
    if (!ready) {
        clear_mission_state();
        mission_state.random_seed = 1;
        new_game();
        ready = true;
    }
    const Bytes image = image_from(data, size);
    if (load_game_image(image.data(), ULONG(image.size())) == nullptr) exercise();
    // A refused length is refused unread.
    if (load_game_image(data, ULONG(size)) == nullptr && size != sizeof(MissionState)) std::abort();
    return 0;
}
