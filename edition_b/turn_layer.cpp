// Edition B's turn layer: one player slot in play, and the command executor
// that runs a turn record's pending code and clears it. It shares edition
// A's actions for every code but the few this edition does its own way:
// the start and end of the mission, the use of a weapon (there is no
// air-raid item, and followers fire on foot or not), and the redeploy. A
// record passes edition A's checks before it runs, so that no code reaches
// a person outside its player's own eight.
#include "edition_b/turn_records.h"

#include "mission/command_detail.h"
#include "mission/mission_files.h"
#include "mission/panel.h"
#include "mission/person_driver.h"
#include "mission/person_threats.h"
#include "mission/state.h"
#include "mission/statistics.h"

namespace {

constexpr UBYTE kLastTurnCode   = 58;
constexpr UWORD kDeployClass    = 2;
constexpr UWORD kAgentClassBits = 0x1002; // an agent of a human player reads 2

SWORD s(UWORD v) {
    return SWORD(v);
}

CommandRecord as_command(const TurnRecord& t) {
    CommandRecord c{};
    c.command_code = t.command_code;
    c.param1       = UWORD(t.param1);
    c.param2       = UWORD(t.param2);
    c.param3       = UWORD(t.param3);
    return c;
}

bool has_rounds(const PersonRecord* a) {
    const Thing* held = live_thing(a->weapon);
    return held != nullptr && held->health >= 0;
}

// Followers of a human player's agent fire where it fires, whether or not
// the agent sits in a vehicle. A dead follower keeps its leader in this
// edition (and a drowned one its items) but fires no more: the shot would
// put it back on its feet, unseen, to follow the squad.
void followers_fire_on_foot_or_not(const PersonRecord* a, SWORD x, SWORD y, SWORD z) {
    if ((a->extra & kAgentClassBits) != kClassAgent) return;
    const UWORD self  = handle_of(a);
    PersonRecord* end = people_end != nullptr ? people_end : mission_state.people + kPeopleCount;
    for (PersonRecord* q = mission_state.people; q < end; ++q)
        if (q->type == THING_PERSON && q->leader == self && !person_dead(q))
            fire_at_point(q, x, y, z);
}

void use_weapon(int p, const CommandRecord& c) {
    PersonRecord* a = selected_agent(p);
    if (a == nullptr) return;
    const SWORD x = s(c.param1), y = s(c.param2), z = s(c.param3);
    if (a->weapon != 0 && can_take_order(a) && has_rounds(a)) fire_at_point(a, x, y, z);
    followers_fire_on_foot_or_not(a, x, y, z);
}

void squad_use_weapon(int p, const CommandRecord& c) {
    const SWORD x = s(c.param1), y = s(c.param2), z = s(c.param3);
    for (int i = 0; i < 4; ++i) {
        PersonRecord* a = team_person(p, i);
        if (a == nullptr) continue;
        if (a->weapon != 0 && in_squad(a) && has_rounds(a) && can_take_order(a))
            fire_at_point(a, x, y, z);
        followers_fire_on_foot_or_not(a, x, y, z);
    }
}

// The squad comes back; the panel stays as it is.
void reset_team(int p, const CommandRecord&) {
    deploy_team(p, kDeployClass);
}

CommandAction action_of(UBYTE code) {
    switch (code) {
    case CMD_START_MISSION:
    case CMD_SQUAD_START_MISSION: return start_mission;
    case CMD_LEAVE_MISSION:
    case CMD_SQUAD_LEAVE_MISSION: return leave_mission;
    case CMD_USE_WEAPON: return use_weapon;
    case CMD_SQUAD_USE_WEAPON: return squad_use_weapon;
    case CMD_RESET_TEAM:
    case CMD_SQUAD_RESET_TEAM: return reset_team;
    case CMD_TELEPORT: return nullptr; // no teleport in this edition
    default: return code < kSquadForm ? single_action(code) : squad_action(code);
    }
}

} // namespace

// The mission loads inside the executor, at the first frame's commands.
void start_mission(int p, const CommandRecord&) {
    load_mission("data/game01.dat", mission_number);
    deploy_team(p, kDeployClass);
    if (p == local_player) setup_mission_screen();
}

// Only the local player can leave; it ends the mission as withdrawn.
void leave_mission(int p, const CommandRecord&) {
    if (p == local_player)
        mission_flags = UBYTE((mission_flags | kMissionWithdrawn) & ~kMissionRunning);
}

TurnRecord& order_record(int p) {
    return turn_records[p & 7];
}

void setup_players() {
    local_player     = 0;
    net_player_count = 1;
    setup_player(0); // start-the-mission pending: the first frame loads it
}

void execute_command(int p) {
    if (p < 0 || p >= kTurnPlayers) return;
    TurnRecord& t         = turn_records[p];
    const CommandRecord c = as_command(t);
    if (c.command_code <= kLastTurnCode && command_acceptable(p, c))
        if (const CommandAction action = action_of(c.command_code)) action(p, c);
    t.command_code = CMD_NONE;
}

void execute_player_commands() {
    for (int p = 0; p < kTurnPlayers; ++p)
        execute_command(p);
}
