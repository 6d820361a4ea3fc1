// Carried weapons: the choice by distance and by kind, the queries on the
// thing in hand, dropping and scattering.
#include "mission/items_carried.h"
#include "mission/weapons.h"
#include "test_people_fixture.h"
#include "test_weapons_fixture.h"

namespace {

// Builds chains of carried items on one person and checks which weapon is chosen, what the queries
// report and how the links change when items are added, dropped or scattered. Persons and items
// refer to each other by handle, with 0 for none, so the tests compare handles rather than
// pointers. The chain runs from the person's first_item through next_item, and prev_item leads
// back to the person. The table tests call SetUp() for each row and build the chain from entries
// of this type.
struct Carry {
    UBYTE kind;
    SWORD ammo;
};

// Checks reach, ammunition and rank together. The limits are inclusive: a flamer is chosen at 512
// but not at 513, a mini-gun at 2304 but not at 2305. A firearm with ammo 0 still counts as
// loaded; only -1 rules it out.
TEST_F(Weapons, ChoiceByDistance) {
    struct Case {
        const char* name;
        std::vector<Carry> chain;
        UWORD d;
        int chosen; // index into the chain, -1 none
    } const cases[] = {
        {"laser beats shotgun", {{WEAPON_SHOTGUN, 11}, {WEAPON_LASER, 0}}, 0, 1},
        {"empty laser leaves the shotgun", {{WEAPON_SHOTGUN, 11}, {WEAPON_LASER, -1}}, 0, 0},
        {"long range outreaches the uzi", {{WEAPON_UZI, 9}, {WEAPON_LONG_RANGE, 9}}, 3000, 1},
        {"of two uzis the later", {{WEAPON_UZI, 9}, {WEAPON_UZI, 9}}, 0, 1},
        {"a flamer only up close", {{WEAPON_FLAMER, 9}}, 513, -1},
        {"a flamer at 512", {{WEAPON_FLAMER, 9}}, 512, 0},
        {"the gauss gun last of all", {{WEAPON_GAUSS_GUN, 2}, {WEAPON_SHOTGUN, 2}}, 0, 1},
        {"a mini-gun at 2304", {{WEAPON_UZI, 9}, {WEAPON_MINI_GUN, 9}}, 2304, 1},
        {"a mini-gun not at 2305", {{WEAPON_MINI_GUN, 9}}, 2305, -1},
    };
    for (const Case& c : cases) {
        // Run again for each row, so that person 70 does not keep the chain of the row before.
        SetUp();
        PersonRecord* p = person(70, kClassAgent, centre(20), centre(20));
        std::vector<UWORD> handles;
        for (const Carry& k : c.chain)
            handles.push_back(handle_of(carried(p, k.kind, k.ammo)));
        // Turns the index into a handle; -1 becomes 0, the result when nothing is chosen.
        const UWORD want = c.chosen < 0 ? 0 : handles[size_t(c.chosen)];
        EXPECT_EQ(choose_weapon_for_range(p, c.d), want) << c.name;
    }
}

// The medikit is never picked for range, but the choice falls back on what is already in hand
// while its health is not negative. At -1 the result is 0.
TEST_F(Weapons, NothingQualifiesSoTheLoadedThingInHandStays) {
    PersonRecord* p = person(70, kClassAgent, centre(20), centre(20));
    ItemRecord* kit = carried(p, WEAPON_MEDIKIT, 1);
    p->weapon       = handle_of(kit);
    EXPECT_EQ(choose_weapon_for_range(p, 0), handle_of(kit));
    kit->health = -1;
    EXPECT_EQ(choose_weapon_for_range(p, 0), 0);
    // A hand that names a person holds nothing.
    p->weapon = handle_of(p);
    // The handle is not 0, yet it names no item, so the choice and both queries have to check what
    // it refers to.
    EXPECT_EQ(choose_weapon_for_range(p, 0), 0);
    EXPECT_EQ(current_weapon_mode(p), 0);
    EXPECT_EQ(current_weapon_empty(p), 0);
}

// The level needed depends on the kind: an energy shield is taken at 19 but not at 18, a shotgun
// at 0 but not at -1, while a medikit or persuadertron is taken even at -1.
TEST_F(Weapons, ChoiceOfAnAskedKind) {
    struct Case {
        UBYTE kind;
        SWORD ammo;
        bool taken;
    } const cases[] = {
        {WEAPON_ENERGY_SHIELD, 19, true}, {WEAPON_ENERGY_SHIELD, 18, false},
        {WEAPON_PERSUADERTRON, -1, true}, {WEAPON_MEDIKIT, -1, true},
        {WEAPON_SCANNER, 19, false},      {WEAPON_TIME_BOMB, 199, false},
        {WEAPON_SHOTGUN, 0, true},        {WEAPON_SHOTGUN, -1, false},
        {WEAPON_CLONE_SHIELD, 20, true},  {WEAPON_AUTO_MAPPER, 0, false},
    };
    for (const Case& c : cases) {
        SetUp();
        PersonRecord* p  = person(70, kClassAgent, centre(20), centre(20));
        // A loaded uzi is the fallback at distance 0, so a refused kind gives its handle instead
        // of 0.
        ItemRecord* uzi  = carried(p, WEAPON_UZI, 5);
        ItemRecord* it   = carried(p, c.kind, c.ammo);
        const UWORD want = c.taken ? handle_of(it) : handle_of(uzi);
        EXPECT_EQ(choose_preferred_weapon(p, 0, c.kind), want) << int(c.kind) << " " << c.ammo;
    }
}

// The empty laser still counts for weight and kind, since those queries look at the chain and not
// at ammunition. The full sum is 5530.
TEST_F(Weapons, ChainQueries) {
    PersonRecord* p = person(70, kClassAgent, centre(20), centre(20));
    carried(p, WEAPON_MINI_GUN, 5);
    ItemRecord* laser = carried(p, WEAPON_LASER, -1);
    carried(p, WEAPON_SCANNER, 5);
    EXPECT_EQ(carried_weight(p), 3000 + 2500 + 30);
    EXPECT_EQ(carries_weapon_kind(p, WEAPON_LASER), 1);
    EXPECT_EQ(carries_weapon_kind(p, WEAPON_UZI), 0);
    p->weapon = handle_of(laser);
    EXPECT_EQ(current_weapon_mode(p), 0);
    EXPECT_EQ(current_weapon_firearm_class(p), 1);
    EXPECT_EQ(current_weapon_empty(p), 1);
    // A chain whose link names a person ends there.
    laser->next_item = handle_of(p);
    // The scanner behind the broken link is no longer reached, so its 30 drops out of the sum.
    EXPECT_EQ(carried_weight(p), 3000 + 2500);
    EXPECT_EQ(carries_weapon_kind(p, WEAPON_SCANNER), 0);
}

TEST_F(Weapons, AChainTakesEightItemsAndLeavesANinthLying) {
    PersonRecord* p = person(70, kClassAgent, centre(20), centre(20));
    ItemRecord* items[9];
    for (ItemRecord*& i : items) {
        i = item(WEAPON_UZI, centre(20), centre(20));
        add_carried_item(i, p);
    }
    EXPECT_EQ(count_carried_items(p), 8);
    // Positions count from 1, so position 8 is items[7].
    EXPECT_EQ(get_carried_item(p, 8), items[7]);
    EXPECT_EQ(items[7]->carrier, handle_of(p));
    EXPECT_EQ(items[8]->carrier, 0);
    EXPECT_FALSE(items[8]->flags & kItemHeld);
    EXPECT_EQ(items[7]->next_item, 0);
}

// Taking out b must join a and c in both directions and clear b's own links, the hand and the
// countdown.
TEST_F(Weapons, DroppingTheMiddleItemMendsTheChain) {
    PersonRecord* p   = person(70, kClassAgent, centre(20), centre(20));
    ItemRecord* a     = carried(p, WEAPON_UZI);
    ItemRecord* b     = carried(p, WEAPON_LASER);
    ItemRecord* c     = carried(p, WEAPON_SHOTGUN);
    p->weapon         = handle_of(b);
    // Set to something other than 0 so that the reset by the drop can be seen.
    p->fire_countdown = 2;
    drop_weapon_in_hand(p);
    EXPECT_EQ(a->next_item, handle_of(c));
    EXPECT_EQ(c->prev_item, handle_of(a));
    EXPECT_EQ(b->carrier, 0);
    EXPECT_EQ(b->prev_item, 0);
    EXPECT_EQ(b->flags & kItemHeld, 0);
    EXPECT_EQ(p->weapon, 0);
    EXPECT_EQ(p->fire_countdown, 0);
    // The first item: the person's first_item takes its next.
    p->weapon = handle_of(a);
    drop_weapon_in_hand(p);
    EXPECT_EQ(p->first_item, handle_of(c));
    // The first item's prev_item names the person, not an item, so the new head has to be changed
    // as well.
    EXPECT_EQ(c->prev_item, handle_of(p));
    EXPECT_EQ(count_carried_items(p), 1);
}

// Starts from a full chain of eight with a middle item in hand, so that both the chain and the
// hand must be emptied.
TEST_F(Weapons, ScatteredItemsLieInThePersonsCell) {
    PersonRecord* p = person(70, kClassAgent, centre(20), centre(20));
    std::vector<ItemRecord*> items;
    for (int i = 0; i < 8; ++i)
        items.push_back(carried(p, WEAPON_UZI));
    p->weapon = handle_of(items[3]);
    scatter_carried_items(p);
    EXPECT_EQ(p->first_item, 0);
    EXPECT_EQ(p->weapon, 0);
    for (ItemRecord* i : items) {
        // A cell is 256 units wide, so any x from 5120 to 5375 passes: the items may spread but
        // not leave cell 20.
        EXPECT_EQ(i->x >> 8, 20);
        EXPECT_EQ(i->y >> 8, 20);
        EXPECT_EQ(i->z, kFloor);
        EXPECT_EQ(i->carrier, 0);
        EXPECT_EQ(i->flags & kItemHeld, 0);
    }
}

} // namespace
