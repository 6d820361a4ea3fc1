// The item update: every item slot in order, once per frame, after the
// people. A weapon fires only in the frames in which its holder's
// fire_countdown is still set after the people loop has counted it down, so a
// fire delay of 2 gives one firing frame and the flamer's 3 gives two. Each
// kind is one row of the table below; every shot is an effect whose flight
// the effect update runs.
#include "mission/item_update.h"

#include "frontend/handover.h"
#include "library/utils.h"
#include "mission/anim_choice.h"
#include "mission/edition.h"
#include "mission/person_driver.h"
#include "mission/person_step.h"
#include "mission/positional_sound.h"
#include "mission/scanner.h"
#include "mission/state.h"
#include "mission/weapons.h"

namespace {

enum class Use : UBYTE { None, InHand, Firing };

// What one frame of an item works with.
struct ItemFrame {
    ItemRecord* item;
    PersonRecord* carrier; // null for a lying item
    Use use;
    SLONG spread;
};

constexpr UWORD kDestroyingHits = kHitRunOver | kHitFire | kHitBeam | kHitBullet | kHitBlast;
constexpr SWORD kMuzzleHeight   = 128;
constexpr SWORD kFlameAhead     = 160;
constexpr SWORD kFlameHeight    = 108;
constexpr SWORD kFlameStepReach = 38;
constexpr int kFlamesPerFrame   = 4;
constexpr int kMiniGunShots     = 5;

// Edition B's kind 2 is a pistol that fires as the uzi does, with a sound of
// its own; its kinds 13..15 are access cards that do nothing in hand, the
// last two with a lying picture of their own.
constexpr bool kPistol           = kEditionB;
constexpr UBYTE kPistolSample    = 2;
constexpr bool kCardsDisguise    = !kEditionB;
constexpr UWORD kCardLyingAnim   = 379;
constexpr UWORD kOtherCardsLying = kEditionB ? 746 : kCardLyingAnim;

// The bodies a clone shield lends an agent.
constexpr UWORD kCloneBodies[6] = {626, 833, 1744, 1330, 1537, 1123};

UWORD owner_of(const ItemFrame& f) {
    return f.carrier ? handle_of(f.carrier) : UWORD(0);
}

UBYTE reach_steps(UBYTE kind, SWORD per_step) {
    return UBYTE(weapon_range[kind] / per_step);
}

UBYTE spread_draw(const ItemFrame& f) {
    if (f.spread == 0) return 0;
    return UBYTE(SLONG(random_number(UWORD(f.spread))) - f.spread / 2);
}

void shoot(const ItemFrame& f, UBYTE kind, UBYTE angle, UBYTE steps) {
    const ItemRecord* i = f.item;
    spawn_projectile(i->x, i->y, SWORD(i->z + kMuzzleHeight), angle, i->pitch, steps, owner_of(f),
                     kind);
}

void sound(const ItemFrame& f, UBYTE sample) {
    play_thing_sound(sample, reinterpret_cast<const Thing*>(f.item));
}

void fire_gauss(ItemFrame& f) {
    sound(f, 22);
    shoot(f, kEffectGauss, f.item->facing, reach_steps(WEAPON_GAUSS_GUN, 128));
    --f.item->health;
}

void fire_shotgun(ItemFrame& f) {
    sound(f, 1);
    for (int i = -3; i <= 3; ++i) {
        const UBYTE s = spread_draw(f);
        shoot(f, kEffectBullet, UBYTE(f.item->facing + i / 2 + s),
              reach_steps(WEAPON_SHOTGUN, 128));
    }
    --f.item->health; // one cartridge for the whole volley
}

void fire_single(ItemFrame& f, UBYTE sample, UBYTE kind, UBYTE effect, SWORD per_step, int shots) {
    sound(f, sample);
    for (int n = 0; n < shots; ++n) {
        const UBYTE s = spread_draw(f);
        shoot(f, effect, UBYTE(f.item->facing + s), reach_steps(kind, per_step));
        --f.item->health;
    }
}

// Four flames a frame, each spawned ahead of the muzzle and carried on as
// if it had already flown n frames, so that the stream leaves no gaps.
void fire_flamer(ItemFrame& f) {
    sound(f, 5);
    ItemRecord* i     = f.item;
    const UBYTE ahead = UBYTE((i->facing + 16) & 0xE0);
    const SWORD x     = SWORD(i->x + ((kFlameAhead * sintable[ahead]) >> 8));
    const SWORD y     = SWORD(i->y + ((kFlameAhead * costable[ahead]) >> 8));
    for (int n = 0; n < kFlamesPerFrame; ++n) {
        EffectRecord* e = spawn_projectile(x, y, SWORD(i->z + kFlameHeight), i->facing, 0,
                                           reach_steps(WEAPON_FLAMER, kFlameStepReach), owner_of(f),
                                           kEffectFlame);
        --i->health;
        if (e == nullptr) continue;
        move_x = e->x;
        move_y = e->y;
        move_z = e->z;
        for (int k = 0; k < n; ++k) {
            --e->health;
            step_along_angle(UWORD(random_number(11) + 38), e->facing);
            add_wind();
            if (random_number(3) == 0) step_animation(reinterpret_cast<Thing*>(e));
        }
        move_thing(reinterpret_cast<Thing*>(e), move_x, move_y, move_z);
    }
}

bool in_hand(const ItemFrame& f) {
    return f.use != Use::None;
}

void recharge(ItemRecord* i) {
    if (i->recharge_phase == 0 && i->health < max_ammo[weapon_kind(i)]) ++i->health;
    i->recharge_phase = UBYTE((i->recharge_phase + 1) & 3);
}

bool held_by_local_player(const PersonRecord* c) {
    return player_of(handle_of(c)) == local_player;
}

void use_scanner(ItemFrame& f) {
    if (!network_game) return;
    ItemRecord* i = f.item;
    if (in_hand(f)) {
        if (held_by_local_player(f.carrier)) scanner_wave = SWORD(i->health + i->health / 4);
        --i->health;
    }
    recharge(i);
}

void use_medikit(ItemFrame& f) {
    PersonRecord* c = f.carrier;
    if (!in_hand(f) || (c->flags16 & kPersonDead) || c->health >= SWORD(kFullHealth)) return;
    c->health = SWORD(kFullHealth);
    --f.item->health;
}

// Returns false when the bomb went off and its slot is free.
bool run_time_bomb(ItemFrame& f) {
    ItemRecord* i = f.item;
    if (i->prev_item != 0) {
        i->health = max_ammo[WEAPON_TIME_BOMB];
        i->hits   = 0;
        return true;
    }
    apply_item_hits(i);
    --i->health;
    if (i->health >= 0) return true;
    // Nobody's kill: the owner is the carrier field, 0 for a lying bomb.
    if (EffectRecord* e = spawn_projectile(i->x, i->y, i->z, 0, 0, 0, i->carrier, kEffectRing))
        e->flags |= kThingHidden;
    free_thing(reinterpret_cast<Thing*>(i));
    return false;
}

void use_disguise(ItemFrame& f) {
    ItemRecord* i = f.item;
    if (in_hand(f) && i->health >= 0) {
        --i->health;
        PersonRecord* c = f.carrier;
        c->flags16 |= kPersonDisguised;
        if ((c->class_ & kClassAgent) && c->pose == 1) c->pose = kCloneBodies[random_number(6)];
    }
    recharge(i);
}

void use_shield(ItemFrame& f) {
    if (in_hand(f) && f.item->health >= 0) --f.item->health;
    recharge(f.item);
}

// One row per kind; returns false when the item is gone.
bool run_kind(ItemFrame& f) {
    const bool firing = f.use == Use::Firing;
    switch (weapon_kind(f.item)) {
    case WEAPON_PERSUADERTRON:
        if (f.use == Use::InHand)
            spawn_projectile(f.item->x, f.item->y, f.item->z, 0, 0, 0, owner_of(f),
                             kEffectPersuasion);
        break;
    case WEAPON_PISTOL:
        if (kPistol && firing) fire_single(f, kPistolSample, WEAPON_PISTOL, kEffectBullet, 128, 1);
        break;
    case WEAPON_GAUSS_GUN:
        if (firing) fire_gauss(f);
        break;
    case WEAPON_SHOTGUN:
        if (firing) fire_shotgun(f);
        break;
    case WEAPON_UZI:
        if (firing) fire_single(f, 11, WEAPON_UZI, kEffectBullet, 128, 1);
        break;
    case WEAPON_MINI_GUN:
        if (firing) fire_single(f, 13, WEAPON_MINI_GUN, kEffectBullet, 128, kMiniGunShots);
        break;
    case WEAPON_LASER:
        if (firing) fire_single(f, 4, WEAPON_LASER, kEffectBeam, 64, 1);
        break;
    case WEAPON_FLAMER:
        if (firing) fire_flamer(f);
        break;
    case WEAPON_LONG_RANGE:
        if (firing) fire_single(f, 12, WEAPON_LONG_RANGE, kEffectBullet, 128, 1);
        break;
    case WEAPON_SCANNER: use_scanner(f); break;
    case WEAPON_MEDIKIT: use_medikit(f); break;
    case WEAPON_TIME_BOMB: return run_time_bomb(f);
    case WEAPON_CLONE_SHIELD:
    case WEAPON_ACCESS_CARD1:
    case WEAPON_ACCESS_CARD2:
        if (kCardsDisguise) use_disguise(f);
        break;
    case WEAPON_ENERGY_SHIELD:
    case WEAPON_SHIELD1:
    case WEAPON_SHIELD2: use_shield(f); break;
    default: break; // none, the auto mapper
    }
    return true;
}

void update_item(ItemRecord* i) {
    ItemFrame f{i, live_person(i->carrier), Use::None, 0};
    if (f.carrier != nullptr) {
        PersonRecord* c = f.carrier;
        move_thing(reinterpret_cast<Thing*>(i), c->x, c->y, c->z);
        i->facing = c->facing;
        i->pitch  = c->pitch;
        if (c->weapon == handle_of(i) && i->health >= 0) {
            if (c->fire_countdown != 0) {
                f.use    = Use::Firing;
                f.spread = 15 - eyes_effect(c, 15);
            } else {
                f.use = Use::InHand;
            }
        }
    }
    if (!run_kind(f)) return;
    const bool bomb = weapon_kind(i) == WEAPON_TIME_BOMB;
    if (f.use != Use::None || (bomb && i->prev_item != 0)) return;
    step_animation(reinterpret_cast<Thing*>(i));
    choose_thing_anim(reinterpret_cast<Thing*>(i), item_ground_anim(weapon_kind(i)));
}

// Every slot in use, the odd types 128..255 with the items. Types 6..127
// are passed over although they are not 0: the allocator takes them as free
// and clears them without unlinking, so an update that moved one with a
// carrier would link a free slot into a cell list and leave the list broken
// when the slot is taken.
bool item_slot_in_use(const ItemRecord& i) {
    return i.type == THING_ITEM || SBYTE(i.type) < 0;
}

} // namespace

