// Box tests over the cell lists: area hits of blasts and fire, the hit of one
// projectile step, the line-of-fire blocker, and the look-ups of people and
// things near a point. Each walks the lists of a few cells only, at most 1024
// things per list.
#include "mission/map.h"

#include <cstdlib>

namespace {

// Which tests see a thing, and its extent.
constexpr UBYTE kSeenArea  = 1;
constexpr UBYTE kSeenShot  = 2;
constexpr UBYTE kSeenBlock = 4;
constexpr UBYTE kSeenAll   = kSeenArea | kSeenShot | kSeenBlock;

// `e` reaches out from the thing's own point in both x and y, and `h` rises from its z. With
// `seen` zero the thing is passed over by the tests that check these bits, whatever its sizes.
struct Extent {
    SWORD e; // half width
    SWORD h; // height
    UBYTE seen;
};

// A state missing from this table falls to the default with no bits set, so area hits, shots and
// line-of-fire tests all pass through it. A new solid state needs a row here.
Extent object_extent(UBYTE state) {
    switch (state) {
    case 1: return {64, 256, kSeenAll};
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9: return {64, 128, kSeenArea};
    case 11: return {32, 400, kSeenAll};
    case 12: return {128, 384, kSeenAll};
    case 15:
    case 16: return {128, 384, kSeenArea};
    case 18:
    case 19: return {64, 128, kSeenArea | kSeenShot};
    case 22: return {64, 368, kSeenAll};
    case 23: return {64, 368, kSeenArea};
    case 25:
    case 26: return {64, 256, kSeenAll};
    case 27: return {64, 256, kSeenArea | kSeenShot};
    case 28: return {128, 256, kSeenAll};
    case 29:
    case 30: return {128, 256, kSeenShot};
    case 38:
    case 39:
    case 41: return {128, 256, kSeenAll};
    default: return {0, 0, 0};
    }
}

// Of the items only a time bomb can be hit. Other items and effects get an empty extent, so they
// drop out at the `seen` check.
Extent extent_of(const Thing* t) {
    switch (t->type) {
    case THING_PERSON: return {32, 256, kSeenAll};
    case THING_VEHICLE: return {128, 256, kSeenAll};
    case THING_ITEM: return t->state == WEAPON_TIME_BOMB ? Extent{64, 256, kSeenAll} : Extent{};
    case THING_OBJECT: return object_extent(t->state);
    default: return {};
    }
}

// The box: centre x, y; half sizes hw, hd; resting on z with height h.
struct Box {
    int x, y, z, hw, hd, h;
};

// Callers pass full width and depth, halved here, while the height stays full because the box
// stands on z. With w = 65 the half is 32, the odd unit being dropped.
Box make_box(SWORD x, SWORD y, SWORD z, SWORD w, SWORD d, SWORD h) {
    return {x, y, z, w / 2, d / 2, h};
}

// Edges that only touch count as overlapping. A person (e = 32) at x = 100 reaches 132, and so
// meets a box centred on 200 with hw = 68, whose low edge is 132.
bool overlaps(const Thing* t, const Extent& ex, const Box& b) {
    return t->x + ex.e >= b.x - b.hw && t->x - ex.e <= b.x + b.hw && t->y + ex.e >= b.y - b.hd &&
           t->y - ex.e <= b.y + b.hd && t->z + ex.h >= b.z && t->z <= b.z + b.h;
}

bool dead(const Thing* t) {
    return t->flags2 & kThingDead;
}
bool hidden(const Thing* t) {
    return t->flags & kThingHidden;
}
bool is_effect(const Thing* t) {
    return t != nullptr && t->type == THING_EFFECT;
}

// Walks the list of one cell (column and row taken modulo 128), at most 1024
// things; `visit` returns false to stop the whole walk.
template <typename Visit> bool walk_cell(int column, int row, Visit&& visit) {
    // The masks wrap cells beyond the map's edge to the opposite side, so column -1 reads column
    // 127. Callers must still compare coordinates to reject what turns up there.
    UWORD handle = cell_head(column & 0x7F, row & 0x7F);
    for (int n = 0; n < kListWalkLimit && handle != 0; ++n) {
        Thing* t = thing_at(handle);
        // A handle that names nothing ends this cell's list only; returning true lets the walk go
        // on to the next cell.
        if (t == nullptr) return true;
        handle = t->next; // read first: a visit may change the thing
        if (!visit(t)) return false;
    }
    return true;
}

// Cells columns c0..c1 (outermost) by rows r0..r1.
template <typename Visit> void walk_cells(int c0, int c1, int r0, int r1, Visit&& visit) {
    for (int c = c0; c <= c1; ++c)
        for (int r = r0; r <= r1; ++r)
            if (!walk_cell(c, r, visit)) return;
}

// A cell is 256 units wide. Things are listed under their own point, so a wide thing whose point
// lies in a neighbouring cell is met only if that cell is walked as well.
int cell_of(int coordinate) {
    return coordinate >> 8;
}

// Player groups: a person's number divided by 8 (groups 0..7 are players).
// Handles that name no person have no group.
int group_of(UWORD handle) {
    // Person 13 gives 13 / 8 = group 1. The negative case is caught first because -1 / 8 would be
    // 0, the first player's group.
    const int n = person_number(handle);
    return n < 0 ? -1 : n / 8;
}

// The check on `group` keeps two handles that name no person, both -1, from passing as members of
// one group.
bool in_group(UWORD handle, int group) {
    return group >= 0 && group_of(handle) == group;
}

bool police_or_guard(const PersonRecord* p) {
    return p != nullptr && (p->class_ & (kClassPolice | kClassGuard));
}

// The sparing rules on a person target of a shot or effect whose owner is
// `owner_handle`: 1 the owner itself, 2 an agent of the owner's player, 3
// (with `peace_officers`) police or guards among themselves, 4 people tied
// to each other's player through their persuaders.
bool spared(const PersonRecord* target, UWORD owner_handle, bool peace_officers) {
    // The rules run in the order listed above. Handle 0 means no owner, so it is kept out of the
    // comparison with the target.
    const UWORD target_handle = handle_of(target);
    if (owner_handle != 0 && target_handle == owner_handle) return true;
    const int owner_group = group_of(owner_handle);
    if ((target->class_ & kClassAgent) && in_group(target_handle, owner_group)) return true;
    const PersonRecord* owner = person_at(owner_handle);
    if (peace_officers && police_or_guard(target) && police_or_guard(owner)) return true;
    const UWORD target_leader = target->leader;
    const UWORD owner_leader  = owner ? owner->leader : 0;
    if (target_leader != 0 || owner_leader != 0) {
        // Either side's leader may make the tie. If person 2 fires at someone led by person 5,
        // both numbers give group 0 and the target is spared.
        if (in_group(target_leader, owner_group) || in_group(owner_leader, group_of(target_handle)))
            return true;
        // Here both sides have leaders, and leaders of the same group spare each other's
        // followers. The test for a group of at least 0 stops two leaders without a group from
        // matching as -1 and -1.
        if (target_leader != 0 && owner_leader != 0 && group_of(target_leader) >= 0 &&
            group_of(target_leader) == group_of(owner_leader))
            return true;
    }
    return false;
}

// `extra` holds an owner's handle when the source is an effect. For people find_person_in_box
// tests the same field as a bit mask, so its meaning depends on the thing's type.
UWORD owner_of(const Thing* source) {
    return source ? source->extra : 0;
}

// Bits 5 and 6 of `mods` hold the level, 0 to 3. A value of 0x40 gives level 2, which lets one
// shot in four through.
UBYTE chest_level(const PersonRecord* p) {
    return UBYTE((p->mods >> 5) & 3);
}

// Chest armour: level 0 is always hit, level n only on one draw in 2n.
bool armour_lets_through(const PersonRecord* p) {
    switch (chest_level(p)) {
    case 0: return true;
    case 1: return random_number(2) == 0;
    case 2: return random_number(4) == 0;
    default: return random_number(6) == 0;
    }
}

// A hand that names a freed slot holds nothing, whatever the slot last held.
bool holds_loaded_shield(const PersonRecord* p) {
    // Health 0 still counts as loaded; the shield stops working only once its health is negative.
    const ItemRecord* item = live_item(p->weapon);
    return item != nullptr && item->state == WEAPON_ENERGY_SHIELD && item->health >= 0;
}

// The cells that a shot step or a line-of-fire test spans (full sizes).
struct CellSpan {
    int c0, c1, r0, r1;
};

// Using w rather than w / 2 leaves a margin around the box. For x = 500 and w = 32 the ends are
// 468 and 532, so columns 1 and 2 are walked.
CellSpan span_of(SWORD x, SWORD y, SWORD w, SWORD d) {
    return {cell_of(x - w), cell_of(x + w), cell_of(y - d), cell_of(y + d)};
}

} // namespace

