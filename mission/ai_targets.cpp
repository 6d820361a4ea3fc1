// What a computer agent goes after and how: which classes its player wants
// hit, the approach and the shot at a person or a vehicle, the persuasion,
// and the choice of the weakest member of a squad to hunt. Every thing a
// controller names is looked up by the type it must have; a slot that has
// been freed or reused as something else counts as gone.
#include "mission/ai.h"

#include "frontend/handover.h"
#include "mission/command_detail.h"
#include "mission/items_carried.h"
#include "mission/mission_files.h"
#include "mission/person_threats.h"

namespace {

constexpr UBYTE kNeutralLevel  = 127;
constexpr UBYTE kFullLevel     = 255;
constexpr SWORD kAimAbove      = 128; // shots go at the middle of the body
constexpr SWORD kStepAside     = 128; // a walk off a target standing on the agent's spot
constexpr UWORD kPersuadeReach = 256;
constexpr int kWeakestBound    = 10000000;
// Person numbers 0..63 map to players 0..7 by dividing by 8, so a number below this bound is a
// usable index into players.
constexpr int kComputerSlots   = 64; // persons above belong to no player

// Threat score of a carried kind with ammunition left, by weapon kind.
constexpr int kHuntScore[kWeaponKinds] = {
    0,    // none
    0,    // persuadertron
    1,    // air raid com
    1000, // gauss gun
    7,    // shotgun
    3,    // uzi
    14,   // mini-gun
    112,  // laser
    2,    // flamer
    5,    // long range
};

bool live(const PersonRecord* q) {
    return q != nullptr && !person_dead(q);
}

// The lower the score, the easier the prey. A shotgun and an uzi with ammunition give 7 + 3 = 10;
// chest level 2 makes that 30, and health above 4 makes it 60. Both later steps multiply, so a
// person with no scoring weapon stays at 0 however well protected.
int hunt_score(const PersonRecord* q) {
    int score = 0;
    walk_carried_chain(q->first_item, [&](const ItemRecord* item) {
        if (item->health > 0 && item->state < kWeaponKinds) score += kHuntScore[item->state];
        return true;
    });
    score *= chest_level_of(q->mods) + 1;
    if (q->health > 4) score *= 2;
    return score;
}

} // namespace

// ---- Look-ups ----------------------------------------------------------------------

PersonRecord* ai_squad_slot(int q, int i) {
    if (q < 0 || q >= kAiPlayers || i < 0 || i > 7) return nullptr;
    const int n = players[q].first_person + i;
    // A squad may start past its player's first slot, so the index can run into the next player's
    // persons. With q = 1 and first_person = 10, i = 5 gives person 15, but i = 6 gives 16 and is
    // refused.
    if (n < 8 * q || n >= 8 * q + 8) return nullptr;
    PersonRecord* a = person_by_number(n);
    return a != nullptr && a->type == THING_PERSON ? a : nullptr;
}

PersonRecord* ai_person(UWORD handle) {
    PersonRecord* t = person_at(handle);
    return t != nullptr && t->type == THING_PERSON ? t : nullptr;
}

VehicleRecord* ai_vehicle(UWORD handle) {
    VehicleRecord* t = vehicle_at(handle);
    return t != nullptr && t->type == THING_VEHICLE ? t : nullptr;
}

ItemRecord* ai_item(UWORD handle) {
    ItemRecord* t = item_at(handle);
    return t != nullptr && t->type == THING_ITEM ? t : nullptr;
}

ItemRecord* ai_first_item(const PersonRecord* a) {
    return ai_item(a->first_item);
}

// Nine tenths of the range of the first carried item, the same item attack_target selects; a range
// of 1000 gives 900. No item, or a kind outside the weapon table, gives 0.
UWORD ai_range(const PersonRecord* a) {
    const ItemRecord* f = ai_first_item(a);
    if (f == nullptr || f->state >= kWeaponKinds) return 0;
    return UWORD(weapon_range[f->state] * 9 / 10);
}

UBYTE carries_item(const AiController& c, UWORD item) {
    // This calls the overload that takes a person, not itself.
    return c.person != nullptr && carries_item(c.person, item);
}

