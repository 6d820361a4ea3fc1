// People: the reactions to bullets, beams, blasts, cars and fire, dying,
// drowning, and the kill statistics of a death. Damage arrives as pending
// hit bits that check_person_hits turns into one of the hit states; the hit
// state takes the health that the chest armour lets through.
#include "mission/person_combat.h"

#include "frontend/handover.h"
#include "mission/edition.h"
#include "mission/items_carried.h"
#include "mission/person_driver.h"
#include "mission/person_step.h"
#include "mission/state.h"
#include "mission/statistics.h"
#include "mission/weapons.h"

namespace {

// Edition B's dead keep their leader.
constexpr bool kDeathEndsFollowing = !kEditionB;

constexpr UWORD kDeadAndBusy = kPersonDead | kPersonBusy;
constexpr UWORD kGone        = kPersonHidden | kPersonBusy | kPersonDead;
constexpr SWORD kKill        = 0; // in an armour row: health := -1

// What a hit takes from the health, by armour level 0..3: kKill sets it to
// -1, any other value is taken off.
struct ArmourRow {
    SWORD loss[4];
};
constexpr ArmourRow kBeamArmour = {{kKill, kKill, 8, 4}};
constexpr ArmourRow kFireArmour = {{kKill, 8, 4, 2}};
// Edition B's blasts hurt armour less, and its cars hurt as its blasts do
// (edition A's cars kill whatever the armour).
constexpr ArmourRow kBlastArmour =
    kEditionB ? ArmourRow{{kKill, kKill, 8, 4}} : ArmourRow{{kKill, kKill, 12, 8}};
constexpr ArmourRow kCarArmour = kEditionB ? kBlastArmour : ArmourRow{{kKill, kKill, kKill, kKill}};

constexpr UBYTE kBulletSpeed = 84;
constexpr UBYTE kCarSpeed    = 160;
constexpr UBYTE kBlastSpeed  = 140;
constexpr SWORD kBurnRun     = 40;
constexpr SWORD kBurnBrief   = 2;
constexpr SWORD kFadeFrames  = 100;
constexpr SWORD kFallHurts   = -64;

bool animate(PersonRecord* p) {
    return step_animation(reinterpret_cast<Thing*>(p)) != 0;
}

void take_damage(PersonRecord* p, const ArmourRow& row) {
    const SWORD loss = row.loss[armour_level(p)];
    p->health        = loss == kKill ? SWORD(-1) : SWORD(p->health - loss);
}

void knocked_back_by(PersonRecord* p, UBYTE speed, UBYTE facing) {
    p->state  = PERSON_KNOCKED_BACK;
    p->speed  = speed;
    p->facing = facing;
}

bool one_of_local_four(int number) {
    if (local_player < 0 || local_player >= kPlayerRecords || number < 0) return false;
    const int first = players[local_player].first_person;
    return number >= first && number < first + 4;
}

} // namespace

UBYTE armour_level(const PersonRecord* p) {
    if (p->person_flags & kPersonComputer) return 0;
    return chest_level(p->mods);
}

void person_hit_by_beam(PersonRecord* p) {
    if (!animate(p)) return;
    take_damage(p, kBeamArmour);
    if (p->health < 0) {
        p->state = PERSON_DYING_ITEMS_LOST;
        p->flags16 |= kGone;
        return;
    }
    p->flags16 &= UWORD(~(kPersonBusy | kPersonUnsteady));
    end_person_action(p);
}

void person_hit_by_bullet(PersonRecord* p) {
    if (p->health < 0) p->flags16 |= kDeadAndBusy;
    p->fire_countdown = 0;
    UBYTE facing      = p->facing;
    if (const Thing* a = live_thing(p->attacker))
        facing = get_direction(SWORD(p->x - a->x), SWORD(p->y - a->y));
    knocked_back_by(p, kBulletSpeed, facing);
    person_knocked_back(p);
}

void person_hit_by_car(PersonRecord* p) {
    knocked_back_by(p, kCarSpeed, p->old_facing);
    take_damage(p, kCarArmour);
    person_knocked_back(p);
}

