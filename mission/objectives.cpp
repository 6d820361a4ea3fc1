// Objectives and the end of a mission. Single play ends the mission itself
// by clearing the running bit; a network game puts the leave command into
// the local record instead, so that the end reaches every machine at the
// same lockstep frame. Objectives are evaluated only in single play, and only
// until the mission is won or lost.
#include "mission/objectives.h"

#include "frontend/handover.h"
#include "library/input.h"
#include "library/music.h"
#include "library/sound.h"
#include "mission/command.h"
#include "mission/edition.h"
#include "mission/hud.h"
#include "mission/mission_files.h"
#include "mission/statistics.h"

#include "host/machine.h"

ULONG end_tick          = 0;
SLONG end_music_pending = 0;

namespace {

constexpr UBYTE kKeyEsc   = 0x01;
constexpr UBYTE kKeyP     = 0x19;
constexpr UBYTE kKeyC     = 0x2E;
constexpr UBYTE kKeySpace = 0x39;

constexpr UBYTE kSoundLost      = 24;
constexpr UBYTE kSoundWon       = 23;
constexpr UBYTE kResultPriority = 127;
constexpr UWORD kEvacuateReach  = 768;
constexpr int kFirstNonPlayer   = 8; // persons 0..7 are the local player's slots at most

// The keyboard handler writes the key table between any two host calls; a
// busy wait reads it afresh on every pass.
bool key_down(UBYTE scan) {
    return static_cast<volatile UBYTE*>(KeyOn)[scan] != 0;
}

void wait_for_key(UBYTE scan, bool down) {
    while (key_down(scan) != down)
        host_idle();
}

bool decided() {
    return mission_flags & (kMissionWon | kMissionLost);
}

int local() {
    return local_player & 7;
}

// One of the local player's four agents (persons first .. first + 3).
bool is_own_agent(UWORD handle) {
    const int n = person_number(handle) - players[local()].first_person;
    return handle != 0 && n >= 0 && n < 4;
}

PersonRecord* own_agent(int i) {
    return person_by_number(players[local()].first_person + i);
}

template <typename T> bool dead(const T* t) {
    return t->flags2 & kThingDead;
}

// The loss is due: after the end music has stopped, or without music 577
// ticks after the loss.
bool loss_end_due() {
    if (!(mission_flags & kMissionLost)) return false;
    if (music_available) return end_music_pending == 0;
    return ULONG(game_ticks - end_tick) > kLossEndTicks;
}

// Space or Esc held acknowledges the result once both are released.
bool result_acknowledged() {
    if (!key_down(kKeySpace) && !key_down(kKeyEsc)) return false;
    while (key_down(kKeySpace) || key_down(kKeyEsc))
        host_idle();
    return true;
}

// The pause stands the whole game still; only the interrupt handlers run.
void pause_game() {
    PauseMusic();
    PauseSound();
    wait_for_key(kKeyP, false);
    wait_for_key(kKeyP, true);
    wait_for_key(kKeyP, false);
    ResumeMusic();
    ResumeSound();
}

void leave_by_command() {
    order_record(local()).command_code = CMD_LEAVE_MISSION;
}

void check_network_game() {
    if (!decided()) {
        if (key_down(kKeyEsc)) {
            leave_by_command();
            return;
        }
        int dead_agents = 0;
        for (int i = 0; i < 4; ++i)
            if (const PersonRecord* a = own_agent(i); a != nullptr && dead(a)) ++dead_agents;
        if (dead_agents == 4) fail_mission();
        if (agents_killed != 0) win_network_mission();
        return;
    }
    if (loss_end_due()) leave_by_command();
    if (result_acknowledged()) leave_by_command();
}

// ---- The objective rules ------------------------------------------------------

// Whether the objective was open when its turn came decides the open mark
// for the kinds that must be done before an evacuation.
void persuade(Objective& o) {
    o.done          = 0;
    PersonRecord* t = person_at(o.target);
    if (t == nullptr) return;
    t->class_ |= kClassNoReaction;
    if (dead(t)) fail_mission();
    UWORD leader = t->leader;
    if (const PersonRecord* l = person_at(leader); l != nullptr && l->leader != 0)
        leader = l->leader;
    if (is_own_agent(leader)) o.done = 1;
}

void take_weapon(Objective& o) {
    o.done               = 0;
    const ItemRecord* it = item_at(o.target);
    if (it == nullptr || it->carrier == 0) return;
    UWORD holder = it->carrier;
    if (const PersonRecord* p = person_at(holder); p != nullptr && p->leader != 0)
        holder = p->leader;
    if (is_own_agent(holder)) o.done = 1;
}

bool target_dead(const Objective& o) {
    const Thing* t = thing_at(o.target);
    return t != nullptr && dead(t);
}

// Living people from person 8 up to the end of the used slots that match.
template <typename Match> int count_people(Match match) {
    int n = 0;
    for (const PersonRecord* p = &mission_state.people[kFirstNonPlayer]; p < people_end; ++p)
        if (p->type == THING_PERSON && !dead(p) && match(*p)) ++n;
    return n;
}

void open_rule(Objective& o) {
    switch (o.kind) {
    case OBJECTIVE_ASSASSINATE:
    case OBJECTIVE_DESTROY_CAR:
        if (target_dead(o)) o.done = 1;
        break;
    case OBJECTIVE_PROTECT:
        if (target_dead(o)) fail_mission();
        break;
    case OBJECTIVE_KILL_POLICE:
        if (count_people([](const PersonRecord& p) { return p.class_ & kClassPolice; }) == 0)
            o.done = 1;
        break;
    case OBJECTIVE_ELIMINATE_AGENTS:
        if (count_people([](const PersonRecord& p) {
                return (p.person_flags & kPersonComputer) && !is_own_agent(p.leader);
            }) == 0)
            o.done = 1;
        break;
    case OBJECTIVE_USE_VEHICLE:
        if (const VehicleRecord* v = vehicle_at(o.target)) {
            if (is_own_agent(v->first_occupant)) o.done = 1;
            if (dead(v)) fail_mission();
        }
        break;
    default: break;
    }
}

bool within_reach(SWORD x, SWORD y, const Objective& at) {
    return get_distance(SWORD(x - at.x), SWORD(y - at.y)) <= kEvacuateReach;
}

// Every living squad agent stands at the point, and so do the persuaded
// people and the items of the earlier objectives.
bool evacuated(int i) {
    const Objective* list = mission_state.objectives;
    const Objective& e    = list[i];
    for (int a = 0; a < 4; ++a) {
        const PersonRecord* p = own_agent(a);
        if (p == nullptr || !(p->person_flags & kPersonSquad) || dead(p)) continue;
        if (!within_reach(p->x, p->y, e)) return false;
    }
    for (int j = 0; j < i; ++j) {
        if (list[j].kind == OBJECTIVE_PERSUADE) {
            const PersonRecord* t = person_at(list[j].target);
            if (t != nullptr && !dead(t) && !within_reach(t->x, t->y, e)) return false;
        } else if (list[j].kind == OBJECTIVE_TAKE_WEAPON) {
            const ItemRecord* it = item_at(list[j].target);
            if (it != nullptr && !within_reach(it->x, it->y, e)) return false;
        }
    }
    return true;
}

bool sets_open_mark(UWORD kind) {
    switch (kind) {
    case OBJECTIVE_ASSASSINATE:
    case OBJECTIVE_PROTECT:
    case OBJECTIVE_KILL_POLICE:
    case OBJECTIVE_ELIMINATE_AGENTS:
    case OBJECTIVE_DESTROY_CAR:
    case OBJECTIVE_USE_VEHICLE: return true;
    default: return false;
    }
}

void evaluate_objectives() {
    bool open_mark = false;
    for (int i = 0; i < kObjectiveSlots; ++i) {
        Objective& o = mission_state.objectives[i];
        switch (o.kind) {
        case OBJECTIVE_NONE: o.done = 1; break;
        case OBJECTIVE_PERSUADE: persuade(o); break;
        case OBJECTIVE_TAKE_WEAPON: take_weapon(o); break;
        case OBJECTIVE_EVACUATE:
            if (!open_mark && evacuated(i)) o.done = 1;
            open_mark = true; // a later evacuation is never evaluated
            break;
        default:
            if (!sets_open_mark(o.kind) || o.done != 0) break;
            open_mark = true;
            open_rule(o);
            break;
        }
    }
}

bool all_objectives_done() {
    for (const Objective& o : mission_state.objectives)
        if (o.done != 1) return false;
    return true;
}

bool squad_lost() {
    int squad = 0, dead_agents = 0;
    for (int i = 0; i < 4; ++i) {
        const PersonRecord* a = own_agent(i);
        if (a == nullptr) continue;
        if (a->person_flags & kPersonSquad) ++squad;
        if (dead(a)) ++dead_agents;
    }
    return squad == dead_agents;
}

void check_single_play() {
    if (decided()) {
        if (loss_end_due()) mission_flags &= UBYTE(~kMissionRunning);
        if (result_acknowledged()) mission_flags &= UBYTE(~kMissionRunning);
        return;
    }
    if (key_down(kKeyEsc)) {
        mission_flags = UBYTE((mission_flags | kMissionWithdrawn) & ~kMissionRunning);
        return;
    }
    if (squad_lost()) {
        fail_mission();
        return;
    }
    evaluate_objectives();
    if (all_objectives_done() || (key_down(kKeyC) && debug_keys_cheat)) complete_mission();
}

void mark_result(UBYTE bit) {
    mission_flags     = UBYTE(mission_flags | bit);
    end_tick          = game_ticks;
    end_music_pending = 1;
}

} // namespace

void check_mission_status() {
    // Edition B has no network game: its check is always single play's.
    const bool networked = !kEditionB && network_game;
    if (key_down(kKeyP) && !networked) pause_game();
    if (networked)
        check_network_game();
    else
        check_single_play();
}

void fail_mission() {
    if (decided()) return;
    mark_result(kMissionLost);
    RequestSound(kSoundLost, kResultPriority);
}

void complete_mission() {
    if (decided()) return;
    show_mission_complete();
    mark_result(kMissionWon);
    RequestSound(kSoundWon, kResultPriority);
}

void win_network_mission() {
    if (decided()) return;
    show_mission_complete();
    mark_result(kMissionWon);
}
