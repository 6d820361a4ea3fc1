// The carried chain of a person: first_item names the first item, each
// item's next_item the next.
#include "mission/items_carried.h"

int count_carried_items(const PersonRecord* person) {
    int n = 0;
    walk_carried_chain(person->first_item, [&](ItemRecord*) { return ++n, true; });
    return n;
}

ItemRecord* get_carried_item(const PersonRecord* person, int n) {
    ItemRecord* found = nullptr;
    int seen          = 0;
    walk_carried_chain(person->first_item, [&](ItemRecord* item) {
        found = item;
        return ++seen < n;
    });
    return found;
}

void add_carried_item(ItemRecord* item, PersonRecord* person) {
    item->next_item  = 0;
    ItemRecord* last = nullptr;
    int count        = 0;
    walk_carried_chain(person->first_item, [&](ItemRecord* i) {
        last = i;
        ++count;
        return true;
    });
    if (count >= kCarriedItemsMax) return;
    const UWORD self = handle_of(item);
    if (last == nullptr) {
        item->prev_item    = handle_of(person);
        person->first_item = self;
    } else {
        item->prev_item = handle_of(last);
        last->next_item = self;
    }
    item->carrier = handle_of(person);
    item->flags |= kItemHeld;
}

// The hand and its wait go with the chain: the thing in hand is normally an
// item of it, and a handle kept after the free would name a slot that the
// next alloc_item (a redeploy gives the weapons back at once) fills with
// another item.
void delete_carried_items(PersonRecord* person) {
    const UWORD first      = person->first_item;
    person->first_item     = 0;
    person->weapon         = 0;
    person->fire_countdown = 0;
    walk_carried_chain(first, [](ItemRecord* item) {
        free_thing(reinterpret_cast<Thing*>(item));
        return true;
    });
}