void person_catch_fire(PersonRecord* p) {
    take_damage(p, kFireArmour);
    p->timer = p->health < 0 ? kBurnRun : kBurnBrief;
    p->state = PERSON_ON_FIRE;
    person_on_fire(p);
}

void person_hit_by_blast(PersonRecord* p) {
    knocked_back_by(p, kBlastSpeed, p->old_facing);
    take_damage(p, kBlastArmour);
    person_knocked_back(p);
}

// The slide of a knock-back halves its speed every frame: 84, 43, 22, 12, 7,
// 4, 3, 2, 2, ...
void person_knocked_back(PersonRecord* p) {
    p->flags16 |= kPersonUnsteady;
    const UWORD d = UWORD(p->speed + (random_number(p->speed) + 2) / 2);
    step_along_angle(d, p->facing);
    p->speed = UBYTE((p->speed + 2) / 2);
    try_step(p);
    if (height_delta < kFallHurts) --p->health;
    if (animate(p)) {
        if (p->health < 0) {
            p->state = PERSON_DYING;
        } else {
            p->state  = PERSON_KNOCKED_BACK;
            p->facing = UBYTE(p->facing + 128);
            p->flags16 &= UWORD(~(kPersonBusy | kPersonUnsteady));
            p->old_facing = p->facing;
            end_person_action(p);
        }
    }
    take_person_hits(p);
}

// A burning person runs about at random until its timer runs out.
void person_on_fire(PersonRecord* p) {
    p->flags16 |= kPersonUnsteady;
    const SWORD before = p->timer;
    p->timer           = SWORD(p->timer - 1);
    if (before < 0) {
        if (p->health < 0) {
            p->state = PERSON_DYING_ITEMS_LOST;
        } else {
            p->flags16 &= UWORD(~(kPersonBusy | kPersonUnsteady));
            end_person_action(p);
        }
        return;
    }
    p->facing      = UBYTE(p->facing + random_number(15) - 7);
    p->heart.level = UBYTE(p->heart.level > 249 ? 255 : p->heart.level + 6);
    p->speed       = person_speed(p, p->base_speed);
    step_along_angle(p->speed, p->facing);
    try_step(p);
    animate(p);
}

void person_dying(PersonRecord* p) {
    p->speed = 0;
    p->flags16 |= kPersonBusy;
    scatter_carried_items(p);
    if (animate(p)) {
        p->state = PERSON_DEAD;
        count_kill(p);
    }
}

void person_dying_items_lost(PersonRecord* p) {
    p->flags16 |= kPersonBusy;
    delete_carried_items(p);
    if (animate(p)) {
        p->state = PERSON_DEAD_FADING;
        p->timer = kFadeFrames;
        count_kill(p);
    }
}

void person_dead(PersonRecord* p) {
    p->speed = 0;
    if (kDeathEndsFollowing) p->leader = 0;
    p->flags16 |= kDeadAndBusy;
    animate(p);
}

void person_dead_fading(PersonRecord* p) {
    person_dead(p);
    p->timer = SWORD(p->timer - 1);
    if (p->timer == 0) p->state = PERSON_REMAINS;
}

void person_drowning(PersonRecord* p) {
    p->speed = 0;
    if (animate(p)) {
        p->state = PERSON_DEAD;
        p->flags16 |= kPersonHidden;
    }
}

void count_kill(PersonRecord* p) {
    const int killer = person_number(p->attacker);
    if (killer < 0 || !one_of_local_four(killer)) return;
    if (p->class_ & kClassCivilian) {
        ++civilians_killed;
    } else if (p->class_ & kClassAgent) {
        // The squad's own dead are no kills.
        if (!one_of_local_four(person_number(handle_of(p)))) ++agents_killed;
    } else if (p->class_ & kClassCriminal) {
        ++criminals_killed;
    } else if (p->class_ & kClassPolice) {
        ++police_killed;
    } else if (p->class_ & kClassGuard) {
        ++guards_killed;
    }
}
