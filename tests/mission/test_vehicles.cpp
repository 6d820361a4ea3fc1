// Vehicles: pictures by type, state, facing and pose; damage by hit bits;
// burning out and throwing the occupants out; running people over; the
// passengers' reactions; coupled vehicles; damaged links.
#include "mission/anim.h"
#include "test_traffic_fixture.h"

namespace {

using Vehicles = TrafficWorld;

// Each row gives a state, a facing and a pose with the picture vehicle_anim_for must choose.
// Facings round to the nearest of eight directions and wrap: in state 1, 239 gives (239 + 16) / 32
// = 7, so 407, while 240 rounds up to 256 and falls back to 400. A wreck shows four directions
// instead, so state 3 at facing 64 is 408 + 1. States without a picture, and a pose outside its
// state's range such as state 10 with pose 3, give 0.
TEST_F(Vehicles, ThePictureFollowsTypeStateFacingAndPose) {
    struct Case {
        UBYTE state, facing;
        UWORD pose, expected;
    } const cases[] = {
        {1, 0, 0, 400},    {2, 16, 0, 401},  {1, 239, 0, 407},  {1, 240, 0, 400}, {3, 64, 0, 409},
        {4, 192, 0, 415},  {5, 128, 0, 418}, {8, 32, 0, 425},   {9, 64, 1, 435},  {11, 0, 2, 442},
        {12, 128, 0, 432}, {10, 0, 3, 0},    {13, 224, 0, 453}, {16, 0, 0, 458},  {17, 64, 0, 520},
        {29, 96, 0, 537},  {31, 64, 0, 547}, {36, 128, 0, 474}, {39, 0, 0, 482},  {43, 192, 0, 509},
        {0, 0, 0, 0},      {21, 0, 0, 0},    {27, 0, 0, 0},     {35, 0, 0, 0},    {44, 0, 0, 0},
        {255, 0, 0, 0},
    };
    // The record starts zeroed, so a picture here can depend only on the three fields set from the
    // row.
    for (const Case& k : cases) {
        VehicleRecord v{};
        v.state  = k.state;
        v.facing = k.facing;
        v.pose   = k.pose;
        EXPECT_EQ(vehicle_anim_for(&v), k.expected)
            << "state " << int(k.state) << " facing " << int(k.facing) << " pose " << k.pose;
    }
}

// A car starts with health 600. Fire takes 10, a beam or a blast 300, and a bullet or being marked
// as run over takes nothing.
TEST_F(Vehicles, HitBitsTakeHealthAndLeaveOnlyTheStopSignal) {
    struct Case {
        UWORD hits;
        bool by_own_driver, empty;
        SWORD health;
    } const cases[] = {
        {kHitFire, false, false, 590},
        {kHitBeam, false, false, 300},
        {kHitBlast, false, false, 300},
        {kHitBullet, false, false, 600},
        {kHitFire | kHitBlast, false, false, 590}, // the first bit present decides
        {kHitRunOver, false, false, 600},
        {kHitStopSignal | kHitBlast, false, false, 300},
        {kHitBlast, true, false, 600}, // the driver's own blast does no harm
        {kHitBlast, false, true, 300}, // an empty car with attacker 0 is not spared
    };
    for (const Case& k : cases) {
        // Each row needs a fresh world, since the car and its driver go into the same slots every
        // time.
        SetUp();
        VehicleRecord* v = car(0, centre(20), centre(20));
        // An empty car keeps its zero attacker. Its missing driver is zero as well, so a plain
        // comparison of the two would wrongly spare it; the last row guards against that.
        if (!k.empty) {
            PersonRecord* d = aboard(100, kClassAgent, v);
            v->attacker     = k.by_own_driver ? handle_of(d) : handle_of(&mission_state.people[5]);
        }
        v->hits = k.hits;
        vehicle_hits(v);
        EXPECT_EQ(v->health, k.health) << std::hex << k.hits;
        // The stop signal must outlive the damage step, while the other bits are used up so that
        // one hit is not charged again in the next frame.
        EXPECT_EQ(v->hits, k.hits & kHitStopSignal) << std::hex << k.hits;
    }
}

TEST_F(Vehicles, ABlastedCarExplodesBurnsAHundredFramesAndThrowsItsPeopleOut) {
    VehicleRecord* v = car(0, centre(20), centre(20));
    PersonRecord* d  = aboard(100, kClassCivilian, v);
    PersonRecord* p  = aboard(101, kClassPolice, v);
    // From zero, a single blast brings the health to -300, and the next update finds the car
    // destroyed.
    v->health        = 0;
    v->attacker      = handle_of(&mission_state.people[3]);
    v->hits          = kHitBlast;
    set_end_pointers();
    update_vehicles();
    EXPECT_EQ(v->health, -300);
    // The update that takes the health below zero still leaves the car whole; the change of state
    // comes one update later.
    EXPECT_EQ(v->state, 1);
    // The blast made the passengers react; the civilian driver fled.
    EXPECT_EQ(d->state, PERSON_RUNNING_AWAY);
    EXPECT_EQ(p->state, PERSON_ATTACK);
    EXPECT_EQ(v->first_occupant, 0);
    // Put two back aboard to be thrown out burning.
    PersonRecord* a = aboard(102, kClassAgent, v);
    PersonRecord* b = aboard(103, kClassAgent, v);
    update_vehicles();
    // Destruction adds two to the intact state, 1 to 3 here, and burning out adds one more. The
    // health is set anew to 100 at the same moment.
    EXPECT_EQ(v->state, 3);
    EXPECT_EQ(v->health, 100);
    EXPECT_EQ(v->flags & 0x08, 0x08);
    EXPECT_EQ(v->flags2 & kThingDead, kThingDead);
    EXPECT_EQ(v->anim, 409); // type 1 burning: 408 + d4
    const EffectRecord& e = mission_state.effects[0];
    EXPECT_EQ(e.type, THING_EFFECT);
    EXPECT_EQ(e.state, 13);
    EXPECT_EQ(e.x, v->x + 1);
    EXPECT_EQ(e.y, v->y + 1);
    EXPECT_EQ(a->vehicle, handle_of(v)); // not yet: the burning starts next frame
    update_vehicles();
    for (PersonRecord* q : {a, b}) {
        EXPECT_EQ(q->state, PERSON_CATCH_FIRE);
        EXPECT_EQ(q->vehicle, 0);
        // The thrown-out people take over the attacker held by the car.
        EXPECT_EQ(q->attacker, v->attacker);
        EXPECT_TRUE(q->flags16 & kPersonBusy);
        EXPECT_FALSE(q->flags16 & kPersonHidden);
    }
    EXPECT_EQ(v->first_occupant, 0);
    // One burning update has already run, so these bring the count to 100 with the car still in
    // state 3; the next one ends the fire.
    for (int i = 0; i < 99; ++i)
        update_vehicles();
    EXPECT_EQ(v->state, 3);
    update_vehicles();
    EXPECT_EQ(v->state, 4); // 101 frames after it caught fire
    EXPECT_EQ(v->anim, 413);
}

// The speed that counts is the driver's, and 32 is the lowest that hurts: an agent at 31 passes
// harmlessly. States 5 and 9 stand for types two and three, where the driver's class does not
// matter.
TEST_F(Vehicles, OnlyAgentsAndTypeTwoOrThreeDriversAtSpeedRunPeopleOver) {
    struct Case {
        UBYTE state, driver_class, speed;
        bool driven, hit;
    } const cases[] = {
        {1, kClassAgent, 32, true, true},     {1, kClassAgent, 31, true, false},
        {1, kClassCivilian, 40, true, false}, {5, kClassCivilian, 40, true, true},
        {9, kClassPolice, 32, true, true},    {5, 0, 0, false, false}, // nobody aboard
    };
    for (const Case& k : cases) {
        SetUp();
        VehicleRecord* v = car(0, centre(20), centre(20), k.state);
        if (k.driven) aboard(100, k.driver_class, v, k.speed);
        // One person stands 100 units from the car's centre, within its reach, and the other 300
        // units away, more than a whole cell of 256.
        PersonRecord* near = person(101, kClassCivilian, SWORD(centre(20) + 100), centre(20));
        PersonRecord* far  = person(102, kClassCivilian, SWORD(centre(20) + 300), centre(20));
        update_vehicles();
        EXPECT_EQ(near->hits, k.hit ? kHitRunOver : 0) << "state " << int(k.state);
        EXPECT_EQ(far->hits, 0);
    }
}

// A bullet does no damage to the car, yet still sets off the reactions. Those who leave must be
// unlinked from the occupant chain without losing the ones behind them: civilian, guard, agent,
// follower becomes agent, follower.
TEST_F(Vehicles, PassengersReactByClassToAHit) {
    VehicleRecord* v = car(0, centre(20), centre(20));
    PersonRecord* c  = aboard(100, kClassCivilian, v);
    PersonRecord* g  = aboard(101, kClassGuard, v);
    PersonRecord* a  = aboard(102, kClassAgent, v);
    PersonRecord* f  = aboard(103, kClassCivilian, v);
    f->leader        = handle_of(a); // persuaded: stays
    v->attacker      = handle_of(&mission_state.people[9]);
    v->hits          = kHitBullet;
    vehicle_hits(v);
    EXPECT_EQ(c->state, PERSON_RUNNING_AWAY);
    EXPECT_EQ(c->order, PERSON_RUNNING_AWAY);
    EXPECT_EQ(g->state, PERSON_ATTACK);
    EXPECT_EQ(g->threat, v->attacker);
    EXPECT_EQ(g->eyes.level, 255);
    EXPECT_EQ(g->heart.override, 255);
    EXPECT_EQ(c->vehicle, 0);
    EXPECT_EQ(g->vehicle, 0);
    // The agent and the persuaded one stay, the agent now drives.
    EXPECT_EQ(v->first_occupant, handle_of(a));
    EXPECT_EQ(a->next_occupant, handle_of(f));
    EXPECT_EQ(v->health, 600);
    // A type-2 vehicle's passengers stay put.
    VehicleRecord* t = car(1, centre(30), centre(30), 5);
    PersonRecord* r  = aboard(110, kClassCivilian, t);
    // The same blast would send a civilian running from a type-1 car, as the test of the blasted
    // car shows.
    t->hits          = kHitBlast;
    vehicle_hits(t);
    EXPECT_EQ(r->vehicle, handle_of(t));
}

TEST_F(Vehicles, ACoupledVehicleKeepsItsOffsetAndFollowsEvenAWreck) {
    VehicleRecord* head = car(0, centre(20), centre(20), 5, 64);
    VehicleRecord* tail = car(1, centre(19), centre(20), 5, 64);
    tail->parent        = handle_of(head);
    // The offset matches the starting places: cell 19 lies 256 units before cell 20. After the
    // head moves by 100, the tail must stand at the head's new x minus 256.
    tail->offset_x      = -256;
    move_thing(thing(head), SWORD(centre(20) + 100), centre(20), kFloor);
    update_vehicles();
    EXPECT_EQ(tail->x, head->x - 256);
    EXPECT_EQ(tail->y, head->y);
    head->health = -1; // destroyed in its next update
    update_vehicles();
    // State 5 becomes 7, the wreck of its type, and the coupling must survive that change.
    EXPECT_EQ(head->state, 7);
    move_thing(thing(head), SWORD(head->x + 50), head->y, kFloor);
    update_vehicles();
    EXPECT_EQ(tail->x, head->x - 256);
    // A parent that names no vehicle is no parent.
    ObjectRecord* o = object(0, 25, centre(40), centre(40));
    tail->parent    = handle_of(o);
    const SWORD x   = tail->x;
    update_vehicles();
    EXPECT_EQ(tail->x, x);
}

TEST_F(Vehicles, DamagedLinksAndStatesDoNothing) {
    VehicleRecord* v  = car(0, centre(20), centre(20), 1);
    v->first_occupant = handle_of(&mission_state.objects[3]); // not a person
    v->hits           = kHitBlast;
    // Attacker and occupant now hold the same handle. Were the object taken for a driver, the
    // own-blast exemption would leave the health at 600.
    v->attacker       = v->first_occupant;
    update_vehicles();
    EXPECT_EQ(v->health, 300); // no driver, no exemption
    VehicleRecord* w = car(1, centre(30), centre(30), 23);
    w->hits          = kHitBlast;
    // An arbitrary picture number, which would be overwritten if the update chose a picture for
    // state 23.
    w->anim          = 77;
    update_vehicles();
    EXPECT_EQ(w->hits, kHitBlast); // no behaviour at all
    EXPECT_EQ(w->anim, 77);
}

TEST_F(Vehicles, ANewPictureStartsAtItsFirstFrameTheSameOneRunsOn) {
    VehicleRecord* v = car(0, centre(20), centre(20), 1, 0);
    v->anim          = 400;
    v->frame         = 1234; // the view's stepping put it there
    update_vehicles();
    EXPECT_EQ(v->frame, 1234); // without animation files a step stays put
    // Turning to 64 selects direction 2, so picture 400 gives way to 402 and the old frame must
    // not carry over.
    v->facing = 64;
    update_vehicles();
    EXPECT_EQ(v->anim, 402);
    EXPECT_EQ(v->frame, anim_start(402)); // outside any loaded index: 0
    EXPECT_EQ(v->frame, 0);
}

} // namespace
