// The rows of the research records as a new campaign finds them: the macros
// that write a weapon's and a mod's record, and the mods' records, which both
// editions share. Each edition's weapon rows are with its new game
// (edition_a/new_game.cpp, edition_b/new_game.cpp).
#pragma once

#include "frontend/research.h"

// Weapon prices are stored positive in edition A (the new game sets their
// signs) and with their signs in edition B. Where no value is fixed by the
// game's design, the values are this build's own (the empty records, and the
// air-raid item's and clone shield's price and cost).
// clang-format off
#define KALV_WEAPON(kind, price, ammo, reload, range, cost, unlocks, category) \
    {kind, price, ammo, reload, range, cost, 0, 0, {}, unlocks, category}

// Mods: LEGS, ARMS, CHEST, HEART, EYES, BRAIN, V1 to V3 each; each V2 opens
// its V3. Only LEGS V1 and V2 have fixed prices; the others are this build's.
#define KALV_MOD(kind, price, cost, unlocks) {kind, price, kind, cost, 0, {}, unlocks}
#define KALV_MOD_PART(first, p1, c1, p2, c2, p3, c3) \
    KALV_MOD(first, p1, c1, 0), KALV_MOD(first + 1, p2, c2, first + 2), KALV_MOD(first + 2, p3, c3, 0)
//                                  V1 price cost   V2 price cost   V3 price cost
#define KALV_INITIAL_MODS {                                      \
    KALV_MOD_PART(0,  6000, 37, 30000, 185, 60000, 370), /* LEGS */  \
    KALV_MOD_PART(3,  6000, 37, 30000, 185, 60000, 370), /* ARMS */  \
    KALV_MOD_PART(6,  8000, 50, 40000, 250, 80000, 500), /* CHEST */ \
    KALV_MOD_PART(9,  7000, 43, 35000, 216, 70000, 432), /* HEART */ \
    KALV_MOD_PART(12, 5000, 31, 25000, 154, 50000, 308), /* EYES */  \
    KALV_MOD_PART(15, 9000, 56, 45000, 278, 90000, 556)} /* BRAIN */
// clang-format on
