// Edition A's command layer: the command records of players 0..7 run in
// slot order, in a network game after the lockstep exchange; the mission
// starts inside the interpreter (so every machine of a network game loads it
// at the same lockstep point) and ends for one player at a time. Edition B's
// turn layer is in edition_b/.
#include "mission/command_detail.h"

#include "library/screen.h"
#include "mission/mission_files.h"
#include "mission/panel.h"
#include "mission/person_driver.h"
#include "mission/state.h"
#include "mission/statistics.h"
#include "network/session.h"

namespace {

constexpr UWORD kDeployClass = 2;

// Takes one of another player's agents out of play at its team square.
void withdraw_agent(PersonRecord* a, int t, SWORD x0, SWORD y0, SWORD z0) {
    person_leave_vehicle(a);
    a->hits           = 0;
    a->state          = PERSON_DEAD;
    a->leader         = 0;
    a->weapon         = 0;
    a->fire_countdown = 0;
    a->flags16 |= kPersonHidden | kPersonDead;
    a->person_flags &= UBYTE(~kPersonSquad);
    const SWORD x = SWORD((x0 & 0xFF00) + ((t - 1) >> 1) * 128 + 64);
    const SWORD y = SWORD((y0 & 0xFF00) + ((t - 1) & 1) * 128 + 64);
    move_thing(reinterpret_cast<Thing*>(a), x, y, z0);
}

void hide_player(int p) {
    for (int i = 0; i < 8; ++i)
        if (PersonRecord* q = person_by_number(players[p].first_person + i))
            q->flags |= kThingHidden;
}

} // namespace

void start_mission(int p, const CommandRecord&) {
    if (!network_game) {
        load_mission("data/game01.dat", mission_number);
        deploy_team(p, kDeployClass);
    } else {
        // Every machine loads at its own command 1; the others' are cleared.
        if (p != local_player) return;
        load_mission("data/game01.dat", players[0].mission_number);
        const int machines = net_get_player_count();
        for (int i = 0; i < kCommandPlayers; ++i) {
            if (i < machines) {
                deploy_team(i, kDeployClass);
                players[i].colour = UBYTE(i);
            } else {
                hide_player(i);
            }
        }
    }
    if (p == local_player) setup_mission_screen();
}

void leave_mission(int p, const CommandRecord&) {
    if (p == local_player) {
        if (!network_game) mission_flags |= kMissionWithdrawn;
        mission_flags &= UBYTE(~kMissionRunning);
        if (network_game) net_leave(p); // the name and sessions go; a next join starts afresh
        return;
    }
    const PersonRecord* first = person_by_number(players[p].first_person);
    const SWORD x0 = first ? first->x : 0, y0 = first ? first->y : 0, z0 = first ? first->z : 0;
    for (int i = 0; i < 4; ++i)
        if (PersonRecord* a = team_person(p, i))
            withdraw_agent(a, players[p].agents[i].team_position, x0, y0, z0);
    if (network_game) net_leave(p);
}

CommandRecord& order_record(int p) {
    return command_records[p & 7];
}

void execute_command(int p) {
    if (p < 0 || p >= kCommandPlayers) return;
    const CommandRecord c = command_records[p];
    if (c.command_code <= kLastCommandCode && command_acceptable(p, c)) {
        const CommandAction action = c.command_code < kSquadForm ? single_action(c.command_code)
                                                                 : squad_action(c.command_code);
        if (action != nullptr) action(p, c);
    }
    command_records[p].command_code = CMD_NONE;
}

void execute_player_commands() {
    for (int p = 0; p < kCommandPlayers; ++p)
        execute_command(p);
}

void execute_network_commands() {
    net_exchange_commands();
    const UWORD local = command_records[local_player & 7].sync_word;
    for (int p = 0; p < kCommandPlayers; ++p)
        if (command_records[p].sync_word != local && net_is_connected(p))
            set_colour(0, 63, 63, 63); // the machines disagree: a visible sign
    for (int p = 0; p < kCommandPlayers; ++p)
        execute_command(p);
}
