// The hit and death handlers: damage by armour, the knock-back slide,
// burning, the kill statistics, the fight handlers, and handles that name
// the wrong kind of thing.
#include "mission/person_combat.h"
#include "mission/person_threats.h"
#include "mission/weapons.h"
#include "test_people_fixture.h"
#include "test_person_combat_fixture.h"

namespace {

// A computer agent's armour saves it from nothing: every hit of these kills
// it at any chest level.
TEST_F(Combat, ArmourNeverSavesAComputerAgent) {
    for (UBYTE hit : {PERSON_HIT_BY_BEAM, PERSON_CATCH_FIRE, PERSON_HIT_BY_BLAST})
        for (UWORD level = 0; level < 4; ++level) {
            PersonRecord* p = agent(1, 0, centre(20), centre(20));
            p->mods         = UWORD(level << 5);
            p->person_flags |= kPersonComputer;
            p->health = 10;
            p->state  = hit;
            update_people();
            EXPECT_EQ(p->health, -1) << int(hit) << " level " << level;
        }
}

TEST_F(Combat, AKnockBackSlideHalvesItsSpeed) {
    PersonRecord* p = person(70, kClassCivilian, centre(20), centre(20), PERSON_KNOCKED_BACK);
    p->speed        = 84;
    std::vector<int> speeds;
    for (int i = 0; i < 9; ++i) {
        speeds.push_back(p->speed);
        person_knocked_back(p);
        p->state = PERSON_KNOCKED_BACK;
    }
    EXPECT_EQ(speeds, (std::vector<int>{84, 43, 22, 12, 7, 4, 3, 2, 2}));
    // A bullet on an agent at health 5 and chest 2 knocks it back without
    // changing health: the shot's damage is the hit test's.
    PersonRecord* a = agent(0, 0, centre(30), centre(30));
    a->mods         = 2 << 5;
    a->health       = 5;
    a->state        = PERSON_HIT_BY_BULLET;
    update_people();
    EXPECT_EQ(a->health, 5);
    EXPECT_GT(a->y, centre(30)); // slid along its facing, away from nobody
    EXPECT_EQ(a->speed, 43);     // the bullet's 84, halved after the first slide
}

TEST_F(Combat, ABurningPersonRunsFortyOneFramesThenDies) {
    PersonRecord* p = person(70, kClassCivilian, centre(40), centre(40), PERSON_CATCH_FIRE);
    update_people();
    EXPECT_EQ(p->state, PERSON_ON_FIRE);
    int frames = 1;
    while (p->state == PERSON_ON_FIRE && frames < 100) {
        update_people();
        ++frames;
    }
    EXPECT_EQ(frames, 42); // 41 running frames, then the 42nd ends it
    // Without animation files the dying animation ends at once.
    EXPECT_EQ(p->state, PERSON_DYING_ITEMS_LOST);
    update_people();
    EXPECT_EQ(p->state, PERSON_DEAD_FADING);
}

TEST_F(Combat, KillsCountByTheVictimsClassForTheLocalSquadOnly) {
    struct Case {
        UBYTE victim_class;
        int killer_player;
        UBYTE* counter;
    } const cases[] = {
        {kClassCivilian, 0, &civilians_killed}, {kClassPolice, 0, &police_killed},
        {kClassGuard, 0, &guards_killed},       {kClassCriminal, 0, &criminals_killed},
        {kClassAgent, 0, &agents_killed},       {kClassPolice, 1, nullptr},
    };
    for (const Case& c : cases) {
        SetUp();
        PersonRecord* k = agent(c.killer_player, 0, centre(20), centre(20));
        PersonRecord* v = person(70, c.victim_class, centre(22), centre(20), PERSON_DYING);
        v->attacker     = handle_of(k);
        v->health       = -1;
        update_people();
        EXPECT_EQ(v->state, PERSON_DEAD);
        const int total =
            civilians_killed + police_killed + guards_killed + criminals_killed + agents_killed;
        EXPECT_EQ(total, c.counter ? 1 : 0) << int(c.victim_class);
        if (c.counter) {
            EXPECT_EQ(*c.counter, 1) << int(c.victim_class);
        }
    }
    // The squad's own agents are no kills; an attacker that is an item is none.
    PersonRecord* k = agent(0, 0, centre(20), centre(20));
    PersonRecord* v = agent(0, 1, centre(22), centre(20));
    v->attacker     = handle_of(k);
    count_kill(v);
    v->attacker = handle_of(item(WEAPON_UZI, centre(30), centre(30)));
    count_kill(v);
    EXPECT_EQ(agents_killed, 0);
}

TEST_F(Combat, AGuardChallengesAttacksAndFiresAtAnArmedAgent) {
    PersonRecord* g = person(70, kClassGuard, centre(20), centre(20));
    g->eyes = g->heart = {255, 127, 255, 127};
    g->weapon          = handle_of(carried(g, WEAPON_UZI, 40));
    PersonRecord* a    = agent(0, 0, SWORD(centre(20) + 1000), centre(20));
    frames(2);
    EXPECT_EQ(g->threat, handle_of(a));
    frames_until([&] { return g->state == PERSON_USING_WEAPON; }, 20);
    EXPECT_EQ(g->state, PERSON_USING_WEAPON);
    EXPECT_EQ(g->facing, 64);
    EXPECT_EQ(g->order, PERSON_WAIT);
}

TEST_F(Combat, AnAttackerWithoutALineWaitsWhenItsTargetIsALevelApart) {
    PersonRecord* g = person(70, kClassPolice, centre(20), centre(20), PERSON_ATTACK);
    carried(g, WEAPON_UZI, 40);
    PersonRecord* t = person(71, kClassAgent, centre(24), centre(20));
    move_thing(thing(t), t->x, t->y, SWORD(kFloor + 256));
    g->threat = handle_of(t);
    g->speed  = 30;
    move_x = g->x, move_y = g->y, move_z = g->z; // as the people loop loads them
    person_attack(g);
    EXPECT_EQ(g->state, PERSON_WAIT);
    EXPECT_EQ(g->x, centre(20) + 30); // closed in one step first
}

TEST_F(Combat, HandlesOfTheWrongKindActAsNone) {
    ItemRecord* gun    = item(WEAPON_UZI, centre(30), centre(30));
    VehicleRecord* car = vehicle(0, centre(40), centre(40));
    // A threat that names an item: the runner has nobody to run from.
    PersonRecord* r = person(70, kClassCivilian, centre(20), centre(20), PERSON_RUNNING_AWAY);
    r->threat       = handle_of(gun) + 2; // inside the item, on no record boundary
    person_running_away(r);
    EXPECT_EQ(r->state, PERSON_IDLE);
    // A leader that names a vehicle: the follower is free again.
    PersonRecord* f = person(71, kClassCivilian, centre(22), centre(20), PERSON_AWOL);
    f->leader       = handle_of(car);
    person_awol(f);
    EXPECT_EQ(f->leader, 0);
    // An attack on a threat that names a vehicle waits.
    PersonRecord* g = person(72, kClassPolice, centre(24), centre(20), PERSON_ATTACK);
    carried(g, WEAPON_UZI, 40);
    g->threat = handle_of(car);
    move_x = g->x, move_y = g->y, move_z = g->z;
    person_attack(g);
    EXPECT_EQ(g->state, PERSON_WAIT);
    // An observer whose hand names a vehicle holds nothing to fire.
    PersonRecord* o = person(73, kClassGuard, centre(26), centre(20), PERSON_OBSERVING);
    o->weapon       = handle_of(car);
    o->timer        = 5;
    person_observing(o);
    EXPECT_EQ(o->state, PERSON_OBSERVING);
}

} // namespace
