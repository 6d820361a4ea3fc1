// The per-kind weapon tables that every part of the game reads.
#include "mission/weapons.h"

//                                             0  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15 16 17
//                                             18 19
const UBYTE weapon_firearm_class[kWeaponKinds] = {0, 0, 0, 9, 2, 3, 8, 1, 7, 5,
                                                  0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const UBYTE weapon_uses_ammo[kWeaponKinds]     = {0, 0, 0, 1, 1, 1, 1, 1, 1, 1,
                                                  0, 1, 0, 1, 1, 1, 0, 1, 1, 1};
const UBYTE weapon_use_mode[kWeaponKinds]      = {0, 2, 0, 0, 0, 1, 1, 0, 1, 0,
                                                  2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
const UBYTE fire_delay[kWeaponKinds] = {0, 2, 0, 2, 2, 2, 2, 2, 3, 2, 0, 0, 0, 2, 2, 2, 0, 2, 2, 2};

const SWORD weapon_range[kWeaponKinds] = {0,    256, 0,    5120, 1024, 1792, 2816, 4096, 512, 6144,
                                          4096, 256, 1000, 768,  768,  768,  256,  768,  768, 768};
const UWORD weapon_unit_price[kWeaponKinds] = {0, 10, 50000, 15000, 2,  2,  10, 2,  1,  2,
                                               1, 1,  1,     15,    15, 15, 1,  15, 15, 15};
// Edition B carries a pistol of 12 rounds as kind 2 (edition A's air-raid
// item holds none) and has no rounds for kinds 13..15.
constexpr bool kEditionB      = KALV_EDITION_B;
constexpr SWORD kKind2Rounds  = kEditionB ? 12 : 0;
constexpr SWORD kKind13Rounds = kEditionB ? 0 : 199;
// clang-format off
const SWORD max_ammo[kWeaponKinds] = {0,  50, kKind2Rounds, 2, 11, 49, 499, 4, 999, 29,
                                      19, 0,  199, kKind13Rounds, kKind13Rounds, kKind13Rounds,
                                      0,  199, 199, 199};
// clang-format on
const SWORD weapon_weight[kWeaponKinds] = {0,  100, 100, 3000, 90,  150, 3000, 2500, 3500, 100,
                                           30, 50,  500, 180,  180, 180, 20,   100,  100,  100};

// The weapon that people pick by distance: the best preference that reaches.
const WeaponChoice weapon_choice[kWeaponKinds] = {
    {0, 0},    //  0 none
    {0, 0},    //  1 persuadertron
    {0, 0},    //  2 air raid com
    {1, 5120}, //  3 gauss gun
    {5, 1024}, //  4 shotgun
    {7, 1792}, //  5 uzi
    {8, 2304}, //  6 mini-gun
    {9, 4096}, //  7 laser
    {6, 512},  //  8 flamer
    {5, 6144}, //  9 long range
};
