// Edition A's hooks: nine player records with the stash, the network game
// beside single play, a world that stops with the mission, and its own
// touches to a mission's set-up.
#include "mission/edition.h"

#include "frontend/campaign.h"
#include "mission/ai.h"
#include "mission/command.h"
#include "mission/item.h"
#include "mission/mission_files.h"
#include "mission/state.h"
#include "mission/statistics.h"
#include "network/session.h"

namespace {

// A network game exchanges the records in lockstep and runs them; the other
// machines' players are people, not computer players.
void run_commands() {
    if (network_game) {
        execute_network_commands();
        return;
    }
    execute_player_commands();
    update_computer_players();
}

// The draws are made all the same, so both editions keep one sequence.
void draw_ember_unused(EffectRecord*) {
    random_number(255);
    random_number(255);
}

// A running network mission is paced by its lockstep exchange, which waits
// for the other machines. Once every other machine has left nothing waits,
// and the frames would race through the mission's clock: the last machine's
// frames are then paced as single play's.
UBYTE exchange_paces() {
    if (!network_game || (mission_flags & kMissionRunning) == 0) return 0;
    for (int slot = 0; slot < kNetMaxPlayers; ++slot)
        if (slot != net_local_player && net_is_connected(slot)) return 1;
    return 0;
}

// Two of the maps are cleared of the things in a few cells, and the air raid
// starts idle with no air-raid item in the mission (each becomes an Uzi).
void mission_set_up() {
    MissionState& m = mission_state;
    if (mission_number == 8) {
        clear_cell(89, 65);
        clear_cell(82, 57);
    } else if (mission_number == 26) {
        clear_cell(5, 71);
    }
    air_raid_state = 0;
    air_raid_timer = 0;
    for (ItemRecord& item : m.items)
        if (item.state == WEAPON_AIR_RAID_COM) item.state = WEAPON_UZI;
}

} // namespace

const EditionHooks edition_hooks = {
    .start_campaign          = new_game,
    .prepare_players         = setup_players,
    .run_commands            = run_commands,
    .world_moves_every_frame = false,
    .network_offered         = net_is_available,
    .exchange_paces          = exchange_paces,
    .explosion_ember         = draw_ember_unused,
    .mission_set_up          = mission_set_up,
};
