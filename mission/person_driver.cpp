// The people's per-frame driver. Every person is a small state machine: its
// state byte selects one handler from the table below, and damage reaches it
// only as pending hit bits that it consumes itself, in a fixed order of
// priority. The slot order of the loop, and of every random draw inside it,
// is part of the lockstep contract of network play.
#include "mission/person_driver.h"

#include "mission/edition.h"
#include "mission/person_combat.h"
#include "mission/person_step.h"
#include "mission/person_threats.h"
#include "mission/positional_sound.h"
#include "mission/state.h"
#include "mission/view.h"
#include "mission/weapons.h"

UWORD skip_anim_refresh = 0;

namespace {

// What the driver does with the free-movement bit before a handler runs.
enum class Free : UBYTE { Clear, Set, Leave, ByLeader };

struct StateRow {
    void (*handler)(PersonRecord*);
    Free free;
};

constexpr StateRow kStates[kPersonStateCount] = {
    {person_idle, Free::Clear},             // 0 idle
    {person_follow_orders, Free::Clear},    // 1 follow orders
    {person_going, Free::Clear},            // 2 going
    {person_going, Free::Clear},            // 3 going by order
    {person_go_to_thing, Free::ByLeader},   // 4 follow
    {person_go_to_thing, Free::ByLeader},   // 5 go to thing
    {person_enter_vehicle, Free::Set},      // 6 enter vehicle
    {person_leave_vehicle, Free::Clear},    // 7 leave vehicle
    {person_riding, Free::Clear},           // 8 riding
    {person_pick_up, Free::Clear},          // 9 pick up
    {person_drop_weapon, Free::Clear},      // 10 drop weapon
    {person_take_weapon, Free::Clear},      // 11 take weapon
    {person_wait_for_thing, Free::Clear},   // 12 wait for thing
    {person_wait, Free::Clear},             // 13 wait
    {person_detour_minus, Free::Leave},     // 14 detour minus
    {person_detour_plus, Free::Leave},      // 15 detour plus
    {nullptr, Free::Clear},                 // 16 reserved
    {person_hit_by_beam, Free::Set},        // 17 hit by beam
    {person_hit_by_bullet, Free::Set},      // 18 hit by bullet
    {person_hit_by_car, Free::Set},         // 19 hit by car
    {person_catch_fire, Free::Set},         // 20 catch fire
    {person_hit_by_blast, Free::Set},       // 21 hit by blast
    {person_knocked_back, Free::Set},       // 22 knocked back
    {person_on_fire, Free::Set},            // 23 on fire
    {person_dying, Free::Clear},            // 24 dying
    {person_dying_items_lost, Free::Clear}, // 25 dying, items lost
    {person_dead, Free::Clear},             // 26 dead
    {person_dead_fading, Free::Clear},      // 27 dead, fading
    {person_observing, Free::Clear},        // 28 observing
    {person_wander, Free::Clear},           // 29 wander
    {person_awol, Free::Set},               // 30 AWOL
    {person_running_away, Free::Set},       // 31 running away
    {person_attack, Free::Set},             // 32 attack
    {person_drowning, Free::Clear},         // 33 drowning
    {person_alerted, Free::Set},            // 34 alerted
    {nullptr, Free::Clear},                 // 35 remains
    {nullptr, Free::Clear},                 // 36 reserved
    {nullptr, Free::Clear},                 // 37 reserved
    {person_danger_car, Free::Clear},       // 38 danger car
    {person_leave_road, Free::Clear},       // 39 leave road
    {person_wait_for_agent, Free::Clear},   // 40 wait for agent
    {person_wait_for_ride, Free::Clear},    // 41 wait for ride
    {person_at_stop, Free::Clear},          // 42 at stop
    {person_using_weapon, Free::Leave},     // 43 using weapon
    {person_persuaded, Free::Leave},        // 44 persuaded
};

void set_free_movement(PersonRecord* p, Free rule) {
    bool set;
    switch (rule) {
    case Free::Leave: return;
    case Free::Set: set = true; break;
    case Free::ByLeader: set = p->leader != 0; break;
    default: set = false; break;
    }
    if (set)
        p->person_flags |= kPersonFreeMovement;
    else
        p->person_flags &= UBYTE(~kPersonFreeMovement);
}

// Edition B has no clone shield and never checks or clears the disguise.
constexpr bool kDisguiseStep = !kEditionB;
// Edition A wins a follower only by winning over whom it follows; edition
// B weighs the follower itself.
constexpr bool kPersuadeThroughLeader = !kEditionB;

// A disguise lasts only while a clone shield is in hand.
void check_disguise(PersonRecord* p) {
    if (!kDisguiseStep || !(p->flags16 & kPersonDisguised)) return;
    const ItemRecord* held = item_at(p->weapon);
    if (held != nullptr && held->state == WEAPON_CLONE_SHIELD) return;
    p->flags16 &= UWORD(~kPersonDisguised);
    p->pose = 1;
}

void update_person(PersonRecord* p) {
    skip_anim_refresh = 0;
    check_disguise(p);
    move_x = p->x;
    move_y = p->y;
    move_z = p->z;
    check_person_ground(p);
    if (p->class_ & kClassAgent) update_person_levels(p);
    if (p->state < kPersonStateCount) {
        const StateRow& row = kStates[p->state];
        set_free_movement(p, row.free);
        if (row.handler != nullptr) row.handler(p);
    }
    add_to_threat_list(p);
    if (p->fire_countdown > 0) --p->fire_countdown;
    if ((p->class_ & kClassAgent) && current_weapon_empty(p)) p->fire_countdown = 0;
    if (!skip_anim_refresh) set_person_anim(p);
}

// Persuasion weights by class, first match in this order.
struct Weight {
    UBYTE class_bit;
    UBYTE of_agent; // when the person persuaded is an agent
    UBYTE of_other; // when it is not
};
constexpr Weight kWeights[] = {{kClassAgent, 5, 5},
                               {kClassPolice, 4, 2},
                               {kClassGuard, 3, 2},
                               {kClassCriminal, 2, 1},
                               {kClassCivilian, 1, 1}};

int weight_of(const PersonRecord* p, bool target_is_agent) {
    for (const Weight& w : kWeights)
        if (p->class_ & w.class_bit) return target_is_agent ? w.of_agent : w.of_other;
    return 0;
}

// The living followers of each player, weighed.
int followers_weight(int player, bool target_is_agent) {
    int sum = 0;
    for (const PersonRecord& q : mission_state.people)
        if (q.type == THING_PERSON && !(q.flags16 & kPersonDead) && q.leader != 0 &&
            player_of(q.leader) == player)
            sum += weight_of(&q, target_is_agent);
    return sum;
}

// The score a person of a class needs before a player's followers can win it.
struct Threshold {
    UBYTE class_bit;
    int score;
};
constexpr Threshold kThresholds[] = {
    {kClassCivilian, 1}, {kClassCriminal, 2}, {kClassGuard, 4}, {kClassPolice, 8}};

} // namespace

