// Carried weapons: the queries on a person's chain and on the thing in hand,
// dropping and scattering, and the two rules by which people choose the
// weapon to hold.
#pragma once

#include "mission/state.h"

// The item in a person's hand (null when `weapon` names no item in use).
ItemRecord* item_in_hand(const PersonRecord* person);
// The weapon kind of an item, 0 for a kind outside the tables.
UBYTE weapon_kind(const ItemRecord* item);

// The sum of the weights of the carried items (16-bit).
UWORD carried_weight(const PersonRecord* person);
// 1 when an item of that kind is in the chain, else 0.
UBYTE carries_weapon_kind(const PersonRecord* person, UBYTE kind);
// The use mode or firearm class of the kind in hand, 0 when the hand holds no item.
UBYTE current_weapon_mode(const PersonRecord* person);
UBYTE current_weapon_firearm_class(const PersonRecord* person);
// 1 when the thing in hand is an item with ammunition below 0.
UBYTE current_weapon_empty(const PersonRecord* person);
// The weapon in hand leaves the carried chain and lies at the person's feet.
void drop_weapon_in_hand(PersonRecord* person);
// Every carried item is released and strewn about the person's cell.
void scatter_carried_items(PersonRecord* person);

// The item handle to hold for a distance d (0: none); d 0 asks for the best
// weapon whatever the distance.
UWORD choose_weapon_for_range(PersonRecord* person, UWORD d);
// As choose_weapon_for_range, preferring an item of the given kind.
UWORD choose_preferred_weapon(PersonRecord* person, UWORD d, UBYTE kind);

// One row of the choice table: kinds that are never chosen by distance have
// preference 0.
struct WeaponChoice {
    UBYTE preference; // higher wins
    UWORD distance;   // qualifies up to this distance
};
extern const WeaponChoice weapon_choice[kWeaponKinds];
