// Running a script step and deciding when it is complete, one row per step
// kind. A step names things by handle; what it names may have died, been
// freed or been reused by the time it runs, so each handle is looked up by
// the type the step needs, and a thing that is gone counts as dead: the
// steps that wait for its death complete (those that pursue a person once
// the next run has cleared it).
#include "mission/ai.h"

#include "mission/command_detail.h"
#include "mission/items_carried.h"
#include "mission/mission_files.h"
#include "mission/person_driver.h"
#include "mission/person_threats.h"

namespace {

constexpr UBYTE kFullLevel    = 255;
constexpr UBYTE kNeutralLevel = 127;
constexpr UBYTE kWaitsForever = 100;  // a wait count above this never counts down
constexpr UWORD kNearbySquad  = 3840; // a wait ends when the whole local squad is this near

bool live(const PersonRecord* q) {
    return q != nullptr && !person_dead(q);
}

bool destroyed(const VehicleRecord* v) {
    return v == nullptr || (v->flags2 & kThingDead);
}

// Kind 1: how a command step ends, by its code. Codes not listed never end.
bool command_complete(const AiStep& s, const PersonRecord* a) {
    switch (s.step_code) {
    case CMD_WALK: return a->state == PERSON_IDLE;
    case CMD_FOLLOW: {
        // Following ends when the followed thing is gone or dead.
        const Thing* t = live_thing(s.args[0]);
        return t == nullptr || (t->flags2 & kThingDead);
    }
    case CMD_ENTER_VEHICLE: return a->vehicle == s.args[0];
    case CMD_HOLSTER:
    case CMD_SET_HEART_LEVEL:
    case CMD_SET_BRAIN_LEVEL:
    case CMD_SET_EYES_LEVEL:
    case CMD_SET_LEVELS:
    case CMD_LEAVE_VEHICLE: return true;
    default: return false;
    }
}

// A target that died is cleared by go_after_target on the think after, which
// also holsters the weapon and lowers the levels; only then does a step
// that pursued it end, so the agent never goes on with its gun drawn.
// A persuasion whose target died ends there as well: waiting on for a
// cleared target to be won over would hold the agent on the step for good.
bool persuaded_or_cleared(const AiController& c) {
    const PersonRecord* t = ai_person(c.target_thing);
    return c.target_thing == 0 || (live(t) && t->leader == handle_of(c.person));
}

// Kind 4: whether the objective in hand is met from this agent's side.
bool objective_met(const AiController& c) {
    const Objective& o    = mission_state.objectives[c.index];
    const PersonRecord* a = c.person;
    switch (o.kind) {
    case OBJECTIVE_PERSUADE: return persuaded_or_cleared(c);
    case OBJECTIVE_ASSASSINATE: return c.target_thing == 0;
    case OBJECTIVE_TAKE_WEAPON: {
        const ItemRecord* item = ai_item(c.target_thing);
        return item == nullptr || item->carrier == handle_of(a);
    }
    case OBJECTIVE_DESTROY_CAR: return destroyed(ai_vehicle(c.target_thing));
    case OBJECTIVE_EVACUATE: return a->x == o.x && a->y == o.y && a->z == o.z;
    default: return false;
    }
}

bool objectives_complete(AiController& c) {
    if (c.index >= kObjectiveSlots) return true; // no open objective is left
    if (!objective_met(c)) return false;
    // Past the last objective there is none to go on with.
    const int next = c.index + 1;
    if (next < kObjectiveSlots && mission_state.objectives[next].kind != OBJECTIVE_NONE) {
        choose_objective(c);
        return false;
    }
    return true;
}

// Any live person in the hunted player's own eight slots keeps the hunt on,
// wherever its squad starts among them.
bool hunted_player_gone(const AiStep& s) {
    const int q = s.args[0] & 0xFF;
    if (q >= kAiPlayers) return true;
    for (int n = 8 * q; n < 8 * q + 8; ++n) {
        const PersonRecord* m = person_by_number(n);
        if (m != nullptr && m->type == THING_PERSON && live(m)) return false;
    }
    return true;
}

// Every step of a chain, visited once each, so that a chain whose `next`
// links run in a loop (a patrol) is marked and left.
void mark_chain_done(int root) {
    bool seen[kAiStepCount] = {};
    for (int s = root; s >= 0 && s < kAiStepCount && !seen[s];) {
        seen[s] = true;
        mission_state.ai_steps[s].flags |= kStepDone;
        s = mission_state.ai_steps[s].next;
        if (s == 0) break;
    }
}

void end_chain(int s, AiController& c) {
    c.step          = kNoStep;
    c.ai_state      = AI_CHOOSE_STEP;
    c.approach_sent = 0;
    c.index         = 0;
    c.target_thing  = 0;
    c.target        = 0;
    mark_chain_done(root_step(s));
    AiSharing& sh = ai_sharing[c.player & 7];
    if (sh.flag) sh.step = 0;
}

void drop_time_bomb(AiRecord& rec, const PersonRecord* a, int p) {
    UWORD bomb = 0;
    walk_carried_chain(a->first_item, [&](const ItemRecord* item) {
        if (item->state == WEAPON_TIME_BOMB) bomb = handle_of(item);
        return bomb == 0;
    });
    if (bomb != 0) ai_order(rec, p, CMD_DROP_WEAPON, bomb);
}

void run_command_step(AiRecord& rec, AiStep& s, int p, int k, AiController& c) {
    switch (s.step_code) {
    case CMD_SET_HEART_LEVEL:
    case CMD_SET_BRAIN_LEVEL:
    case CMD_SET_EYES_LEVEL: s.args[0] = UWORD(k); break;
    case CMD_ENTER_VEHICLE: {
        // A wreck cannot be boarded: the step becomes a walk to where it is.
        const VehicleRecord* v = ai_vehicle(s.args[0]);
        if (v != nullptr && (v->flags2 & kThingDead)) {
            s.step_code = CMD_WALK;
            s.args[0]   = UWORD(v->x);
            s.args[1]   = UWORD(v->y);
            s.args[2]   = UWORD(v->z);
        }
        break;
    }
    default: break;
    }
    // The script check refuses these; a step changed in memory still never
    // gives them.
    const bool forbidden = s.step_code == CMD_START_MISSION || s.step_code == CMD_RESET_TEAM ||
                           s.step_code == CMD_SQUAD_START_MISSION ||
                           s.step_code == CMD_SQUAD_RESET_TEAM;
    if (!forbidden) ai_order(rec, p, s.step_code, s.args[0], s.args[1], s.args[2]);
    c.ai_state = AI_RUN_STEP;
}

void take_item(AiRecord& rec, int p, AiController& c) {
    PersonRecord* a        = c.person;
    const ItemRecord* item = ai_item(c.target_thing);
    if (item == nullptr) return;
    if (c.approach_sent == 0) {
        ai_levels(rec, p, kFullLevel, kNeutralLevel, kNeutralLevel);
        ai_order(rec, p, CMD_PICK_UP, c.target_thing);
        c.approach_sent = 1;
        return;
    }
    PersonRecord* carrier = ai_person(item->carrier);
    if (carrier == nullptr || carrier == a) return;
    PersonRecord* r = line_of_fire_to_person(a, carrier, ai_range(a));
    if (r == nullptr) {
        if (a->state == PERSON_IDLE) c.approach_sent = 0;
        return;
    }
    if (r == carrier || is_wanted_target(c, r, p)) attack_target(rec, a, r, p, c);
    c.approach_sent = 1;
}

void work_on_objective(AiRecord& rec, int p, AiController& c) {
    if (c.index >= kObjectiveSlots) return;
    const Objective& o = mission_state.objectives[c.index];
    switch (o.kind) {
    case OBJECTIVE_PERSUADE: go_after_target(c, rec, p, true); break;
    case OBJECTIVE_ASSASSINATE: go_after_target(c, rec, p, false); break;
    case OBJECTIVE_TAKE_WEAPON: take_item(rec, p, c); break;
    case OBJECTIVE_DESTROY_CAR: attack_vehicle(c, rec, p); break;
    case OBJECTIVE_EVACUATE:
        if (c.approach_sent == 0) {
            ai_order(rec, p, CMD_WALK, UWORD(o.x), UWORD(o.y), UWORD(o.z));
            c.approach_sent = 1;
        }
        break;
    default: break;
    }
}

void wait(AiController& c) {
    if (c.index <= kWaitsForever) --c.index;
    const PersonRecord* a   = c.person;
    const PersonRecord* far = farthest_squad_member(a, local_player);
    if (far != nullptr && get_distance(SWORD(far->x - a->x), SWORD(far->y - a->y)) < kNearbySquad)
        c.index = 0;
}

} // namespace

