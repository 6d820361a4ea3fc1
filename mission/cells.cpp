// Cell lists: every linked thing sits in the doubly linked list of the map
// cell that holds its stored x and y, so that area tests walk a few short
// lists instead of the thing arrays. Also the slot allocation of effects and
// items.
#include "mission/state.h"

#include "mission/edition.h"

#include <cstring>

namespace {

// The playable area is x cells 1..126 and y cells 1..94; a position that
// leaves it reappears on the far side at the start of a cell (not
// symmetrically: below 1 goes to the last cell, past the end to cell 2).
UWORD wrap_x(SLONG column, UWORD x) {
    if (column < 1) return 0x7E00;
    if (column >= 127) return 0x0200;
    return x;
}

UWORD wrap_y(SLONG row, UWORD y) {
    if (row < 1) return 0x5E00;
    if (row >= 95) return 0x0200;
    return y;
}

// Edition A's linking puts a new thing back onto the playable area; edition
// B's stores what it is given and files it by the low seven bits of the cell
// (x -256 lies in column 127), which keeps every cell look-up in its table.
constexpr bool kLinkWraps = !kEditionB;
// The height a move keeps: edition B cuts it to 12 bits, as linking does.
constexpr UWORD kMoveHeightMask = kEditionB ? 0x0FFF : 0x1FFF;

int cell_index(UWORD x, UWORD y) {
    return ((y >> 8) & 0x7F) * kCellListSide + ((x >> 8) & 0x7F);
}

void link_at_head(Thing* thing, UWORD x, UWORD y) {
    UWORD& head      = mission_state.cell_heads[cell_index(x, y)];
    const UWORD self = handle_of(thing);
    thing->prev      = 0;
    thing->next      = head;
    if (Thing* old = thing_at(head)) old->prev = self;
    head = self;
    thing->flags |= kThingLinked;
}

} // namespace

UWORD& cell_head(int column, int row) {
    return mission_state.cell_heads[(row & 0x7F) * kCellListSide + (column & 0x7F)];
}

UWORD& cell_head_at(SWORD x, SWORD y) {
    return mission_state.cell_heads[cell_index(UWORD(x), UWORD(y))];
}

Thing* link_thing(Thing* thing, UWORD x, UWORD y, UWORD z) {
    if (kLinkWraps) {
        x = wrap_x(x >> 8, x);
        y = wrap_y(y >> 8, y);
        z &= 0x0FFF;
    }
    if (!(thing->flags & kThingLinked)) link_at_head(thing, x, y);
    thing->x = SWORD(x);
    thing->y = SWORD(y);
    thing->z = SWORD(z);
    return thing;
}

Thing* move_thing(Thing* thing, SWORD x, SWORD y, SWORD z) {
    const UWORD nx = wrap_x(x >> 8, UWORD(x));
    const UWORD ny = wrap_y(y >> 8, UWORD(y));
    const UWORD nz = UWORD(z) & kMoveHeightMask;
    if (cell_index(nx, ny) != cell_index(UWORD(thing->x), UWORD(thing->y))) {
        unlink_thing(thing);
        link_at_head(thing, nx, ny);
    }
    thing->x = SWORD(nx);
    thing->y = SWORD(ny);
    thing->z = SWORD(nz);
    return thing;
}

void unlink_thing(Thing* thing) {
    if (!(thing->flags & kThingLinked)) return;
    if (thing->prev == 0)
        mission_state.cell_heads[cell_index(UWORD(thing->x), UWORD(thing->y))] = thing->next;
    else if (Thing* prev = thing_at(thing->prev))
        prev->next = thing->next;
    if (Thing* next = thing_at(thing->next)) next->prev = thing->prev;
    thing->flags &= UBYTE(~kThingLinked);
}

void free_thing(Thing* thing) {
    unlink_thing(thing);
    thing->type = THING_FREE;
}

EffectRecord* alloc_effect(SWORD x, SWORD y, SWORD z, int slots) {
    for (int i = 0; i < slots; ++i) {
        EffectRecord& slot = mission_state.effects[i];
        if (slot.type != THING_FREE) continue;
        slot.x      = x;
        slot.y      = y;
        slot.z      = z;
        slot.type   = THING_EFFECT;
        slot.flags  = 0;
        slot.flags2 = 0;
        slot.frame  = 0;
        slot.anim   = kNoAnim;
        link_thing(reinterpret_cast<Thing*>(&slot), UWORD(x), UWORD(y), UWORD(z));
        return &slot;
    }
    return nullptr;
}

ItemRecord* alloc_item(SWORD x, SWORD y, SWORD z) {
    for (ItemRecord& slot : mission_state.items) {
        // Types 128..255 read as a signed byte are negative and count as in use.
        const SBYTE type = SBYTE(slot.type);
        if (type != THING_FREE && type < 6) continue;
        std::memset(&slot, 0, sizeof slot);
        slot.x    = x;
        slot.y    = y;
        slot.z    = z;
        slot.type = THING_ITEM;
        link_thing(reinterpret_cast<Thing*>(&slot), UWORD(x), UWORD(y), UWORD(z));
        return &slot;
    }
    return nullptr;
}
