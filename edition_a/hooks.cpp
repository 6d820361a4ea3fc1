// Edition A's hooks: nine player records with the stash, the network game
// beside single play, and a world that stops with the mission.
#include "mission/edition.h"

#include "frontend/campaign.h"
#include "mission/ai.h"
#include "mission/command.h"
#include "mission/mission_files.h"
#include "mission/state.h"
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

} // namespace

const EditionHooks edition_hooks = {
    .start_campaign          = new_game,
    .prepare_players         = setup_players,
    .run_commands            = run_commands,
    .world_moves_every_frame = false,
    .network_offered         = net_is_available,
    .explosion_ember         = draw_ember_unused,
};
