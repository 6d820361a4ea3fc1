// The handlers of everyday behaviour: order lists and their loops, the
// waits, wandering onto a stop, boarding and the occupant chain, and waiting
// for a ride.
#include "test_people_fixture.h"
#include "test_people_handlers_fixture.h"

namespace {

TEST_F(PeopleHandlers, AnOrderListWalksWaitsAndStartsAgain) {
    PersonRecord* p = person(70, kClassPolice, centre(20), centre(20), PERSON_FOLLOW_ORDERS);
    // Entry 1 puts the list at offset 8, since offset 0 would look like the 0 that ends a list.
    // Coordinates count half cells: 2 * 24 + 1 = 49 is the upper half of cell 24, and its middle
    // is 49 * 128 + 64 = 6336.
    const UWORD list =
        orders(1, {op(1, 2 * 24 + 1, 2 * 20 + 1), op(5, 0, 0, 3), op(1, 2 * 20 + 1, 2 * 20 + 1)});
    p->first_order = p->current_order = list;
    frames(1);
    EXPECT_EQ(p->state, PERSON_GOING_BY_ORDER);
    EXPECT_EQ(p->target_x, 49 * 128 + 64); // units of 128, to the middle of the unit
    // current_order moves on as soon as an entry is taken, so during the walk it names the wait,
    // the entry to be taken next.
    EXPECT_EQ(p->current_order, list + 8);
    frames_until([&] { return p->state == PERSON_WAIT; }, 1000);
    EXPECT_EQ(p->x, 49 * 128 + 64);
    EXPECT_EQ(p->current_order, list + 16);
    // The wait of 3 counts down and lets go in the fourth frame.
    frames(3);
    EXPECT_EQ(p->state, PERSON_WAIT);
    frames(1);
    EXPECT_EQ(p->state, PERSON_FOLLOW_ORDERS);
    frames(1);
    EXPECT_EQ(p->state, PERSON_GOING_BY_ORDER);
    EXPECT_EQ(p->current_order, list); // the last entry's next is 0 ...
    frames_until([&] { return p->state == PERSON_FOLLOW_ORDERS; }, 1000);
    frames(1);
    EXPECT_EQ(p->current_order, list + 8); // ... so the list started again at its first
    EXPECT_EQ(p->target_x, 49 * 128 + 64);
}

// One direct call runs each entry, so the checks see what the operation itself sets before a
// further frame acts on it. The trailing op(99) is the successor: current_order must go from
// offset 80 to 88 even when the operation changes nothing else.
TEST_F(PeopleHandlers, OrderListOperations) {
    VehicleRecord* car = vehicle(0, centre(40), centre(40));
    struct Case {
        OrderEntry entry;
        // Decides what op(2) does: with 0 the person is sent off to board the car, with the car's
        // own handle it is already aboard and the entry is passed over.
        UWORD vehicle; // the person's own vehicle link
        UBYTE state, order;
        UWORD state_arg;
    } const cases[] = {
        {op(2, 0, 0, handle_of(car)), 0, PERSON_GO_TO_THING, PERSON_ENTER_VEHICLE, handle_of(car)},
        {op(2, 0, 0, handle_of(car)), handle_of(car), PERSON_FOLLOW_ORDERS, 0, 0}, // only advances
        {op(3), 0, PERSON_LEAVE_VEHICLE, PERSON_LEAVE_VEHICLE, 0},
        {op(4, 0, 0, 0x1234), 0, PERSON_WAIT_FOR_THING, PERSON_WAIT_FOR_THING, 0x1234},
        {op(6, 0, 0, 0x0172), 0, PERSON_GO_TO_THING, PERSON_GO_TO_THING, 0x0172},
        {op(7), 0, PERSON_IDLE, PERSON_IDLE, 0},
        {op(8, 41, 21), 0, PERSON_WAIT_FOR_AGENT, PERSON_WAIT_FOR_AGENT, 0},
        {op(9), 0, PERSON_WANDER, 0, 0},
        {op(10), 0, PERSON_AT_STOP, 0, 50},
        {op(11), 0, PERSON_IDLE, PERSON_IDLE, 0},
        {op(12), 0, PERSON_FOLLOW_ORDERS, 0, 0},
        {op(99), 0, PERSON_FOLLOW_ORDERS, 0, 0},
    };
    for (const Case& c : cases) {
        PersonRecord* p  = person(70, kClassCivilian, centre(20), centre(20), PERSON_FOLLOW_ORDERS);
        const UWORD list = orders(10, {c.entry, op(99)});
        p->first_order = p->current_order = list;
        p->vehicle                        = c.vehicle;
        person_follow_orders(p);
        EXPECT_EQ(p->state, c.state) << int(c.entry.op);
        EXPECT_EQ(p->order, c.order) << int(c.entry.op);
        EXPECT_EQ(p->state_arg, c.state_arg) << int(c.entry.op);
        EXPECT_EQ(p->current_order, list + 8) << int(c.entry.op);
    }
    PersonRecord* p  = person(70, kClassCivilian, centre(20), centre(20), PERSON_FOLLOW_ORDERS);
    // Entries are 8 bytes long and 0x4007 is 7 past a multiple of 8, so no entry begins there.
    p->current_order = 0x4007; // not an entry: it just stands
    frames(1);
    EXPECT_EQ(p->state, PERSON_FOLLOW_ORDERS);
}

// Counts up to 500 last count + 1 frames, the extra one being the frame that lets go. From 501 on
// the count is refused and the first frame ends the wait.
TEST_F(PeopleHandlers, WaitingEndsAfterItsCountOrAtOnceWhenOutOfRange) {
    struct Case {
        UWORD count;
        int frames_waiting;
    } const cases[] = {{3, 4}, {0, 1}, {500, 501}, {501, 1}, {600, 1}};
    for (const Case& c : cases) {
        PersonRecord* p = person(70, kClassCivilian, centre(20), centre(20), PERSON_WAIT);
        p->state_arg    = c.count;
        p->weapon       = 0x9562;
        int n           = 0;
        // The frame that changes the state is counted too, which is why a count of 0 gives 1. The
        // bound of 1000 lies well above the longest wait of 501 and ends the loop should the wait
        // never do so.
        while (p->state == PERSON_WAIT && n < 1000) {
            frames(1);
            ++n;
        }
        EXPECT_EQ(n, c.frames_waiting) << c.count;
        EXPECT_EQ(p->weapon, 0) << c.count; // the weapon is put away
    }
}

// Block and heading must agree before a wanderer waits. Heading 200 is 8 away from quarter 192,
// which block 128 accepts; heading 100 is nearest to 128, which suits block 129 but not block 128.
// One who waits is turned to that quarter, one who does not keeps its heading.
TEST_F(PeopleHandlers, AWandererThatReachesAStopWaitsForARide) {
    struct Case {
        UBYTE block, facing;
        UBYTE state, facing_after;
    } const cases[] = {
        {128, 200, PERSON_WAIT_FOR_RIDE, 192},
        {129, 100, PERSON_WAIT_FOR_RIDE, 128},
        {128, 100, PERSON_WANDER, 100},
        {5, 200, PERSON_WANDER, 200},
    };
    for (const Case& c : cases) {
        ground(20, 20, c.block);
        reload_map();
        PersonRecord* p = person(70, kClassCivilian, centre(20), centre(20), PERSON_WANDER);
        p->facing       = c.facing;
        frames(1);
        EXPECT_EQ(p->state, c.state) << int(c.block) << "/" << int(c.facing);
        // Headings wrap at 256, so the difference is read as a signed byte: 255 against 0 counts
        // as -1, one step, and not as 255.
        EXPECT_LE(std::abs(SBYTE(UBYTE(p->facing - c.facing_after))),
                  1); // a random drift of one step
        if (c.state == PERSON_WAIT_FOR_RIDE) {
            EXPECT_EQ(p->timer, 100);
        }
        // Checked in both outcomes: waiting for a ride must not cost a person its wanderer mark.
        EXPECT_TRUE(p->flags16 & kPersonWanderer);
    }
}

TEST_F(PeopleHandlers, APersonSentToAVehicleStopsNextToItAndBoardsTheNextFrame) {
    VehicleRecord* car = vehicle(0, centre(30), centre(20));
    PersonRecord* p =
        person(70, kClassCivilian, SWORD(centre(30) - 127), centre(20), PERSON_GO_TO_THING);
    // While the state is PERSON_GO_TO_THING, order holds what to do on arrival and state_arg the
    // thing to reach. Arrival turns the order into the state, and the handler of that state boards
    // a frame later.
    p->order     = PERSON_ENTER_VEHICLE;
    p->state_arg = handle_of(car);
    frames(1);
    EXPECT_EQ(p->state, PERSON_ENTER_VEHICLE);
    EXPECT_EQ(p->x, centre(30) - 127); // it did not walk
    frames(1);
    EXPECT_EQ(p->vehicle, handle_of(car));
}

// The vehicle field links backward: the first occupant names the car, each later one the person
// who boarded before it. first_occupant and next_occupant link forward. Whoever leaves must mend
// both directions, or the rest would hang on a person no longer aboard.
TEST_F(PeopleHandlers, TheThirdToBoardRidesAndTheChainHoldsWhenTheFirstLeaves) {
    VehicleRecord* car = vehicle(0, centre(30), centre(20));
    PersonRecord* q[3];
    for (int i = 0; i < 3; ++i) {
        q[i]        = person(70 + i, kClassCivilian, centre(30), centre(20), PERSON_ENTER_VEHICLE);
        q[i]->order = PERSON_ENTER_VEHICLE;
        q[i]->state_arg = handle_of(car);
    }
    frames(1);
    EXPECT_EQ(car->first_occupant, handle_of(q[0]));
    EXPECT_EQ(q[1]->vehicle, handle_of(q[0]));
    EXPECT_EQ(q[2]->vehicle, handle_of(q[1]));
    EXPECT_EQ(q[2]->state, PERSON_RIDING);
    EXPECT_EQ(q[2]->next_occupant, 0);
    q[0]->state = PERSON_LEAVE_VEHICLE;
    q[0]->order = PERSON_LEAVE_VEHICLE;
    // Called directly, so no other occupant's handler runs in between and the mended links are the
    // work of this call alone.
    person_leave_vehicle(q[0]);
    EXPECT_EQ(car->first_occupant, handle_of(q[1]));
    EXPECT_EQ(q[1]->vehicle, handle_of(car));
    EXPECT_EQ(q[2]->vehicle, handle_of(q[1]));
    // The new first occupant of an uncoupled car takes the wheel.
    person_riding(q[1]);
    EXPECT_EQ(q[1]->base_speed, car->top_speed);
    EXPECT_NE(q[1]->state, PERSON_RIDING);
    // The last leaves from the middle of nowhere: the chain closes behind it.
    person_leave_vehicle(q[2]);
    EXPECT_EQ(q[1]->next_occupant, 0);
}

// Both directions of the chain get a bad link: first a car whose first occupant is no person, then
// a rider whose vehicle field names an unused slot.
TEST_F(PeopleHandlers, ABrokenOccupantChainIsNotFollowed) {
    VehicleRecord* car  = vehicle(0, centre(30), centre(20));
    car->first_occupant = 0x5BA7; // no person record
    PersonRecord* p     = person(70, kClassCivilian, centre(30), centre(20), PERSON_ENTER_VEHICLE);
    p->order            = PERSON_ENTER_VEHICLE;
    p->state_arg        = handle_of(car);
    frames(1);
    EXPECT_EQ(car->first_occupant, handle_of(p)); // taken as empty
    PersonRecord* r = person(71, kClassCivilian, centre(30), centre(20), PERSON_RIDING);
    r->vehicle      = handle_of(&mission_state.people[200]); // an empty slot
    frames(1);
    // The rider keeps its place, so the empty slot's position was not taken over.
    EXPECT_EQ(r->x, centre(30));
}

// Heading 64 leads toward +x and 192 back toward -x. Once clear of the kerb, the walker compares
// its way off with old_facing: 0 is no reversal and it goes idle, while 192 is the exact opposite
// of 64, so it turns round and steps from 100 back to 68 within the cell.
TEST_F(PeopleHandlers, AWalkerLeavingTheRoadStopsAtTheKerbOrTurnsToWatchIt) {
    struct Case {
        const char* name;
        SWORD x;                   // along row 20; the road is cell 20
        UBYTE facing, old_facing;  // the way off, the way it went before
        UBYTE state, facing_after; // facing_after: where it stepped
        SWORD x_after;
    } const cases[] = {
        {"still on the road", SWORD(20 * 256 + 200), 64, 64, PERSON_LEAVE_ROAD, 64,
         SWORD(20 * 256 + 232)},
        {"off, but not clear of the kerb", SWORD(21 * 256 + 30), 64, 64, PERSON_LEAVE_ROAD, 64,
         SWORD(21 * 256 + 62)},
        {"off and clear, going its way", SWORD(21 * 256 + 100), 64, 0, PERSON_IDLE, 64,
         SWORD(21 * 256 + 132)},
        {"off and clear, against its way", SWORD(21 * 256 + 100), 64, 192, PERSON_DANGER_CAR, 192,
         SWORD(21 * 256 + 68)},
    };
    ground(20, 20, kRoad);
    reload_map();
    for (const Case& c : cases) {
        PersonRecord* p = person(70, kClassCivilian, c.x, centre(20), PERSON_LEAVE_ROAD);
        p->facing       = c.facing;
        p->old_facing   = c.old_facing;
        p->flags16 |= kPersonBusy;
        // The handler works on these shared variables. As it is called here without the loop, they
        // would otherwise still hold an earlier position.
        move_x = p->x, move_y = p->y, move_z = p->z; // as the people loop loads them
        person_leave_road(p);
        EXPECT_EQ(p->state, c.state) << c.name;
        EXPECT_EQ(p->facing, c.facing_after) << c.name;
        EXPECT_EQ(p->x, c.x_after) << c.name;
        // The speed is also the length of the step: each x_after lies 32 from x, on the side of
        // facing_after.
        EXPECT_EQ(p->speed, 32) << c.name;
        // The busy mark set above is dropped only on going idle; a person still leaving the road
        // or watching the car keeps it.
        EXPECT_EQ((p->flags16 & kPersonBusy) != 0, c.state != PERSON_IDLE) << c.name;
    }
}

TEST_F(PeopleHandlers, AWatcherSeesAnAgentInItsZoneOneRowAFrame) {
    PersonRecord* w = person(70, kClassGuard, centre(40), centre(40), PERSON_WAIT_FOR_AGENT);
    w->target_x     = 20;
    w->target_y     = 20;
    w->target_z     = kFloor;
    w->timer        = 6; // the next frame watches row 0
    // Cell (24, 23) less the zone's corner (20, 20) gives column 4, row 3, so the fourth frame is
    // the first that can see the agent.
    agent(0, 0, centre(24), centre(23));
    frames(3);
    EXPECT_EQ(w->state, PERSON_WAIT_FOR_AGENT); // rows 0, 1, 2
    frames(1);
    EXPECT_EQ(w->state, PERSON_IDLE); // row 3, column 4 of the zone
    PersonRecord* v = person(71, kClassGuard, centre(40), centre(40), PERSON_WAIT_FOR_AGENT);
    // The corner and the agent are the same as for the first watcher, but the zone lies at 256
    // instead of kFloor, so the agent standing there does not count.
    v->target_x = 20, v->target_y = 20, v->target_z = 256; // at another height
    frames(8);
    EXPECT_EQ(v->state, PERSON_WAIT_FOR_AGENT);
}

} // namespace
