// The computer players' script: chains of steps in the game image, linked
// forward by `next` and back to their first step by `parent`. Only first
// steps are chosen; an agent then walks its chain, and once one agent
// finishes a chain, every step of it is done for the rest of the mission.
// The script comes from a file, so it is checked before anything follows its
// links: back links must reach a first step, and a step must not order what
// would reload the mission or redeploy the squad as a human team.
#include "mission/ai.h"

#include "mission/command_detail.h"
#include "mission/weapons.h"

namespace {

constexpr int kMaxLinks = kAiStepCount - 1;

// Commands a script may not give: loading the mission again under the
// running controllers, or redeploying the squad as a human team.
bool forbidden_command(UBYTE code) {
    return code == CMD_START_MISSION || code == CMD_RESET_TEAM || code == CMD_SQUAD_START_MISSION ||
           code == CMD_SQUAD_RESET_TEAM;
}

bool parent_reaches_first(int s) {
    for (int links = 0; links < kMaxLinks; ++links) {
        s = mission_state.ai_steps[s].parent;
        if (s == 0) return true;
    }
    return false;
}

bool any_of_first_four_alive() {
    for (int n = 0; n < 4; ++n) {
        const PersonRecord& q = mission_state.people[n];
        if (q.type == THING_PERSON && !person_dead(&q)) return true;
    }
    return false;
}

// The first step of a chain that the agent may take; on the first pass only
// steps nobody has taken yet.
int find_first_step(const AiController& c, bool untaken_only) {
    for (int s = 1; s < kAiStepCount; ++s) {
        const AiStep& step = mission_state.ai_steps[s];
        if (step.parent != 0 || (step.flags & (kStepDone | kStepNever))) continue;
        if (untaken_only && step.uses != 0) continue;
        if (step_applies(c, s)) return s;
    }
    return 0;
}

} // namespace

const char* check_ai_script() {
    const MissionState& m = mission_state;
    const AiSettings& s   = m.ai_settings;
    if (s.player_count > kAiPlayers || s.agents_per_player > kAiPlayers || s.difficulty > 3 ||
        s.weapon_choice >= kWeaponKinds)
        return "computer-player settings out of range";
    for (const AiStep& step : m.ai_steps)
        if (step.next >= kAiStepCount || step.parent >= kAiStepCount)
            return "a computer-player step links outside the script";
    // Entry 0 runs too, when no step can be chosen.
    for (int i = 0; i < kAiStepCount; ++i) {
        const AiStep& step = m.ai_steps[i];
        if (!parent_reaches_first(i))
            return "a computer-player step's chain never reaches its first step";
        if (step.kind == STEP_COMMAND && forbidden_command(step.step_code))
            return "a computer-player step orders the mission or the team started again";
        if (step.kind == STEP_HUNT_PLAYER && (step.args[0] & 0xFF) >= kAiPlayers)
            return "a computer-player step hunts a player that does not exist";
    }
    return nullptr;
}

int root_step(int s) {
    if (s < 0 || s >= kAiStepCount) return 0;
    for (int links = 0; links < kMaxLinks; ++links) {
        const int parent = mission_state.ai_steps[s].parent;
        if (parent == 0 || parent >= kAiStepCount) break;
        s = parent;
    }
    return s;
}

UBYTE step_applies(const AiController& c, int s) {
    const AiStep& step = mission_state.ai_steps[s];
    if (step.player != kAnyPlayer && step.player != c.player) return 0;
    if (step.kind == STEP_HUNT_PLAYER && (step.args[0] & 0xFF) == c.player) return 0;
    if ((step.flags & kStepTimeBombOnly) &&
        (c.person == nullptr || !carries_weapon_kind(c.person, WEAPON_TIME_BOMB)))
        return 0;
    return 1;
}

void choose_step(AiController& c) {
    AiSharing& sh = ai_sharing[c.player & 7];
    int s         = sh.flag && sh.step != 0 ? sh.step : 0;
    if (s == 0) s = find_first_step(c, true);
    if (s == 0) s = find_first_step(c, false);
    if (s != 0) {
        c.step = UBYTE(s);
        ++mission_state.ai_steps[s].uses;
        c.ai_state = AI_START_STEP;
        start_step(c, s);
        if (sh.flag && sh.step == 0) sh.step = UBYTE(s);
        return;
    }
    // Nothing to choose: the agent works on entry 0.
    c.ai_state      = AI_START_STEP;
    c.target_thing  = 0;
    c.step          = 0;
    c.approach_sent = 0;
    if (any_of_first_four_alive()) {
        c.index = kNoStep;
        return;
    }
    AiStep& idle   = mission_state.ai_steps[0];
    idle           = AiStep{};
    idle.kind      = STEP_COMMAND;
    idle.step_code = CMD_WALK;
}

void start_step(AiController& c, int s) {
    const AiStep& step = mission_state.ai_steps[s];
    switch (step.kind) {
    case STEP_HUNT_PLAYER:
        c.target_thing  = 0;
        c.index         = kNoStep;
        c.approach_sent = 0;
        break;
    case STEP_OBJECTIVES: choose_objective(c); break;
    case STEP_WAIT: c.index = UBYTE(step.args[0]); break;
    case STEP_ATTACK_THING:
    case STEP_PERSUADE_THING:
    case STEP_DESTROY_VEHICLE: c.target_thing = step.args[0]; break;
    default: break;
    }
}

void choose_objective(AiController& c) {
    const Objective* o = mission_state.objectives;
    int i              = 0;
    for (; i < kObjectiveSlots; ++i) {
        const bool take    = o[i].kind == OBJECTIVE_TAKE_WEAPON;
        const bool carried = take && carries_item(c, o[i].target);
        if (o[i].done == 0 ? !carried : take && !carried) break;
    }
    c.index         = UBYTE(i);
    c.approach_sent = 0;
    c.target_thing  = 0;
    if (i == kObjectiveSlots) return;
    switch (o[i].kind) {
    case OBJECTIVE_PERSUADE:
    case OBJECTIVE_ASSASSINATE:
    case OBJECTIVE_TAKE_WEAPON:
    case OBJECTIVE_DESTROY_CAR:
    case OBJECTIVE_USE_VEHICLE: c.target_thing = o[i].target; break;
    default: break;
    }
}