Thing* live_thing(UWORD handle) {
    Thing* t = thing_at(handle);
    return t != nullptr && t->type != THING_FREE ? t : nullptr;
}

int player_of(UWORD handle) {
    const int n = person_number(handle);
    return n < 0 ? -1 : n / 8;
}

void end_person_action(PersonRecord* p) {
    if (p->state == p->order || p->order == 0) {
        if (p->leader != 0)
            p->order = PERSON_AWOL;
        else if (p->flags16 & kPersonWanderer)
            p->order = PERSON_WANDER;
        else if (p->first_order != 0)
            p->order = PERSON_FOLLOW_ORDERS;
        else
            p->order = PERSON_IDLE;
    }
    p->state = p->order;
}

void give_up_person_action(PersonRecord* p) {
    p->order = p->state;
    end_person_action(p);
}

UBYTE check_person_hits(PersonRecord* p) {
    const UWORD hits = p->hits;
    if (hits == 0) return p->state;
    p->hits = 0;
    struct Priority {
        UWORD bit;
        UBYTE state;
    };
    static constexpr Priority kOrder[] = {{kHitBlast, PERSON_HIT_BY_BLAST},
                                          {kHitFire, PERSON_CATCH_FIRE},
                                          {kHitBullet, PERSON_HIT_BY_BULLET},
                                          {kHitRunOver, PERSON_HIT_BY_CAR},
                                          {kHitBeam, PERSON_HIT_BY_BEAM}};
    for (const Priority& pr : kOrder)
        if (hits & pr.bit) {
            p->flags16 |= kPersonBusy;
            return pr.state;
        }
    if (hits & kHitPersuasion) {
        PersonRecord* persuader = person_at(p->attacker);
        if (persuader != nullptr && persuasion_succeeds(persuader, p)) {
            p->order = PERSON_AWOL;
            p->flags16 |= kPersonBusy;
            p->leader = p->attacker;
            play_thing_sound(14, reinterpret_cast<const Thing*>(p));
            return PERSON_PERSUADED;
        }
    }
    return p->state;
}

UBYTE persuasion_succeeds(PersonRecord* persuader, PersonRecord* target) {
    const int pp = player_of(handle_of(persuader));
    if (pp < 0) return 0;
    if ((target->leader != 0 && player_of(target->leader) == pp) ||
        player_of(handle_of(target)) == pp)
        return 0;
    if (kPersuadeThroughLeader && target->leader != 0)
        if (PersonRecord* leader = person_at(target->leader)) target = leader;
    const int brain_p = brain_level(persuader->mods) + 1;
    if (target->class_ & kClassAgent) {
        const int score_p = followers_weight(pp, true) * brain_p + 1;
        const int score_t =
            followers_weight(player_of(handle_of(target)), true) * (brain_level(target->mods) + 1) +
            1;
        return score_p >= 32 && score_p > score_t;
    }
    const int score = followers_weight(pp, false) * brain_p + 1;
    for (const Threshold& t : kThresholds)
        if (target->class_ & t.class_bit) return score >= t.score;
    return 0;
}

void update_people() {
    react_to_threats();
    detour_done        = 0;
    PersonRecord* end  = people_end;
    PersonRecord* last = mission_state.people + kPeopleCount;
    if (end == nullptr || end > last) end = last;
    for (PersonRecord* p = mission_state.people; p < end; ++p)
        if (p->type != THING_FREE) update_person(p);
}