// ---- Targets -----------------------------------------------------------------------

UBYTE is_wanted_target(const AiController& c, const PersonRecord* person, int p) {
    // The class bits are tested in a fixed order and the first match decides, so a person with
    // several bits is judged by the earliest one tested.
    const UBYTE cls  = person->class_;
    const UBYTE mask = c.target_mask;
    if (cls & kClassPolice) return (mask & kWantPolice) != 0;
    if (cls & kClassAgent) {
        const int slot = person_number(handle_of(person));
        // An agent outside the player slots has no owner to look up and is judged as a computer
        // agent.
        if (slot < 0 || slot >= kComputerSlots) return (mask & kWantComputerAgents) != 0;
        const int q = slot / 8;
        if (players[q].control & kControlComputer)
            return q == p ? 0 : (mask & kWantComputerAgents) != 0;
        return (mask & kWantHumanAgents) != 0;
    }
    if (cls & kClassCivilian) return (mask & kWantCivilians) != 0;
    if (cls & kClassGuard) return (mask & kWantGuards) != 0;
    if (cls & kClassCriminal) return (mask & kWantCriminals) != 0;
    // A person with none of the tested class bits is wanted whatever the mask says.
    return 1;
}

// More than a test: when the target is dead or gone, the controller has already left it and gone
// back to its saved state by the time 0 is returned.
UBYTE target_still_alive(AiRecord& rec, UWORD target, AiController& c, int p) {
    if (live(ai_person(target))) return 1;
    drop_target(c, rec, p);
    return 0;
}

void drop_target(AiController& c, AiRecord& rec, int p) {
    c.target        = 0;
    c.approach_sent = 0;
    c.ai_state      = c.saved_state;
    ai_levels(rec, p, kNeutralLevel, kNeutralLevel, kNeutralLevel);
    ai_order(rec, p, CMD_HOLSTER);
    // The levels and the weapon have just been changed under the interrupted step, so it resumes
    // as a restart and not as if it were still running.
    if (c.ai_state == AI_RUN_STEP) c.ai_state = AI_RESTART_STEP;
}

// Clears approach_sent, so a caller that wants to keep its approach going must set it again
// afterwards, as go_after_target and take_item do.
void attack_target(AiRecord& rec, PersonRecord* a, const PersonRecord* t, int p, AiController& c) {
    c.approach_sent = 0;
    ai_order(rec, p, CMD_SELECT_WEAPON, a->first_item);
    ai_levels(rec, p, kNeutralLevel, kNeutralLevel, kFullLevel);
    ai_order(rec, p, CMD_USE_WEAPON, UWORD(t->x), UWORD(t->y), UWORD(t->z + kAimAbove));
}

void select_persuadertron(AiRecord& rec, PersonRecord* a, int p, AiController& c) {
    c.approach_sent = 0;
    // The first PERSUADERTRON, else the last item of the chain.
    UWORD chosen = 0;
    walk_carried_chain(a->first_item, [&](const ItemRecord* item) {
        // Stored before the test, so the walk stops with the persuadertron itself chosen.
        chosen = handle_of(item);
        return item->state != WEAPON_PERSUADERTRON;
    });
    ai_order(rec, p, CMD_SELECT_WEAPON, chosen);
}

