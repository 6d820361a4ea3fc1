// One computer agent's frame. Every frame the agent's first weapon is
// refilled, the agent is selected in its player's record and a bullet hit is
// noticed; the rest of the state machine runs only on the frames the
// players think on, except the hit countdown, which runs every frame.
//
//   0 choose a step -> 1 start it -> 2 run it until complete, then the next
//   bullet hit: any state -> 12 (countdown) -> 6 -> 9 chase / 10 attack
//   -> drop_target: back to the saved state (2 becomes 8: issue the step again)
#include "mission/ai.h"

#include "mission/command_detail.h"
#include "mission/person_threats.h"

namespace {

constexpr UBYTE kHitCountdown      = 10;
constexpr SWORD kSelfDestructBelow = 2; // health below this may turn to self-destruction
constexpr UWORD kSelfDestructOdds  = 5; // in 100
constexpr UBYTE kChaseHeart        = 255;
constexpr UBYTE kNeutralLevel      = 127;

bool is_retaliation(UBYTE state) {
    return state == AI_CHECK_TARGET || state == AI_CHASE || state == AI_ATTACK;
}

// The line from the agent to the retaliation target within the agent's range.
PersonRecord* line_to(PersonRecord* a, PersonRecord* t) {
    return line_of_fire_to_person(a, t, ai_range(a));
}

// The step kinds that are run again on every think while not complete.
bool runs_again(UBYTE kind) {
    return kind >= STEP_HUNT_PLAYER && kind <= STEP_DESTROY_VEHICLE && kind != STEP_SELF_DESTRUCT;
}

void run_step_in_hand(AiController& c, int k, int p, AiRecord& rec) {
    AiStep* steps = mission_state.ai_steps;
    if (c.step >= kAiStepCount) {
        c.ai_state = AI_CHOOSE_STEP;
        return;
    }
    const AiStep& s = steps[c.step];
    AiSharing& sh   = ai_sharing[p];
    if (s.flags & kStepDone) {
        // Another agent finished this chain.
        c.ai_state = AI_CHOOSE_STEP;
        if (sh.flag) sh.step = 0;
        c.step = UBYTE(root_step(c.step));
        return;
    }
    const int here = c.step;
    if (step_complete(here, c, k, p, rec)) {
        if (s.next == 0) return; // the chain has ended
        c.step = UBYTE(s.next);
        if (steps[c.step].kind == STEP_OBJECTIVES)
            choose_objective(c);
        else
            start_step(c, c.step);
        run_step(rec, c.step, p, k, c);
        return;
    }
    if (runs_again(s.kind)) run_step(rec, here, p, k, c);
    step_complete(here, c, k, p, rec);
}

void chase(AiController& c, PersonRecord* a, PersonRecord* t, int p, AiRecord& rec) {
    if (!is_wanted_target(c, t, p)) {
        drop_target(c, rec, p);
        return;
    }
    PersonRecord* r = line_to(a, t);
    if (r == t) {
        attack_target(rec, a, t, p, c);
    } else if (r != nullptr) {
        if (is_wanted_target(c, r, p)) attack_target(rec, a, r, p, c);
    } else if (c.approach_sent == 0) {
        c.approach_sent = 1;
        ai_levels(rec, p, kChaseHeart, kNeutralLevel, kNeutralLevel);
        ai_order(rec, p, CMD_FOLLOW, c.target);
    }
}

void attack(AiController& c, PersonRecord* a, PersonRecord* t, int p, AiRecord& rec) {
    PersonRecord* r = line_to(a, t);
    if (r == nullptr) {
        if (is_wanted_target(c, t, p))
            c.ai_state = AI_CHASE;
        else
            drop_target(c, rec, p);
    } else if (r == t) {
        if (is_wanted_target(c, t, p))
            attack_target(rec, a, t, p, c);
        else
            drop_target(c, rec, p);
    } else if (is_wanted_target(c, r, p)) {
        attack_target(rec, a, r, p, c);
    }
}

void count_down_hit(AiController& c, const PersonRecord* a) {
    if (a->state == PERSON_HIT_BY_BULLET || a->state == PERSON_KNOCKED_BACK) return;
    if (--c.countdown != 0) return;
    c.ai_state = c.next_state;
    if (!is_retaliation(c.ai_state)) {
        c.saved_state   = c.ai_state;
        c.ai_state      = AI_CHECK_TARGET;
        c.approach_sent = 0;
    }
}

void by_state(AiController& c, int k, int p, AiRecord& rec) {
    PersonRecord* a = c.person;
    switch (c.ai_state) {
    case AI_CHOOSE_STEP: choose_step(c); break;
    case AI_START_STEP:
        c.ai_state = AI_RUN_STEP;
        run_step(rec, c.step, p, k, c);
        break;
    case AI_RUN_STEP: run_step_in_hand(c, k, p, rec); break;
    case AI_SELF_DESTRUCT: ai_order(rec, p, CMD_SELF_DESTRUCT); break;
    case AI_CHECK_TARGET:
        if (target_still_alive(rec, c.target, c, p)) {
            PersonRecord* t = ai_person(c.target);
            c.ai_state      = line_to(a, t) == t ? AI_ATTACK : AI_CHASE;
        }
        break;
    case AI_RESTART_STEP:
        run_step(rec, c.step, p, k, c);
        c.ai_state = AI_RUN_STEP;
        break;
    case AI_CHASE:
        if (target_still_alive(rec, c.target, c, p)) chase(c, a, ai_person(c.target), p, rec);
        break;
    case AI_ATTACK:
        if (target_still_alive(rec, c.target, c, p)) attack(c, a, ai_person(c.target), p, rec);
        break;
    case AI_HIT: count_down_hit(c, a); break;
    default: break;
    }
}

// A walk that ended short of its point is issued again.
void check_walk(AiController& c) {
    const PersonRecord* a = c.person;
    if (a->state != PERSON_IDLE || c.step >= kAiStepCount) return;
    const AiStep& s = mission_state.ai_steps[c.step];
    if (s.kind != STEP_COMMAND || s.step_code != CMD_WALK) return;
    if (SWORD(s.args[0]) != a->x || SWORD(s.args[1]) != a->y || SWORD(s.args[2]) != a->z)
        c.ai_state = AI_RESTART_STEP;
}

} // namespace

void run_agent_ai(AiController& c, int k, int p, AiRecord& rec, bool think) {
    PersonRecord* a = c.person;
    if (a == nullptr || a->type != THING_PERSON || person_dead(a)) {
        c.ai_state = AI_DEAD;
        return;
    }
    // A computer agent's first weapon never runs dry.
    if (ItemRecord* f = ai_first_item(a); f != nullptr && f->state < kWeaponKinds)
        f->health = SWORD(max_ammo[f->state] / 4);
    ai_order(rec, p, CMD_SELECT_AGENT, UWORD(k));
    bool act = think || c.ai_state == AI_HIT;
    if (a->hits & kHitBullet) {
        if (a->health >= kSelfDestructBelow) {
            ai_order(rec, p, CMD_STOP);
            c.target = a->attacker;
            if (c.ai_state != AI_HIT) {
                c.next_state = c.ai_state;
                c.ai_state   = AI_HIT;
                c.countdown  = kHitCountdown;
            }
            c.approach_sent = 0;
            act             = true;
        } else if (random_number(100) < kSelfDestructOdds) {
            c.ai_state = AI_SELF_DESTRUCT;
            act        = true;
        }
    }
    if (!act) return;
    by_state(c, k, p, rec);
    check_walk(c);
}
