// Edition A's own riders: coupled carriages only.
#include "test_people_fixture.h"
#include "test_people_handlers_fixture.h"

namespace {

// The carriage has no driver of its own. Whether it may be boarded depends on the head's first
// occupant, reached through parent, and the two cases differ in that driver's state alone.
TEST_F(PeopleHandlers, APassengerBoardsACarriageWhoseTrainStandsAtAStop) {
    struct Case {
        UBYTE driver_state;
        bool boards;
    } const cases[] = {{PERSON_AT_STOP, true}, {PERSON_GOING, false}};
    for (const Case& c : cases) {
        // Starts each case from a fresh world, so that links and people of the case before cannot
        // decide this one.
        SetUp();
        VehicleRecord* head     = vehicle(0, centre(30), centre(30));
        VehicleRecord* carriage = vehicle(1, centre(21), centre(20));
        carriage->parent        = handle_of(head);
        PersonRecord* driver = person(80, kClassCivilian, centre(30), centre(30), c.driver_state);
        driver->vehicle      = handle_of(head);
        driver->flags16 |= kPersonHidden;
        driver->state_arg    = 400;
        head->first_occupant = handle_of(driver);
        PersonRecord* p = person(70, kClassCivilian, centre(20), centre(20), PERSON_WAIT_FOR_RIDE);
        // Heading 64 looks toward +x, where the carriage stands in the next cell.
        p->facing       = 64;
        // Leaves one more frame of waiting: the first still waits, the second gives up and turns
        // from 64 to 64 + 128 = 192.
        p->timer        = 1;
        frames(1);
        if (c.boards) {
            EXPECT_EQ(p->state, PERSON_ENTER_VEHICLE);
            // The passenger heads for the carriage beside it, not for the head of the train.
            EXPECT_EQ(p->state_arg, handle_of(carriage));
        } else {
            EXPECT_EQ(p->state, PERSON_WAIT_FOR_RIDE);
            frames(1);
            EXPECT_EQ(p->facing, 192); // its wait ran out: it turns round
            EXPECT_NE(p->state, PERSON_WAIT_FOR_RIDE);
        }
    }
}

// Two separate reasons to get out. After a ride, the head's driver must have speed 0. When the
// leader walks, the speed of 40 does not matter, but block 2 beneath keeps the rider aboard.
TEST_F(PeopleHandlers, ARiderGetsOutWhenItsTrainHasStoppedOrItsLeaderLeft) {
    struct Case {
        const char* name;
        bool moved;         // the carriage stands elsewhere than where it was boarded
        UBYTE driver_speed; // of the head's driver
        bool led_on_foot;   // its leader walks
        UBYTE block;        // map block at its cell and level z / 128
        UBYTE state, order, facing;
    } const cases[] = {
        {"train stopped after moving", true, 0, false, 0, PERSON_LEAVE_VEHICLE,
         PERSON_LEAVE_VEHICLE, 64},
        {"train still moving", true, 40, false, 0, PERSON_RIDING, 0, 7},
        {"leader got out", false, 40, true, 0, PERSON_LEAVE_VEHICLE, PERSON_AWOL, 7},
        {"leader got out over track", false, 40, true, 2, PERSON_RIDING, 0, 7},
    };
    for (const Case& c : cases) {
        SetUp();
        map.put(21, 20, 1, c.block);
        reload_map();
        VehicleRecord* head     = vehicle(0, centre(30), centre(30));
        VehicleRecord* carriage = vehicle(1, centre(21), centre(20));
        carriage->parent        = handle_of(head);
        PersonRecord* driver    = person(80, kClassCivilian, centre(30), centre(30), PERSON_GOING);
        driver->vehicle         = handle_of(head);
        driver->speed           = c.driver_speed;
        head->first_occupant    = handle_of(driver);
        PersonRecord* p         = person(70, kClassCivilian, centre(21), centre(20), PERSON_RIDING);
        p->vehicle              = handle_of(carriage);
        // 7 is no quarter heading, so a handler that turns the rider shows at once: the stopped
        // train gives 64, the other cases leave 7.
        p->facing               = 7;
        p->flags16 |= kPersonBusy | kPersonHidden;
        carriage->first_occupant = handle_of(p);
        // Two cells away from the carriage counts as having ridden; the same spot means the train
        // has not left the place of boarding.
        p->board_x               = c.moved ? centre(19) : carriage->x;
        p->board_y               = carriage->y;
        if (c.led_on_foot) p->leader = handle_of(person(90, kClassAgent, centre(5), centre(5)));
        // Called without the people loop, so the driver's own handler cannot change the speed set
        // above.
        person_riding(p);
        EXPECT_EQ(p->state, c.state) << c.name;
        EXPECT_EQ(p->order, c.order) << c.name;
        EXPECT_EQ(p->facing, c.facing) << c.name;
        // Selects the one case in which the rider gets out after its leader; it must then be free
        // of the busy mark.
        if (c.led_on_foot && c.block != 2) {
            EXPECT_FALSE(p->flags16 & kPersonBusy) << c.name;
        }
    }
}

} // namespace