// A source without an owner leaves the target's earlier attacker in place rather than clearing it.
// `target` must not be null.
void set_attacker(Thing* source, Thing* target) {
    if (source != nullptr && source->extra != 0) target->attacker = source->extra;
}

// Marks what the box touches and returns 1 if there was a hit, else 0. It sets hit bits but leaves
// health alone, unlike shot_hit_test.
SWORD hit_things_in_box(Thing* source, SWORD x, SWORD y, SWORD z, SWORD w, SWORD d, SWORD h,
                        UWORD bits) {
    const Box box = make_box(x, y, z, w, d, h);
    // Keeps the first row walked, which starts 256 units before the box, from going negative and
    // wrapping to the far side of the map.
    if (box.y - box.hd <= 256) return 0;
    // Only effects without the blast bit spare anyone. A blast reaches its owner and the owner's
    // agents too, and so does a source that is not an effect.
    const bool sparing = is_effect(source) && !(bits & kHitBlast);
    const UWORD owner  = owner_of(source);
    SWORD result       = 0;
    // The walk covers 3 by 3 cells whatever the box's size. For x = 1000 and w = 256 it starts at
    // 1000 - 128 - 256 = 616, column 2, and ends with column 4.
    const int c0 = cell_of(box.x - box.hw - 256), r0 = cell_of(box.y - box.hd - 256);
    walk_cells(c0, c0 + 2, r0, r0 + 2, [&](Thing* t) {
        if (t == source) return true;
        const Extent ex = extent_of(t);
        if (!(ex.seen & kSeenArea) || !overlaps(t, ex, box)) return true;
        auto* person = t->type == THING_PERSON ? reinterpret_cast<PersonRecord*>(t) : nullptr;
        if (person != nullptr) {
            if (dead(t) || hidden(t)) return true;
            if (sparing && spared(person, owner, false)) return true;
        }
        result = 1;
        if (t->type == THING_OBJECT && t->state == 25)
            return true; // counts as a hit but gets nothing
        if (is_effect(source)) set_attacker(source, t);
        t->hits |= bits;
        // A vehicle passes on its own facing; another source gives the direction from itself to
        // the person, pointing away from the hit, and no source gives 0.
        if (person != nullptr)
            person->old_facing =
                source && source->type == THING_VEHICLE ? source->facing
                : source ? get_direction(SWORD(t->x - source->x), SWORD(t->y - source->y))
                         : UBYTE(0);
        return true;
    });
    return result;
}

