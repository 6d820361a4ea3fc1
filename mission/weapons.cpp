// Carried weapons: what a person carries and holds, and which weapon it
// picks. Every handle read here (the thing in hand, chain links, a carrier)
// is resolved as the kind it must be, so a damaged image never makes one
// record read as another.
#include "mission/weapons.h"

#include "mission/edition.h"
#include "mission/items_carried.h"
#include "mission/map.h"

ItemRecord* item_in_hand(const PersonRecord* person) {
    return live_item(person->weapon);
}

UBYTE weapon_kind(const ItemRecord* item) {
    return item->state < kWeaponKinds ? item->state : UBYTE(WEAPON_NONE);
}

UWORD carried_weight(const PersonRecord* person) {
    UWORD total = 0;
    walk_carried_chain(person->first_item, [&](ItemRecord* item) {
        total = UWORD(total + weapon_weight[weapon_kind(item)]);
        return true;
    });
    return total;
}

UBYTE carries_weapon_kind(const PersonRecord* person, UBYTE kind) {
    UBYTE found = 0;
    walk_carried_chain(person->first_item, [&](ItemRecord* item) {
        if (item->state == kind) found = 1;
        return found == 0;
    });
    return found;
}

UBYTE current_weapon_mode(const PersonRecord* person) {
    const ItemRecord* w = item_in_hand(person);
    return w ? weapon_use_mode[weapon_kind(w)] : UBYTE(0);
}

UBYTE current_weapon_firearm_class(const PersonRecord* person) {
    const ItemRecord* w = item_in_hand(person);
    return w ? weapon_firearm_class[weapon_kind(w)] : UBYTE(0);
}

UBYTE current_weapon_empty(const PersonRecord* person) {
    const ItemRecord* w = item_in_hand(person);
    return w != nullptr && w->health < 0;
}

namespace {

void release(ItemRecord* item) {
    item->prev_item = 0;
    item->next_item = 0;
    item->carrier   = 0;
    item->flags &= UBYTE(~kItemHeld);
}

} // namespace

void drop_weapon_in_hand(PersonRecord* person) {
    ItemRecord* w = item_in_hand(person);
    // An item whose carrier is somebody else is not in this chain: its
    // links belong to another, and only the hand lets go.
    if (w != nullptr && w->carrier == handle_of(person)) {
        // Unlink: the link before it (the person's first_item or the previous
        // item's next_item) takes its next, and the next item its previous.
        if (person->first_item == person->weapon) {
            person->first_item = w->next_item;
        } else if (ItemRecord* before = live_item(w->prev_item)) {
            before->next_item = w->next_item;
        }
        if (ItemRecord* after = live_item(w->next_item)) after->prev_item = w->prev_item;
        release(w);
    }
    person->weapon         = 0;
    person->fire_countdown = 0;
}

namespace {

// An offset within a cell, drawn about the person's own offset and folded
// back into the cell.
SWORD scatter_offset(SWORD coordinate) {
    SWORD f = SWORD((coordinate & 255) + random_number(255) - 100);
    if (f >= 256) f = SWORD(f - 100);
    if (f < 0) f = SWORD(f + 100);
    return f;
}

} // namespace

void scatter_carried_items(PersonRecord* person) {
    const UWORD first      = person->first_item;
    person->first_item     = 0;
    person->weapon         = 0;
    person->fire_countdown = 0;
    walk_carried_chain(first, [&](ItemRecord* item) {
        release(item);
        const SWORD fx = scatter_offset(person->x);
        const SWORD fy = scatter_offset(person->y);
        const SWORD x  = SWORD((person->x & 0xFF00) + fx);
        const SWORD y  = SWORD((person->y & 0xFF00) + fy);
        move_thing(reinterpret_cast<Thing*>(item), x, y, find_ground_height(x, y, person->z));
        return true;
    });
}

namespace {

// The walk shared by both choices: the best item of the chain for the
// distance (a higher preference wins; between equal ones the later item).
struct ChoiceWalk {
    UWORD best = 0;
    UBYTE bar  = 1;

    void consider(const ItemRecord* item, UWORD d) {
        const WeaponChoice& c = weapon_choice[weapon_kind(item)];
        if (c.preference == 0 || item->health < 0 || d > c.distance || bar > c.preference) return;
        best = handle_of(item);
        bar  = c.preference;
    }
    // No item qualified: the thing in hand when it is loaded.
    static UWORD fallback(const PersonRecord* person) {
        const ItemRecord* w = item_in_hand(person);
        return w != nullptr && w->health >= 0 ? person->weapon : UWORD(0);
    }
};

// Edition B's access cards (kinds 13..15) hold no charge and are taken
// whatever their ammunition says.
constexpr bool kCardsAlwaysSelectable = kEditionB;

// Whether an item of the asked kind may be taken up by a selection command.
bool selectable(const ItemRecord* item) {
    const UBYTE kind = weapon_kind(item);
    if (kCardsAlwaysSelectable && kind >= WEAPON_ACCESS_CARD && kind <= WEAPON_ACCESS_CARD2)
        return true;
    switch (kind) {
    case WEAPON_PERSUADERTRON:
    case WEAPON_MEDIKIT: return true;
    case WEAPON_SCANNER:
    case WEAPON_TIME_BOMB:
    case WEAPON_AUTO_MAPPER:
    case WEAPON_NONE: return false;
    default:
        if (item->health < 0) return false;
        if (kind <= WEAPON_LONG_RANGE) return true;
        // Charged devices: only with a tenth of their full load left.
        return item->health >= SLONG(max_ammo[kind]) * 10 / 100;
    }
}

} // namespace

UWORD choose_weapon_for_range(PersonRecord* person, UWORD d) {
    ChoiceWalk walk;
    walk_carried_chain(person->first_item, [&](ItemRecord* item) {
        walk.consider(item, d);
        return true;
    });
    return walk.best != 0 ? walk.best : ChoiceWalk::fallback(person);
}

UWORD choose_preferred_weapon(PersonRecord* person, UWORD d, UBYTE kind) {
    ChoiceWalk walk;
    UWORD asked = 0;
    walk_carried_chain(person->first_item, [&](ItemRecord* item) {
        walk.consider(item, d);
        if (item->state == kind && selectable(item)) asked = handle_of(item);
        return true;
    });
    if (asked != 0) return asked;
    return walk.best != 0 ? walk.best : ChoiceWalk::fallback(person);
}