// Works over several runs, with approach_sent as its memory: the first run sends the approach,
// later ones test the line to the target and act once it is clear. An agent that falls idle
// without a clear line has the flag reset, so the next run sends the approach again.
void go_after_target(AiController& c, AiRecord& rec, int p, bool persuade) {
    PersonRecord* a = c.person;
    PersonRecord* t = ai_person(c.target_thing);
    if (!live(t)) {
        // Clearing the handle is the signal others wait for: attack and persuade steps complete on
        // 0, and a hunt picks its next weakest member.
        c.target_thing  = 0;
        c.approach_sent = 0;
        ai_order(rec, p, CMD_HOLSTER);
        ai_levels(rec, p, kNeutralLevel, kNeutralLevel, kNeutralLevel);
        return;
    }
    if (c.approach_sent == 0) {
        if (t->x == a->x && t->y == a->y && t->z == a->z) {
            // Only x changes, so a target at x = 1000 sends the agent to 1128. The flag is set
            // here too; the follow goes out after the agent has become idle with no line found.
            ai_order(rec, p, CMD_WALK, UWORD(t->x + kStepAside), UWORD(t->y), UWORD(t->z));
        } else {
            ai_levels(rec, p, kFullLevel, kNeutralLevel, kNeutralLevel);
            ai_order(rec, p, CMD_FOLLOW, c.target_thing);
        }
        c.approach_sent = 1;
        return;
    }
    PersonRecord* r = line_of_fire_to_person(a, t, persuade ? kPersuadeReach : ai_range(a));
    if (r == nullptr) {
        if (a->state == PERSON_IDLE) c.approach_sent = 0;
        return;
    }
    if (r == t) {
        if (persuade)
            select_persuadertron(rec, a, p, c);
        else
            attack_target(rec, a, t, p, c);
        // Both helpers reset the flag; setting it again keeps the next run from sending a new
        // approach.
        c.approach_sent = 1;
    } else if (!persuade && is_wanted_target(c, r, p)) {
        // Someone else stands in the line: an attacker shoots a wanted one out of the way, while a
        // persuader holds off.
        attack_target(rec, a, r, p, c);
        c.approach_sent = 1;
    }
    // Replaces the levels attack_target set for its shot, returning the agent to those of the
    // approach.
    ai_levels(rec, p, kFullLevel, kNeutralLevel, kNeutralLevel);
}

void attack_vehicle(AiController& c, AiRecord& rec, int p) {
    PersonRecord* a  = c.person;
    VehicleRecord* v = ai_vehicle(c.target_thing);
    // Nothing is cleared here, because step completion itself counts a missing vehicle as
    // destroyed.
    if (v == nullptr) return;
    if (c.approach_sent == 0) {
        ai_order(rec, p, CMD_FOLLOW, c.target_thing);
        c.approach_sent = 1;
        return;
    }
    Thing* vt = reinterpret_cast<Thing*>(v);
    // Only a trace that ends on the vehicle itself allows the shot. The flag stays 1 afterwards,
    // so each later run with a clear line fires again, and an idle agent that has lost the line
    // follows anew.
    if (trace_line_to_thing(a, vt, ai_range(a)) == vt) {
        ai_order(rec, p, CMD_STOP);
        ai_order(rec, p, CMD_SELECT_WEAPON, a->first_item);
        ai_levels(rec, p, kNeutralLevel, kNeutralLevel, kFullLevel);
        ai_order(rec, p, CMD_USE_WEAPON, UWORD(v->x), UWORD(v->y), UWORD(v->z + kAimAbove));
    } else if (a->state == PERSON_IDLE) {
        c.approach_sent = 0;
    }
}

// ---- Squads ------------------------------------------------------------------------

PersonRecord* weakest_squad_member(int q) {
    PersonRecord* weakest = nullptr;
    int bound             = kWeakestBound;
    for (int i = 0; i < 8; ++i) {
        PersonRecord* m = ai_squad_slot(q, i);
        if (!live(m) || !in_squad(m)) continue;
        const int score = hunt_score(m);
        // Strictly lower, so of two equal scores the earlier slot wins. Null comes back when no
        // live squad member is found.
        if (score < bound) {
            bound   = score;
            weakest = m;
        }
    }
    return weakest;
}

PersonRecord* farthest_squad_member(const PersonRecord* from, int q) {
    PersonRecord* farthest = nullptr;
    UWORD bound            = 0;
    for (int i = 0; i < 4; ++i) {
        PersonRecord* m = ai_squad_slot(q, i);
        if (!live(m) || !in_squad(m)) continue;
        const UWORD d = get_distance(SWORD(m->x - from->x), SWORD(m->y - from->y));
        // The bound starts at 0, so a member on the very same spot is not returned; null can
        // therefore mean that nobody is left or that all stand at distance 0.
        if (d > bound) {
            bound    = d;
            farthest = m;
        }
    }
    return farthest;
}