void run_step(AiRecord& rec, int s, int p, int k, AiController& c) {
    if (s < 0 || s >= kAiStepCount || c.person == nullptr) return;
    AiStep& step = mission_state.ai_steps[s];
    switch (step.kind) {
    case STEP_COMMAND: run_command_step(rec, step, p, k, c); break;
    case STEP_PLANT_BOMB: drop_time_bomb(rec, c.person, p); break;
    case STEP_HUNT_PLAYER:
        if (c.target_thing != 0) {
            go_after_target(c, rec, p, false);
        } else {
            if (c.index == kNoStep) c.index = UBYTE(step.args[0]);
            const PersonRecord* weakest = weakest_squad_member(c.index);
            c.target_thing              = weakest != nullptr ? handle_of(weakest) : 0;
        }
        break;
    case STEP_OBJECTIVES: work_on_objective(rec, p, c); break;
    case STEP_SET_SHARING: ai_sharing[p & 7].flag = UBYTE(step.args[0]); break;
    case STEP_SELF_DESTRUCT: c.ai_state = AI_SELF_DESTRUCT; break;
    case STEP_WAIT: wait(c); break;
    case STEP_ATTACK_THING: go_after_target(c, rec, p, false); break;
    case STEP_PERSUADE_THING: go_after_target(c, rec, p, true); break;
    case STEP_DESTROY_VEHICLE: attack_vehicle(c, rec, p); break;
    default: break; // kind 0 or unknown: nothing to do
    }
}

