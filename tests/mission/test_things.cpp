// The mission-state block: handles, cell lists with their wraps and z masks,
// slot allocation, end pointers, random numbers, geometry and wind.
#include "frontend/campaign.h"
#include "library/utils.h"
#include "mission/state.h"
#include "test_things_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Checks the block of fixed arrays that holds a mission's things, and the helpers that read and
// change it. A thing is named by a 16-bit handle, and the same handles link things into one list
// per map cell, so the list and allocation tests rest on the handle mapping checked first.
// Allocation takes a slot and puts it at the head of its cell's list; freeing takes it out again.
// The later tests share global state: the random seed, which also drives the wind, and move_x,
// move_y and move_z, which the movement helpers add to and a test must zero itself.
TEST_F(MissionState_, HandlesResolveOnlyOnRecordBoundariesOfTheirArray) {
    struct Case {
        UWORD handle;
        const void* expected;
        // Each handle is put to all five typed resolvers, so the four that do not own it must give
        // null. With 0 here, none may answer.
        UBYTE array; // which resolver must answer
    };
    MissionState& m    = mission_state;
    // A handle is a byte offset that starts at 2, leaving 0 to mean none. People are 92 bytes
    // apart, so person 1 is 2 + 92 = 0x5E, and the vehicles begin at 2 + 256 x 92 = 0x5C02.
    const Case cases[] = {
        {0, nullptr, 0},
        {0x0002, &m.people[0], THING_PERSON},
        {0x005E, &m.people[1], THING_PERSON},
        {0x0003, nullptr, 0},
        {0x5BA6, &m.people[255], THING_PERSON},
        {0x5C02, &m.vehicles[0], THING_VEHICLE},
        {UWORD(0x5C02 + 63 * 42), &m.vehicles[63], THING_VEHICLE},
        {0x6682, &m.objects[0], THING_OBJECT},
        {0x8000, nullptr, 0}, // inside the objects, not on a boundary
        {0x9562, &m.items[0], THING_ITEM},
        {UWORD(0x9562 + 511 * 36), &m.items[511], THING_ITEM},
        {0xDD62, &m.effects[0], THING_EFFECT},
        {UWORD(0xDD62 + 255 * 30), &m.effects[255], THING_EFFECT},
        {0xFB62, nullptr, 0}, // the order area
        {0xFFFF, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        EXPECT_EQ(static_cast<const void*>(thing_at(c.handle)), c.expected);
        EXPECT_EQ(person_at(c.handle) != nullptr, c.array == THING_PERSON);
        EXPECT_EQ(vehicle_at(c.handle) != nullptr, c.array == THING_VEHICLE);
        EXPECT_EQ(object_at(c.handle) != nullptr, c.array == THING_OBJECT);
        EXPECT_EQ(item_at(c.handle) != nullptr, c.array == THING_ITEM);
        EXPECT_EQ(effect_at(c.handle) != nullptr, c.array == THING_EFFECT);
        if (c.expected) {
            EXPECT_EQ(handle_of(c.expected), c.handle);
        }
    }
    EXPECT_EQ(person_number(0x005E), 1);
    EXPECT_EQ(person_number(0x5C02), -1);
    // Orders are found by byte offset within their own area, not by handle: at 8 bytes a record, 8
    // is the second order and 12 falls inside it.
    EXPECT_EQ(order_at(8), &m.orders[1]);
    EXPECT_EQ(order_at(12), nullptr);
    EXPECT_EQ(order_at(kOrderAreaBytes), nullptr);
}

TEST_F(MissionState_, ListsKeepTheirLinksThroughLinkUnlinkAndMove) {
    for (int i = 0; i < 3; ++i)
        link_thing(thing(i), 0x0510, 0x0620, 128);
    const UWORD h0 = person_handle(0), h1 = person_handle(1), h2 = person_handle(2);
    // Linking puts a thing at the head, so the list runs in reverse order of linking.
    EXPECT_EQ(list_of(5, 6), (std::vector<UWORD>{h2, h1, h0}));
    EXPECT_EQ(thing(0)->prev, h1);

    unlink_thing(thing(1)); // the middle
    EXPECT_EQ(list_of(5, 6), (std::vector<UWORD>{h2, h0}));
    EXPECT_EQ(thing(0)->prev, h2);
    // The flag has to go with the links, since link_thing leaves the list of a thing that still
    // carries it alone.
    EXPECT_FALSE(thing(1)->flags & kThingLinked);

    unlink_thing(thing(2)); // the head
    EXPECT_EQ(list_of(5, 6), std::vector<UWORD>{h0});
    EXPECT_EQ(thing(0)->prev, 0);

    // A linked thing linked again keeps its list, though it stores the new x
    // and y (which is why only move_thing may change them).
    link_thing(thing(0), 0x0910, 0x0910, 0);
    EXPECT_EQ(list_of(5, 6), std::vector<UWORD>{h0});
    EXPECT_EQ(thing(0)->x, 0x0910);
    // The stored position must name cell (5, 6) again, the list this thing is still in, before the
    // later move takes it out.
    thing(0)->x = 0x0510;
    thing(0)->y = 0x0620;

    // Within the cell nothing changes, even for an unlinked thing.
    thing(1)->x = 0x0510;
    thing(1)->y = 0x0620;
    // The high byte of a coordinate is its cell: 0x0510 and 0x05F0 are both column 5, so only the
    // position is stored.
    move_thing(thing(1), 0x05F0, 0x06F0, 256);
    EXPECT_FALSE(thing(1)->flags & kThingLinked);
    EXPECT_EQ(thing(1)->x, 0x05F0);
    // Into another cell it is taken out of its old list and put at the head.
    link_thing(thing(2), 0x0700, 0x0700, 0);
    move_thing(thing(0), 0x0710, 0x0710, 0);
    EXPECT_EQ(list_of(5, 6), std::vector<UWORD>{});
    EXPECT_EQ(list_of(7, 7), (std::vector<UWORD>{h0, h2}));

    free_thing(thing(0));
    EXPECT_EQ(thing(0)->type, THING_FREE);
    EXPECT_EQ(list_of(7, 7), std::vector<UWORD>{h2});
}

TEST_F(MissionState_, EffectAllocationFillsTheFirstFreeSlotAndFailsWhenFull) {
    mission_state.effects[0].type = THING_EFFECT;
    mission_state.effects[1].pose = 77; // kept by the allocation
    EffectRecord* e               = alloc_effect(0x0480, 0x0390, 0x0100);
    ASSERT_EQ(e, &mission_state.effects[1]);
    EXPECT_EQ(e->type, THING_EFFECT);
    EXPECT_EQ(e->anim, kNoAnim);
    EXPECT_EQ(e->pose, 77);
    EXPECT_EQ(cell_head(4, 3), handle_of(e));

    for (EffectRecord& slot : mission_state.effects)
        slot.type = THING_EFFECT;
    // A byte copy of the whole block shows that a failed allocation leaves no trace in any slot,
    // list head or other field.
    std::vector<UBYTE> before(sizeof mission_state);
    std::memcpy(before.data(), &mission_state, sizeof mission_state);
    EXPECT_EQ(alloc_effect(0x0480, 0x0390, 0), nullptr);
    EXPECT_EQ(std::memcmp(before.data(), &mission_state, sizeof mission_state), 0);
}

TEST_F(MissionState_, ItemAllocationReusesTypesSixToHundredTwentySeven) {
    for (ItemRecord& slot : mission_state.items)
        slot.type = THING_ITEM;
    // Slot 3 comes before the free slot 5, so a test that read the type as unsigned or merely as
    // "not an item" would wrongly take it.
    mission_state.items[3].type   = 200; // a negative signed byte: in use
    mission_state.items[5].type   = 7;   // free
    mission_state.items[5].health = 99;
    ItemRecord* item              = alloc_item(0x0480, 0x0390, 0x0100);
    ASSERT_EQ(item, &mission_state.items[5]);
    EXPECT_EQ(item->type, THING_ITEM);
    EXPECT_EQ(item->health, 0); // zeroed
    EXPECT_EQ(cell_head(4, 3), handle_of(item));
    item->type = THING_ITEM;
    // Slot 5 is taken again and slot 3 still counts as in use, so nothing is left to hand out.
    EXPECT_EQ(alloc_item(0, 0, 0), nullptr);
}

TEST_F(MissionState_, EndPointersStopAfterTheLastUsedSlot) {
    mission_state.people[3].type  = THING_PERSON;
    mission_state.people[40].type = THING_PERSON;
    mission_state.objects[0].type = THING_OBJECT;
    set_end_pointers();
    // The gap between slots 3 and 40 does not matter; only the last used slot counts. An array
    // with none in use ends at its own start, as the vehicles do here.
    EXPECT_EQ(people_end, &mission_state.people[41]);
    EXPECT_EQ(vehicles_end, &mission_state.vehicles[0]);
    EXPECT_EQ(objects_end, &mission_state.objects[1]);
    // In a network game the end pointers cover the full people and vehicle arrays, whatever is in
    // use.
    network_game = 1;
    set_end_pointers();
    EXPECT_EQ(people_end, mission_state.people + kPeopleCount);
    EXPECT_EQ(vehicles_end, mission_state.vehicles + kVehicleCount);
    network_game = 0;
}

TEST_F(MissionState_, RandomNumbersFollowTheSeed) {
    mission_state.random_seed = 0;
    // The seed advances first and the result is its remainder: 9439 mod 10 = 9.
    EXPECT_EQ(random_number(10), 9);
    EXPECT_EQ(mission_state.random_seed, 9439);
    mission_state.random_seed = 1234;
    std::vector<UWORD> drawn;
    for (UWORD n : {100, 7, 65535, 2, 1000})
        drawn.push_back(random_number(n));
    // Each draw starts from the seed the last one left, so order matters. The last is 26413 mod
    // 1000 = 413.
    EXPECT_EQ(drawn, (std::vector<UWORD>{21, 1, 32591, 0, 413}));
    EXPECT_EQ(mission_state.random_seed, 26413);
    EXPECT_EQ(random_number(0), 0); // no division by zero
}

TEST_F(MissionState_, GeometryRoundsAsTheShiftsSay) {
    EXPECT_EQ(get_distance(3, 4), 5);
    // The squares add up to 2^31, one more than a signed 32-bit integer holds. The root, about
    // 46340.95, is cut to a whole number.
    EXPECT_EQ(get_distance(-32768, -32768), 46340);
    EXPECT_EQ(max_abs(-7, 5), 7);
    // A full turn is 256 units, so a quarter turn, toward +x, is 64.
    EXPECT_EQ(get_direction(5, 0), 64);

    move_x = move_y = move_z = 0;
    step_along_angle(1, 160); // sin is negative: the shift rounds toward minus infinity
    EXPECT_EQ(move_x, -1);
    EXPECT_EQ(move_y, -1);
    step_along_angles(512, 0, 64);
    // Steps add up: the -1 left by the step before plus 512 gives 511.
    EXPECT_EQ(move_y, 511);
    EXPECT_EQ(move_z, 512);

    move_x = move_y = 0;
    EXPECT_EQ(step_toward(10, 3, 4), -1); // within reach: the whole way
    EXPECT_EQ(move_x, 3);
    EXPECT_EQ(move_y, 4);
    move_x = move_y = 0;
    const SWORD a   = step_toward(5, 3, 4); // 25 is not more than 25: a step along the direction
    EXPECT_EQ(a, ArcTan(3, 4));
    // The shift drops the fraction, so this step may end short of (3, 4) although the speed equals
    // the distance.
    EXPECT_EQ(move_x, (5 * sintable[a]) >> 8);
    EXPECT_EQ(move_y, (5 * costable[a]) >> 8);
}

TEST_F(MissionState_, WindStartsFixedAndDriftsWithTheRandomNumbers) {
    set_wind_start();
    const MissionWind& w = mission_state.mission_wind;
    EXPECT_EQ(w.speed, 16);
    EXPECT_EQ(w.direction, 16);
    EXPECT_EQ(w.dx, 6);  // (97 x 16) >> 8
    EXPECT_EQ(w.dy, 14); // (236 x 16) >> 8
    EXPECT_EQ(w.unread3400, 3400);
    EXPECT_EQ(w.unread20, 20);
    EXPECT_EQ(w.unread1, 1);
    EXPECT_EQ(w.unread40, 40);
    EXPECT_EQ(w.unread10, 10);

    mission_state.random_seed = 0; // the first draw of 9 gives 9439 mod 9 = 7
    update_wind();
    // The draw of 7 less 2 turns the wind by 5, from 16 to 21; dx is then worked out afresh from
    // the new direction.
    EXPECT_EQ(w.direction, 16 + 7 - 2);
    EXPECT_EQ(w.dx, (sintable[21] * 16) >> 8);
    // add_wind adds to the pending move, so it must start from zero for the sums to equal the wind
    // itself.
    move_x = move_y = 0;
    add_wind();
    EXPECT_EQ(move_x, w.dx);
    EXPECT_EQ(move_y, w.dy);
}

} // namespace
