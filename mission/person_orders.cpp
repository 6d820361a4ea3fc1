// Handlers of the scripted and waiting states: the order lists that the
// mission file gives to non-player people, picking up and dropping weapons,
// and the waits (a count, a thing, an agent, a stop).
#include "mission/person_driver.h"

#include "mission/edition.h"
#include "mission/effects.h"
#include "mission/objectives.h"
#include "mission/person_step.h"
#include "mission/state.h"
#include "mission/weapons.h"

#include <cstdlib>

namespace {

// The longest count the two waiting handlers accept: a state_arg of 0 or above 500 is not counted
// down but ends the wait on its first frame.
constexpr UWORD kLongestWait  = 500;
constexpr UWORD kStopWait     = 50;
constexpr UWORD kArrivalWait  = 20;
// Compared before the timer advances, so 5 still steps to 6 and only 6 wraps to 0, which gives
// seven rows.
constexpr SWORD kLastWatchRow = 5;
constexpr int kWatchedCells   = 5;

void set_state_and_order(PersonRecord* p, UBYTE s) {
    p->state = s;
    p->order = s;
}

// Order-list operations.
enum : UBYTE {
    // These values are matched against the op field of an order entry, so their numbering is part
    // of the order data's format.
    OP_WALK = 1,
    OP_BOARD,
    OP_GET_OUT,
    OP_WAIT_FOR_THING,
    OP_WAIT,
    OP_GO_TO_THING,
    OP_LOSE,
    OP_WAIT_FOR_AGENT,
    OP_WANDER,
    OP_STOP,
    OP_WIN,
    OP_AIR_STRIKE,
};

// Only sets up the state that later frames carry out; moving on to the next entry is left to
// person_follow_orders.
void run_order(PersonRecord* p, const OrderEntry& e) {
    // Edition B has no air strike: its op 12 is passed over like an unknown op.
    constexpr bool kOrdersCallAirStrikes = !kEditionB;
    switch (e.op) {
    case OP_WALK:
        set_state_and_order(p, PERSON_GOING_BY_ORDER);
        // Order coordinates count 128-unit half cells, and the 64 aims at the middle of one: x = 5
        // gives 704, which lies in map cell 2.
        p->target_x = SWORD(e.x * 128 + 64);
        p->target_y = SWORD(e.y * 128 + 64);
        p->target_z = SWORD(e.z * 128);
        break;
    case OP_BOARD:
        // Somebody already in a vehicle keeps the present state, so the order is passed over.
        if (p->vehicle == 0) {
            p->state     = PERSON_GO_TO_THING;
            p->order     = PERSON_ENTER_VEHICLE;
            p->state_arg = e.thing;
        }
        break;
    case OP_GET_OUT: set_state_and_order(p, PERSON_LEAVE_VEHICLE); break;
    case OP_WAIT_FOR_THING:
        set_state_and_order(p, PERSON_WAIT_FOR_THING);
        p->state_arg = e.thing;
        break;
    case OP_WAIT:
        set_state_and_order(p, PERSON_WAIT);
        // Here the thing field carries a number of frames, not a handle.
        p->state_arg = e.thing;
        break;
    case OP_GO_TO_THING:
        set_state_and_order(p, PERSON_GO_TO_THING);
        p->state_arg = e.thing;
        break;
    case OP_LOSE:
        set_state_and_order(p, PERSON_IDLE);
        fail_mission();
        break;
    case OP_WAIT_FOR_AGENT:
        set_state_and_order(p, PERSON_WAIT_FOR_AGENT);
        p->target_x = SWORD(e.x >> 1); // a zone origin in cells
        p->target_y = SWORD(e.y >> 1);
        p->target_z = SWORD(e.z * 128);
        break;
    // Unlike most orders, this leaves p->order as it was.
    case OP_WANDER: p->state = PERSON_WANDER; break;
    case OP_STOP:
        p->state_arg = kStopWait;
        p->state     = PERSON_AT_STOP;
        break;
    case OP_WIN:
        set_state_and_order(p, PERSON_IDLE);
        complete_mission();
        break;
    case OP_AIR_STRIKE:
        if (!kOrdersCallAirStrikes) break; // the list just advances
        // All three coordinates at zero select the thing's position instead. The z value serves
        // only in this test, since the strike takes x and y.
        if (e.x != 0 || e.y != 0 || e.z != 0) {
            air_strike(SWORD(e.x * 128), SWORD(e.y * 128));
        } else if (const Thing* t = live_thing(e.thing)) {
            air_strike(t->x, t->y);
        }
        break;
    default: break;
    }
}

// The item chain's last item, or null for an empty chain.
ItemRecord* last_carried(const PersonRecord* p) {
    ItemRecord* last = nullptr;
    UWORD handle     = p->first_item;
    // The walk limit ends a looped chain and the comparison with last an item linked to itself; a
    // handle that names no item ends the walk at the last good one.
    for (int n = 0; n < kListWalkLimit && handle != 0; ++n) {
        ItemRecord* item = item_at(handle);
        if (item == nullptr || item == last) break;
        last   = item;
        handle = item->next_item;
    }
    return last;
}

// Appends the item to the tail of the chain. Its own next link is cleared first so that no old
// link is carried into the chain.
void take_item(PersonRecord* p, ItemRecord* item) {
    item->next_item = 0;
    // A negative health is kept as it is, and the state is checked against the number of weapon
    // kinds before it indexes max_ammo.
    if (item->health >= 0 && item->state < kWeaponKinds && item->health > max_ammo[item->state])
        item->health = max_ammo[item->state];
    if (ItemRecord* last = last_carried(p)) {
        item->prev_item = handle_of(last);
        last->next_item = handle_of(item);
    } else {
        // The first item's back link names the carrier, not another item.
        item->prev_item = handle_of(p);
        p->first_item   = handle_of(item);
    }
    item->flags |= kItemHeld;
    item->carrier = handle_of(p);
    p->facing     = 32;
}

// An agent of any player stands in the cell at exactly the height.
bool agent_in_cell(int column, int row, SWORD z) {
    UWORD handle = cell_head(column, row);
    for (int n = 0; n < kListWalkLimit && handle != 0; ++n) {
        const Thing* t = thing_at(handle);
        if (t == nullptr) break;
        if (t->type == THING_PERSON && (t->class_ & kClassAgent) && t->z == z) return true;
        handle = t->next;
    }
    return false;
}

} // namespace

