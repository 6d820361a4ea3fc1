// Carried weapons: the choice of the weapon to hold, the state of the one in
// hand, and dropping it.
#pragma once

#include "mission/person.h"

// The item handle to hold for a distance d (0: none).
UWORD choose_weapon_for_range(PersonRecord* person, UWORD d);
// As choose_weapon_for_range, preferring an item of the given kind.
UWORD choose_preferred_weapon(PersonRecord* person, UWORD d, UBYTE kind);
// The use mode of the kind in hand, 0 when the hand holds no item.
UBYTE current_weapon_mode(const PersonRecord* person);
// 1 when the thing in hand is an item with ammunition below 0.
UBYTE current_weapon_empty(const PersonRecord* person);
// The weapon in hand leaves the carried chain and lies at the person's feet.
void drop_weapon_in_hand(PersonRecord* person);
