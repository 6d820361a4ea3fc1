// The line-of-fire tests, the target search, fire_at_point, and the threat
// scan by class: who flees, who challenges, who observes.
#include "mission/person_threats.h"
#include "mission/weapons.h"
#include "test_people_fixture.h"
#include "test_person_threats_fixture.h"

namespace {

TEST_F(Threats, ALineOfFireNeedsAFullStepWithinReach) {
    PersonRecord* s = person(70, kClassGuard, centre(20), centre(20));
    PersonRecord* t = person(80, kClassCivilian, centre(20), SWORD(centre(20) + 100));
    struct Case {
        SLONG reach;
        bool reaches;
    } const cases[] = {// 128: one step, taken at the shooter's own place
                       {100, false},
                       {127, false},
                       {128, false},
                       {256, true},
                       {-5, false}};
    for (const Case& c : cases)
        EXPECT_EQ(trace_line_of_fire(s, t, c.reach) == t, c.reaches) << c.reach;
}

TEST_F(Threats, TheLineMeetsWhoeverStandsInTheWay) {
    PersonRecord* s   = person(70, kClassGuard, centre(20), centre(20));
    PersonRecord* t   = person(80, kClassCivilian, centre(26), centre(20));
    PersonRecord* mid = person(81, kClassCivilian, centre(23), centre(20));
    EXPECT_EQ(trace_line_of_fire(s, t, 4096), mid);
    // The line to a thing ends at the first thing met, which is not the target.
    EXPECT_EQ(trace_line_to_thing(s, thing(t), 4096), nullptr);
    unlink_thing(thing(mid));
    mid->type = THING_FREE;
    EXPECT_EQ(trace_line_of_fire(s, t, 4096), t);
    EXPECT_EQ(trace_line_to_thing(s, thing(t), 4096), thing(t));
}

TEST_F(Threats, WallsBurningTargetsAndOwnAgentsGiveNoLine) {
    PersonRecord* s = agent(0, 0, centre(20), centre(20));
    PersonRecord* t = person(80, kClassGuard, centre(26), centre(20));
    EXPECT_EQ(trace_line_of_fire(s, t, 4096), t);
    t->state = PERSON_ON_FIRE;
    EXPECT_EQ(trace_line_of_fire(s, t, 4096), nullptr);
    EXPECT_EQ(line_of_fire_to_person(s, t, 4096), nullptr);
    t->state            = PERSON_IDLE;
    PersonRecord* buddy = agent(0, 1, centre(26), centre(22));
    EXPECT_EQ(trace_line_of_fire(s, buddy, 4096), nullptr);
    wall(23, 20);
    reload_map();
    EXPECT_EQ(trace_line_of_fire(s, t, 4096), nullptr);
}

TEST_F(Threats, APersonInACarIsShotThroughItsCar) {
    PersonRecord* s   = person(70, kClassPolice, centre(20), centre(20));
    VehicleRecord* v  = vehicle(0, centre(26), centre(20));
    PersonRecord* t   = person(80, kClassCivilian, centre(26), centre(20), PERSON_RIDING);
    t->vehicle        = handle_of(v);
    v->first_occupant = handle_of(t);
    EXPECT_EQ(line_of_fire_to_person(s, t, 4096), t);
    EXPECT_EQ(line_of_fire_to_person(s, t, 512), nullptr);
    // A vehicle link that names an item is no vehicle.
    t->vehicle = handle_of(item(WEAPON_UZI, centre(30), centre(30)));
    EXPECT_EQ(line_of_fire_to_person(s, t, 4096), nullptr);
}

TEST_F(Threats, FiringNeedsALoadedWeaponInHand) {
    PersonRecord* p = person(70, kClassGuard, centre(20), centre(20));
    ItemRecord* gun = carried(p, WEAPON_FLAMER, -1);
    p->weapon       = handle_of(gun);
    fire_at_point(p, centre(24), centre(20), kFloor);
    EXPECT_EQ(p->state, PERSON_IDLE);
    EXPECT_EQ(p->fire_countdown, 0);
    gun->health = 3;
    fire_at_point(p, centre(24), centre(20), SWORD(kFloor + 128));
    EXPECT_EQ(p->state, PERSON_USING_WEAPON);
    EXPECT_EQ(p->facing, 64);
    EXPECT_EQ(p->pitch, 0);
    EXPECT_EQ(p->fire_countdown, 3);
    EXPECT_TRUE(p->flags16 & kPersonBusy);
    // A weapon handle that names a person holds nothing.
    PersonRecord* q = person(71, kClassGuard, centre(22), centre(22));
    q->weapon       = handle_of(p);
    fire_at_point(q, centre(24), centre(20), kFloor);
    EXPECT_EQ(q->state, PERSON_IDLE);
}

// One watcher and one armed human agent 1,000 units away: what the watcher
// does after a frame's list is read.
TEST_F(Threats, TheScanByClass) {
    struct Case {
        const char* name;
        UBYTE class_bits;
        bool keen_eyes; // eyes effect = the full value, else 0 (level = base)
        bool watcher_armed;
        bool threat_armed;
        UBYTE state;
        SWORD distance = 1000;
    } const cases[] = {
        {"neutral civilian stays", kClassCivilian, false, false, true, PERSON_IDLE},
        {"keen civilian flees a gun", kClassCivilian, true, false, true, PERSON_RUNNING_AWAY},
        {"civilian ignores the unarmed", kClassCivilian, true, false, false, PERSON_IDLE},
        {"neutral police stay", kClassPolice, false, true, true, PERSON_IDLE},
        {"keen police challenge", kClassPolice, true, true, true, PERSON_ALERTED},
        {"keen police let the unarmed be", kClassPolice, true, true, false, PERSON_IDLE},
        {"unarmed police run", kClassPolice, true, false, true, PERSON_RUNNING_AWAY},
        {"keen guard challenges anyone", kClassGuard, true, true, false, PERSON_ALERTED},
        {"unarmed guard runs", kClassGuard, true, false, false, PERSON_RUNNING_AWAY},
        {"neutral guard stays", kClassGuard, false, true, true, PERSON_IDLE},
        {"criminals take no part", kClassCriminal, true, true, true, PERSON_IDLE},
        // A guard's eyes reach 2048, a police officer's and a civilian's 2560.
        {"keen guard sees to 2048", kClassGuard, true, true, false, PERSON_ALERTED, 2048},
        {"keen guard not to 2049", kClassGuard, true, true, false, PERSON_IDLE, 2049},
        {"keen police see to 2559", kClassPolice, true, true, true, PERSON_ALERTED, 2559},
        {"keen police not to 2560", kClassPolice, true, true, true, PERSON_IDLE, 2560},
        {"keen civilian sees to 2559", kClassCivilian, true, false, true, PERSON_RUNNING_AWAY,
         2559},
    };
    for (const Case& c : cases) {
        SetUp();
        PersonRecord* w = person(70, c.class_bits, centre(20), centre(20));
        if (c.keen_eyes) keen(w->eyes);
        if (c.watcher_armed) w->weapon = handle_of(carried(w, WEAPON_UZI, 40));
        PersonRecord* a = agent(0, 0, SWORD(centre(20) + c.distance), centre(20));
        if (c.threat_armed) a->weapon = handle_of(carried(a, WEAPON_UZI, 40));
        mission_state.reaction_index = 70;
        add_to_threat_list(a);
        react_to_threats();
        EXPECT_EQ(w->state, c.state) << c.name;
        if (c.state != PERSON_IDLE) {
            EXPECT_EQ(w->threat, handle_of(a)) << c.name;
        }
        EXPECT_EQ(threat_count, 0u) << c.name;
    }

    // A civilian flees from the first armed entry of the list.
    SetUp();
    PersonRecord* w = person(70, kClassCivilian, centre(20), centre(20));
    keen(w->eyes);
    PersonRecord* unarmed        = agent(0, 0, SWORD(centre(20) + 300), centre(20));
    PersonRecord* first          = agent(0, 1, SWORD(centre(20) + 900), centre(20));
    PersonRecord* second         = agent(0, 2, SWORD(centre(20) + 600), centre(20));
    first->weapon                = handle_of(carried(first, WEAPON_UZI, 40));
    second->weapon               = handle_of(carried(second, WEAPON_UZI, 40));
    mission_state.reaction_index = 70;
    for (PersonRecord* t : {unarmed, first, second})
        add_to_threat_list(t);
    react_to_threats();
    EXPECT_EQ(w->state, PERSON_RUNNING_AWAY);
    EXPECT_EQ(w->threat, handle_of(first));
}

TEST_F(Threats, AnAgentWithAKeenBrainObservesARivalInItsLine) {
    PersonRecord* a = agent(0, 0, centre(20), centre(20));
    keen(a->brain);
    keen(a->eyes);
    carried(a, WEAPON_UZI, 40);
    PersonRecord* rival          = agent(1, 0, SWORD(centre(20) + 1000), centre(20));
    mission_state.reaction_index = 0;
    add_to_threat_list(rival);
    react_to_threats();
    EXPECT_EQ(a->state, PERSON_OBSERVING);
    EXPECT_EQ(a->facing, 64);
    EXPECT_EQ(a->timer, 3);
    EXPECT_NE(a->weapon, 0); // chose its uzi for the distance
    // With a neutral brain nothing happens.
    SetUp();
    a = agent(0, 0, centre(20), centre(20));
    carried(a, WEAPON_UZI, 40);
    rival = agent(1, 0, SWORD(centre(20) + 1000), centre(20));
    add_to_threat_list(rival);
    react_to_threats();
    EXPECT_EQ(a->state, PERSON_IDLE);
}

TEST_F(Threats, TheScanTurnsOverEightPeopleAFrameAndRidesOverADamagedIndex) {
    for (int n = 0; n < 20; ++n)
        person(40 + n, kClassCivilian, centre(10 + n), centre(20));
    PersonRecord* a = agent(0, 0, centre(5), centre(5));
    // An empty list: nothing examined, the index stays.
    mission_state.reaction_index = 300;
    react_to_threats();
    EXPECT_EQ(mission_state.reaction_index, 300);
    // An unarmed agent of a human player is listed; the index of 300 reads
    // person 44, and eight civilians are examined.
    add_to_threat_list(a);
    EXPECT_EQ(threat_count, 1u);
    react_to_threats();
    EXPECT_EQ(mission_state.reaction_index, 52);
    // Slots that are not examined (free ones) count only toward the 256 visits.
    mission_state.reaction_index = 56;
    add_to_threat_list(a);
    react_to_threats();
    // 56..59, then the agent in slot 0, then 40..42 make eight.
    EXPECT_EQ(mission_state.reaction_index, 43);
}

TEST_F(Threats, TheListTakesArmedOfficersAndAgentsOnly) {
    PersonRecord* cop    = person(70, kClassPolice, centre(20), centre(20));
    PersonRecord* civ    = person(71, kClassCivilian, centre(21), centre(20));
    PersonRecord* ours   = agent(0, 0, centre(22), centre(20));
    PersonRecord* theirs = agent(1, 0, centre(23), centre(20));
    theirs->person_flags |= kPersonComputer;
    civ->weapon = handle_of(carried(civ, WEAPON_UZI));
    add_to_threat_list(cop); // unarmed: not listed
    add_to_threat_list(civ); // not an officer or agent
    add_to_threat_list(ours);
    add_to_threat_list(theirs);
    cop->weapon = handle_of(carried(cop, WEAPON_SHOTGUN));
    add_to_threat_list(cop);
    ASSERT_EQ(threat_count, 3u);
    EXPECT_EQ(threat_list[0].person, handle_of(ours));
    EXPECT_EQ(threat_list[0].flags, kThreatHumanAgent);
    EXPECT_EQ(threat_list[1].flags, kThreatComputerAgent);
    EXPECT_EQ(threat_list[2].person, handle_of(cop));
    EXPECT_EQ(threat_list[2].flags, kThreatArmed);
}

} // namespace