void person_follow_orders(PersonRecord* p) {
    p->speed            = 0;
    const OrderEntry* e = order_at(p->current_order);
    if (e == nullptr) return; // no list (or an offset outside the order area): it stands here
    const OrderEntry entry = *e;
    run_order(p, entry);
    // A next link of 0 returns to the first order, so the list repeats. The step is taken at once,
    // while the order just started may still run for many frames.
    p->current_order = entry.next != 0 ? entry.next : p->first_order;
}

void person_pick_up(PersonRecord* p) {
    p->speed         = 0;
    ItemRecord* item = item_at(p->state_arg);
    if (item == nullptr || item->type != THING_ITEM) {
        give_up_person_action(p);
        return;
    }
    // x and y must match exactly, while z may differ by up to 128. Otherwise the person walks
    // there first, with state_arg still naming the item for person_go_to_thing.
    if (p->x != item->x || p->y != item->y || std::abs(p->z - item->z) > 128) {
        p->state = PERSON_GO_TO_THING;
        p->order = PERSON_PICK_UP;
        return;
    }
    // Tested on every frame of the animation too, so an item taken meanwhile by another person is
    // not linked into two chains.
    if (item->flags & kItemHeld) {
        end_person_action(p); // somebody else has it
        return;
    }
    if (!step_animation(reinterpret_cast<Thing*>(p))) return;
    take_item(p, item);
    end_person_action(p);
}

void person_drop_weapon(PersonRecord* p) {
    p->speed = 0;
    drop_weapon_in_hand(p);
    if (step_animation(reinterpret_cast<Thing*>(p))) {
        p->facing = 32;
        end_person_action(p);
    }
}

void person_take_weapon(PersonRecord* p) {
    p->weapon = p->state_arg;
    end_person_action(p);
}

void person_wait_for_thing(PersonRecord* p) {
    p->speed       = 0;
    const Thing* t = live_thing(p->state_arg);
    // Compares 256-unit cells and ignores height. While the thing is not live, the wait goes on.
    if (t != nullptr && (t->x >> 8) == (p->x >> 8) && (t->y >> 8) == (p->y >> 8)) {
        p->state     = PERSON_WAIT;
        p->state_arg = kArrivalWait;
    }
    take_person_hits(p);
}

void person_wait(PersonRecord* p) {
    p->speed = 0;
    // A count of 3 is lowered on three frames and the action ends on the fourth.
    if (p->state_arg >= 1 && p->state_arg <= kLongestWait) {
        --p->state_arg;
    } else {
        p->weapon         = 0;
        p->fire_countdown = 0;
        end_person_action(p);
    }
    take_person_hits(p);
}

void person_wait_for_agent(PersonRecord* p) {
    p->speed = 0;
    // The zone is watched one row a frame, rows 0..6 in turn.
    p->timer = (p->timer > kLastWatchRow || p->timer < 0) ? 0 : SWORD(p->timer + 1);
    // target_x and target_y hold cell numbers here, not map units. Each row comes up once in seven
    // frames, so an agent that crosses a row between its turns goes unnoticed.
    for (int i = 0; i < kWatchedCells; ++i)
        if (agent_in_cell(p->target_x + i, p->target_y + p->timer, p->target_z)) {
            end_person_action(p);
            break;
        }
    take_person_hits(p);
}

void person_at_stop(PersonRecord* p) {
    p->speed = 0;
    if (p->state_arg >= 1 && p->state_arg <= kLongestWait) {
        --p->state_arg;
    } else {
        // The count is loaded afresh because person_wait reads the same field, so the person
        // stands for a second count of 50 before the action ends.
        p->state_arg = kStopWait;
        p->state     = PERSON_WAIT;
    }
    take_person_hits(p);
}
