// Edition A's hooks: nine player records with the stash, the network game
// beside single play, and a world that stops with the mission.
#include "mission/edition.h"

#include "frontend/campaign.h"
#include "mission/ai.h"
#include "mission/command.h"
#include "mission/mission_files.h"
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

} // namespace

const EditionHooks edition_hooks = {new_game, setup_players, run_commands, false, net_is_available};
