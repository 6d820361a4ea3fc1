// Carried items: each person's chain of at most eight items, held while
// carried, and the routines that add to it and clear it.
#pragma once

#include "mission/state.h"

// Appends an item to a person's chain and makes the person its carrier; a
// chain that holds eight items already takes nothing more.
void add_carried_item(ItemRecord* item, PersonRecord* person);
// The number of items in a person's chain.
int count_carried_items(const PersonRecord* person);
// The n-th item (1-based) of the chain; the last item when the chain is
// shorter; null for an empty chain.
ItemRecord* get_carried_item(const PersonRecord* person, int n);
// first_item, weapon and fire_countdown := 0, and every item of the chain freed.
void delete_carried_items(PersonRecord* person);