// Applies one projectile step to everything it overlaps. The visits never end the walk, so several
// things can be damaged in one call, and the result is the last stopper met in cell order, not the
// nearest.
Thing* shot_hit_test(Thing* source, SWORD x, SWORD y, SWORD z, SWORD w, SWORD d, SWORD h,
                     UWORD bits) {
    if (y - d <= 0) return nullptr;
    const Box box       = make_box(x, y, z, w, d, h);
    const UWORD owner   = owner_of(source);
    const CellSpan span = span_of(x, y, w, d);
    Thing* stopper      = nullptr;
    walk_cells(span.c0, span.c1, span.r0, span.r1, [&](Thing* t) {
        if (t == source || dead(t)) return true;
        const Extent ex = extent_of(t);
        if (!(ex.seen & kSeenShot) || !overlaps(t, ex, box)) return true;
        switch (t->type) {
        case THING_PERSON: {
            auto* person = reinterpret_cast<PersonRecord*>(t);
            if (hidden(t)) return true;
            // Tested before the sparing rules, so a loaded shield stops even a shot that would
            // have passed its holder by. The holder loses no health and gets no attacker.
            if (holds_loaded_shield(person)) {
                stopper = t;
                return true;
            }
            if (spared(person, owner, true)) return true;
            set_attacker(source, t);
            // Armour that holds prevents the damage and the hit bits only: the attacker is already
            // recorded, and the person still stops the shot.
            if (armour_lets_through(person)) {
                person->health = SWORD(person->health - 1);
                person->hits |= bits;
                person->old_facing = source ? source->facing : UBYTE(0);
            }
            stopper = t;
            return true;
        }
        case THING_VEHICLE:
            if (t->extra == owner) return true;
            t->hits |= bits;
            set_attacker(source, t);
            t->health = SWORD(t->health - 1);
            stopper   = t;
            return true;
        case THING_ITEM:
            if (hidden(t)) return true;
            t->hits |= bits;
            stopper = t;
            return true;
        default: // objects
            // State 25 stops the shot unmarked, and 38, 39 and 41 are marked without losing
            // health. The others lose one point.
            switch (t->state) {
            case 25: break;
            case 38:
            case 39:
            case 41:
                t->hits |= bits;
                if (is_effect(source)) set_attacker(source, t);
                break;
            default:
                t->hits |= bits;
                t->health = SWORD(t->health - 1);
                break;
            }
            // States 18 and 19 take the damage but do not stop the shot, so the caller learns
            // nothing of them from the result.
            if (t->state != 18 && t->state != 19) stopper = t;
            return true;
        }
    });
    return stopper;
}

