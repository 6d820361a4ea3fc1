// Edition B's hooks: its own new campaign, one player slot in play whose
// turn record starts the mission, and a world that moves in every frame.
#include "mission/edition.h"

#include "edition_b/new_game.h"
#include "edition_b/rising_fires.h"
#include "mission/ai.h"
#include "mission/command.h"
#include "mission/mission_files.h"

namespace {

// No network game: the players' records run in slot order, then the
// computer players fill theirs and run them at once.
void run_commands() {
    execute_player_commands();
    update_computer_players();
}

UBYTE no_network_game() {
    return 0;
}

void nothing_to_set_up() {}

} // namespace

const EditionHooks edition_hooks = {
    .start_campaign          = new_game,
    .prepare_players         = setup_players,
    .run_commands            = run_commands,
    .world_moves_every_frame = true,
    .network_offered         = no_network_game,
    .exchange_paces          = no_network_game,
    .explosion_ember         = throw_rising_fire,
    .mission_set_up          = nothing_to_set_up,
};
