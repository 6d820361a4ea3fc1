// Edition A's player slots at mission entry: the single player's slot 0, or
// the network game's join, in which each machine takes its own slot and the
// players' records are exchanged.
#include "frontend/campaign.h"
#include "mission/command.h"
#include "mission/mission_files.h"
#include "mission/state.h"
#include "mission/statistics.h"
#include "network/session.h"

#include <cstring>

void setup_player(int p) {
    if (p < 0 || p >= kPlayerRecords) return;
    if (p != 0) std::memcpy(&players[p], &players[0], sizeof(PlayerRecord));
    if (p < kCommandPlayers) {
        CommandRecord& c = command_records[p];
        c.command_code   = CMD_START_MISSION;
        c.param1 = c.param2 = c.param3 = 0;
        c.frame_count                  = 0;
    }
    players[p].first_person     = UBYTE(8 * p);
    players[p].mission_number   = mission_number;
    mission_state.mission_ticks = 0;
}

void setup_players() {
    if (network_game == 1) {
        net_join();
        if (net_joined) {
            local_player = net_get_local_player();
            setup_player(local_player);
            net_exchange_players(local_player, 0);
        }
        // Refused: the campaign's record back in place and no frame run.
        if (!net_joined) {
            net_restore_campaign();
            mission_flags &= UBYTE(~kMissionRunning);
        }
        return;
    }
    local_player = 0;
    network_game = 0;
    setup_player(0);
}
