// Carried items: each person's chain of at most eight items, held while
// carried, and the routines that add to it and clear it.
#pragma once

#include "mission/state.h"

// Calls visit(item) for every item of a chain in order until it returns
// false. A walk follows at most 1024 links, and stops at a link that names no
// item, whatever a damaged chain says. The next link is read before the visit,
// so a visit may unlink or free the item.
template <typename Visit> void walk_carried_chain(UWORD first, Visit&& visit) {
    UWORD handle = first;
    for (int n = 0; n < kListWalkLimit && handle != 0; ++n) {
        ItemRecord* item = item_at(handle);
        if (item == nullptr || item->type != THING_ITEM) return;
        handle = item->next_item;
        if (!visit(item)) return;
    }
}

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
