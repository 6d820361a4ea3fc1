// Items: weapons and equipment, lying on the map or carried in a person's
// chain; the weapon kinds and their per-kind tables.
#pragma once

#include "mission/thing.h"

#pragma pack(push, 1)
struct KALV_RECORD ItemRecord {
    KALV_THING_HEAD;      // state: weapon kind; health: ammunition; extra: next_item
    UWORD prev_item;      // 30: previous item, or the carrier for the first item
    UWORD carrier;        // 32
    UBYTE recharge_phase; // 34
    UBYTE spare35;        // 35
};
#pragma pack(pop)

static_assert(sizeof(ItemRecord) == 36);
KALV_CHECK_HEAD(ItemRecord);
static_assert(offsetof(ItemRecord, next_item) == 28);
static_assert(offsetof(ItemRecord, prev_item) == 30);
static_assert(offsetof(ItemRecord, carrier) == 32);
static_assert(offsetof(ItemRecord, recharge_phase) == 34);

// An item's `flags` bit 0: held (hidden while carried).
constexpr UBYTE kItemHeld      = 0x01;
constexpr int kCarriedItemsMax = 8;

// Weapon kinds (`state` of an item).
enum : UBYTE {
    WEAPON_NONE          = 0,
    WEAPON_PERSUADERTRON = 1,
    WEAPON_AIR_RAID_COM  = 2,
    WEAPON_PISTOL        = 2, // edition B's kind 2
    WEAPON_GAUSS_GUN     = 3,
    WEAPON_SHOTGUN       = 4,
    WEAPON_UZI           = 5,
    WEAPON_MINI_GUN      = 6,
    WEAPON_LASER         = 7,
    WEAPON_FLAMER        = 8,
    WEAPON_LONG_RANGE    = 9,
    WEAPON_SCANNER       = 10,
    WEAPON_MEDIKIT       = 11,
    WEAPON_TIME_BOMB     = 12,
    WEAPON_CLONE_SHIELD  = 13,
    WEAPON_ACCESS_CARD   = 13, // edition B's kind 13
    WEAPON_ACCESS_CARD1  = 14,
    WEAPON_ACCESS_CARD2  = 15,
    WEAPON_AUTO_MAPPER   = 16,
    WEAPON_ENERGY_SHIELD = 17,
    WEAPON_SHIELD1       = 18,
    WEAPON_SHIELD2       = 19,
};
constexpr int kWeaponKinds = 20;

// Per-kind tables, indexed by weapon kind 0..19.
extern const UBYTE weapon_firearm_class[kWeaponKinds];
extern const UBYTE weapon_uses_ammo[kWeaponKinds];
extern const SWORD weapon_range[kWeaponKinds];
extern const UBYTE weapon_use_mode[kWeaponKinds];
extern const UBYTE fire_delay[kWeaponKinds];
extern const UWORD weapon_unit_price[kWeaponKinds];
extern const SWORD max_ammo[kWeaponKinds];
extern const SWORD weapon_weight[kWeaponKinds];