UWORD item_ground_anim(UBYTE kind) {
    if (kind >= WEAPON_PERSUADERTRON && kind <= WEAPON_TIME_BOMB) return UWORD(366 + kind);
    if (kind == WEAPON_ACCESS_CARD) return kCardLyingAnim;
    if (kind == WEAPON_ACCESS_CARD1 || kind == WEAPON_ACCESS_CARD2) return kOtherCardsLying;
    if (kind == WEAPON_AUTO_MAPPER) return 380;
    if (kind >= WEAPON_ENERGY_SHIELD && kind <= WEAPON_SHIELD2) return 381;
    return 0;
}

void update_items() {
    for (ItemRecord& i : mission_state.items)
        if (item_slot_in_use(i)) update_item(&i);
}

EffectRecord* spawn_projectile(SWORD x, SWORD y, SWORD z, UBYTE angle, UBYTE pitch, UBYTE steps,
                               UWORD owner, UBYTE kind) {
    EffectRecord* e = alloc_effect(x, y, z);
    if (e == nullptr) return nullptr;
    e->facing = angle;
    e->pitch  = pitch;
    e->health = steps;
    e->state  = kind;
    e->owner  = owner;
    return e;
}

void apply_item_hits(ItemRecord* i) {
    if (i->hits == 0) return;
    if (i->hits & kDestroyingHits) i->health = -1;
    i->hits = 0;
}