UBYTE step_complete(int s, AiController& c, int k, int p, AiRecord& rec) {
    (void)k;
    if (s < 0 || s >= kAiStepCount || c.person == nullptr) return 0;
    const AiStep& step    = mission_state.ai_steps[s];
    const PersonRecord* a = c.person;
    bool complete         = false;
    switch (step.kind) {
    case STEP_COMMAND: complete = command_complete(step, a); break;
    case STEP_HUNT_PLAYER: complete = hunted_player_gone(step); break;
    case STEP_OBJECTIVES: complete = objectives_complete(c); break;
    case STEP_SELF_DESTRUCT: complete = false; break;
    case STEP_WAIT: complete = c.index == 0; break;
    case STEP_ATTACK_THING: complete = c.target_thing == 0; break;
    case STEP_PERSUADE_THING:
        if (c.target_thing != 0 && persuaded_or_cleared(c)) { // won over
            c.target_thing = 0;
            ai_order(rec, p, CMD_HOLSTER);
        }
        complete = c.target_thing == 0;
        break;
    case STEP_DESTROY_VEHICLE: complete = destroyed(ai_vehicle(c.target_thing)); break;
    default:
        complete = true;
        break; // kinds 2 and 5 at once; kind 0 or unknown: nothing to wait for
    }
    if (complete && step.next == 0) end_chain(s, c);
    return complete ? 1 : 0;
}