// A pure query that changes nothing. It ends at the first blocker in cell order, which need not be
// the one nearest to the person.
Thing* first_blocking_thing(PersonRecord* person, SWORD x, SWORD y, SWORD z, SWORD w, SWORD d,
                            SWORD h) {
    if (y - d <= 0) return nullptr;
    const Box box       = make_box(x, y, z, w, d, h);
    const UWORD self    = handle_of(person);
    const int group     = group_of(self);
    const CellSpan span = span_of(x, y, w, d);
    Thing* found        = nullptr;
    walk_cells(span.c0, span.c1, span.r0, span.r1, [&](Thing* t) {
        if (t == reinterpret_cast<Thing*>(person)) return true;
        const Extent ex = extent_of(t);
        if (!(ex.seen & kSeenBlock) || !overlaps(t, ex, box)) return true;
        bool blocks = false;
        switch (t->type) {
        case THING_PERSON: {
            const auto* target = reinterpret_cast<const PersonRecord*>(t);
            // Narrower than `spared`: a follower counts as friendly only when led by this very
            // person, not by another member of the group.
            const bool friendly =
                ((target->class_ & kClassAgent) && in_group(handle_of(target), group)) ||
                (police_or_guard(target) && police_or_guard(person)) || target->leader == self;
            blocks = !dead(t) && !hidden(t) && !friendly;
            break;
        }
        case THING_VEHICLE: blocks = t->first_occupant != self; break;
        case THING_ITEM: blocks = !hidden(t); break;
        default:
            // These are the same states that carry kSeenBlock in object_extent. A new blocking
            // state must be added in both places, or it will not block.
            switch (t->state) {
            case 1:
            case 11:
            case 12:
            case 22:
            case 25:
            case 26:
            case 28:
            case 38:
            case 39:
            case 41: blocks = true; break;
            default: break;
            }
            break;
        }
        if (blocks) found = t;
        return !blocks;
    });
    return found;
}

// `mask` is matched against the person's `extra`, and one common bit is enough; a mask of 0 finds
// nobody. Hidden people are found too.
PersonRecord* find_person_in_box(Thing* source, UWORD mask, SWORD x, SWORD y, SWORD z, SWORD w,
                                 SWORD d, SWORD h) {
    const Box box       = make_box(x, y, z, w, d, h);
    const Extent ex     = {32, 256, kSeenAll};
    PersonRecord* found = nullptr;
    const int c0 = cell_of(box.x - box.hw - 256), r0 = cell_of(box.y - box.hd - 256);
    walk_cells(c0, c0 + 2, r0, r0 + 2, [&](Thing* t) {
        if (t == source || t->type != THING_PERSON || dead(t) || !(t->extra & mask) ||
            !overlaps(t, ex, box))
            return true;
        found = reinterpret_cast<PersonRecord*>(t);
        return false;
    });
    return found;
}

// Takes whole cells, with no box test: x and y pick the first cell, while `columns` and `rows`
// count cells. Hidden things can be returned.
Thing* find_thing_in_cells(Thing* source, UBYTE type, SWORD x, SWORD y, SWORD columns, SWORD rows) {
    const int c0 = cell_of(x), r0 = cell_of(y);
    Thing* found = nullptr;
    // Rows are walked outermost here.
    for (int r = r0; r < r0 + rows && found == nullptr; ++r)
        for (int c = c0; c < c0 + columns && found == nullptr; ++c)
            walk_cell(c, r, [&](Thing* t) {
                if (t == source || t->type != type || dead(t)) return true;
                found = t;
                return false;
            });
    return found;
}

PersonRecord* find_companion(PersonRecord* person, SWORD x, SWORD y, SWORD z, SWORD w, SWORD d,
                             SWORD h) {
    const Box box = make_box(x, y, z, w, d, h);
    if (box.y - box.hd <= 128) return nullptr;
    const UWORD self    = handle_of(person);
    PersonRecord* found = nullptr;
    // Only 2 by 2 cells are walked. For x = 1000 and w = 64 the start is 1000 - 32 - 128 = 840, so
    // columns 3 and 4.
    const int c0 = cell_of(box.x - box.hw - 128), r0 = cell_of(box.y - box.hd - 128);
    walk_cells(c0, c0 + 1, r0, r0 + 1, [&](Thing* t) {
        if (t == reinterpret_cast<Thing*>(person) || t->type != THING_PERSON || dead(t) ||
            hidden(t))
            return true;
        // Here w, d and h are full distances to either side of the point, and the person's own
        // extent is not added. With w = 64, someone 64 units away still counts and 65 is too far.
        if (std::abs(t->x - x) > w || std::abs(t->y - y) > d || std::abs(t->z - z) > h) return true;
        auto* other = reinterpret_cast<PersonRecord*>(t);
        // Matches people with equal leader fields, two zeros included, then this person's
        // followers, then this person's own leader.
        if (other->leader == person->leader || other->leader == self ||
            handle_of(other) == person->leader) {
            found = other;
            return false;
        }
        return true;
    });
    return found;
}
