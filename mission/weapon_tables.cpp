// The per-kind weapon tables that every part of the game reads. Edition B
// has a pistol as kind 2 (edition A's air-raid item) and access cards as
// kinds 13..15 (edition A's clone shield and two cards); those entries are
// the per-edition rows below, every other entry is shared.
#include "mission/edition.h"
#include "mission/weapons.h"

namespace {

struct EditionRows {
    UBYTE firearm_class, uses_ammo, use_mode, fire_delay;
    SWORD range, max_ammo, weight;
    UWORD unit_price;
};

// clang-format off
//                                      class ammo mode delay range ammo weight price
constexpr EditionRows kKind2A       = {0,    0,   0,   0,    0,    0,   100,   50000};
constexpr EditionRows kKind2B       = {1,    1,   0,   2,    1280, 12,  20,    0};
constexpr EditionRows kKinds13to15A = {0,    1,   2,   2,    768,  199, 180,   15};
constexpr EditionRows kKinds13to15B = {0,    0,   2,   0,    256,  0,   10,    1};
// clang-format on
constexpr EditionRows kKind2        = kEditionB ? kKind2B : kKind2A;
constexpr EditionRows kKinds13to15  = kEditionB ? kKinds13to15B : kKinds13to15A;

} // namespace

// clang-format off
//                                                 0  1  2                          3  4  5  6  7  8  9
//                                                10 11 12 13..15
const UBYTE weapon_firearm_class[kWeaponKinds] = {0, 0, kKind2.firearm_class,       9, 2, 3, 8, 1, 7, 5,
                                                  0, 0, 0, kKinds13to15.firearm_class, kKinds13to15.firearm_class,
                                                  kKinds13to15.firearm_class, 0, 0, 0, 0};
const UBYTE weapon_uses_ammo[kWeaponKinds]     = {0, 0, kKind2.uses_ammo,           1, 1, 1, 1, 1, 1, 1,
                                                  0, 1, 0, kKinds13to15.uses_ammo, kKinds13to15.uses_ammo,
                                                  kKinds13to15.uses_ammo, 0, 1, 1, 1};
const UBYTE weapon_use_mode[kWeaponKinds]      = {0, 2, kKind2.use_mode,            0, 0, 1, 1, 0, 1, 0,
                                                  2, 2, 2, kKinds13to15.use_mode, kKinds13to15.use_mode,
                                                  kKinds13to15.use_mode, 2, 2, 2, 2};
const UBYTE fire_delay[kWeaponKinds]           = {0, 2, kKind2.fire_delay,          2, 2, 2, 2, 2, 3, 2,
                                                  0, 0, 0, kKinds13to15.fire_delay, kKinds13to15.fire_delay,
                                                  kKinds13to15.fire_delay, 0, 2, 2, 2};
const SWORD weapon_range[kWeaponKinds]         = {0, 256, kKind2.range, 5120, 1024, 1792, 2816, 4096, 512, 6144,
                                                  4096, 256, 1000, kKinds13to15.range, kKinds13to15.range,
                                                  kKinds13to15.range, 256, 768, 768, 768};
const UWORD weapon_unit_price[kWeaponKinds]    = {0, 10, kKind2.unit_price, 15000, 2, 2, 10, 2, 1, 2,
                                                  1, 1, 1, kKinds13to15.unit_price, kKinds13to15.unit_price,
                                                  kKinds13to15.unit_price, 1, 15, 15, 15};
const SWORD max_ammo[kWeaponKinds]             = {0, 50, kKind2.max_ammo, 2, 11, 49, 499, 4, 999, 29,
                                                  19, 0, 199, kKinds13to15.max_ammo, kKinds13to15.max_ammo,
                                                  kKinds13to15.max_ammo, 0, 199, 199, 199};
const SWORD weapon_weight[kWeaponKinds]        = {0, 100, kKind2.weight, 3000, 90, 150, 3000, 2500, 3500, 100,
                                                  30, 50, 500, kKinds13to15.weight, kKinds13to15.weight,
                                                  kKinds13to15.weight, 20, 100, 100, 100};
// clang-format on

// The weapon that people pick by distance: the best preference that reaches.
// Edition B's pistol is the one kind 2 that qualifies.
constexpr WeaponChoice kKind2Choice = kEditionB ? WeaponChoice{4, 1280} : WeaponChoice{0, 0};
const WeaponChoice weapon_choice[kWeaponKinds] = {
    {0, 0},       //  0 none
    {0, 0},       //  1 persuadertron
    kKind2Choice, //  2 air raid com / pistol
    {1, 5120},    //  3 gauss gun
    {5, 1024},    //  4 shotgun
    {7, 1792},    //  5 uzi
    {8, 2304},    //  6 mini-gun
    {9, 4096},    //  7 laser
    {6, 512},     //  8 flamer
    {5, 6144},    //  9 long range
};
