// A computer agent's controller: waiting, hunting, hitting back at whoever
// shot it, which classes it wants hit, the squad member it hunts, and the
// bounds that keep a computer player's commands inside its own persons.
#include "test_ai_fixture.h"

namespace {

using AiControl = AiWorld;

// A seed whose next draw of random_number(100) is below 5, or not.
UWORD seed_drawing(bool below_five) {
    for (UWORD s = 0;; ++s) {
        const UWORD next = UWORD(s * 9377 + 9439);
        if ((next % 100 < 5) == below_five) return s;
    }
}

TEST_F(AiControl, AWaitCountsDownUntilTheLocalSquadComesNear) {
    struct Case {
        UWORD count;
        SWORD squad_distance; // of the farthest local agent, cells
        int thinks;
        UBYTE index;
    } const cases[] = {
        {3, 40, 2, 1},                      // counts down
        {3, 40, 3, 0},                      // and ends
        {0, 40, 1, 255},                    // 0 wraps to 255 on the first think...
        {0, 40, 5, 255},                    // ...which is above 100: it never counts down again
        {150, 40, 5, 150}, {150, 10, 1, 0}, // the whole local squad within 3840 ends it
        {0, 10, 1, 0},
    };
    for (const Case& c : cases) {
        fresh();
        agent(0, 0, centre(10), centre(12));
        agent(0, 1, centre(10 + c.squad_distance), centre(10)); // the farthest
        AiController& ctl = rival(kRival, 0, centre(10), centre(10));
        put_step(1, STEP_WAIT, c.count);
        start_step(ctl, 1);
        for (int i = 0; i < c.thinks; ++i)
            run_step(ai_record(kRival), 1, kRival, 0, ctl);
        EXPECT_EQ(ctl.index, c.index) << c.count << " " << c.thinks;
    }
}

TEST_F(AiControl, AShotAgentStopsCountsDownWhileNotReelingThenTurnsOnItsAttacker) {
    PersonRecord* shooter = agent(0, 0, centre(14), centre(10));
    AiController& ctl     = rival(kRival, 0, centre(10), centre(10));
    PersonRecord* a       = ctl.person;
    put_step(1, STEP_WAIT, 200);
    think(ctl, 0); // choose
    think(ctl, 0); // start: waiting
    a->state = PERSON_GOING;
    a->hits |= kHitBullet;
    a->attacker = handle_of(shooter);
    think(ctl, 0, false); // between thinks
    a->hits = 0;
    EXPECT_EQ(a->state, PERSON_IDLE); // stopped
    EXPECT_EQ(ctl.ai_state, AI_HIT);
    EXPECT_EQ(ctl.next_state, AI_RUN_STEP);
    EXPECT_EQ(ctl.target, handle_of(shooter));
    EXPECT_EQ(ctl.countdown, 9); // the frame of the hit counts
    a->state = PERSON_HIT_BY_BULLET;
    think(ctl, 0, false);
    a->state = PERSON_KNOCKED_BACK;
    think(ctl, 0, false);
    EXPECT_EQ(ctl.countdown, 9); // paused
    a->state = PERSON_IDLE;
    for (int i = 0; i < 8; ++i)
        think(ctl, 0, false);
    EXPECT_EQ(ctl.ai_state, AI_HIT);
    think(ctl, 0, false);
    EXPECT_EQ(ctl.ai_state, AI_CHECK_TARGET);
    EXPECT_EQ(ctl.saved_state, AI_RUN_STEP);
    think(ctl, 0); // the shooter is in the line of fire
    EXPECT_EQ(ctl.ai_state, AI_ATTACK);
    think(ctl, 0);
    EXPECT_EQ(a->weapon, a->first_item);
    EXPECT_EQ(a->eyes.level, 255);
    EXPECT_EQ(a->heart.level, 127);
}

TEST_F(AiControl, TheRetaliationChasesAttacksOrDropsByMaskAndReach) {
    struct Case {
        const char* what;
        UBYTE attacker_class;
        UBYTE mask;
        SWORD distance; // cells
        UBYTE after_check, after_second;
    } const cases[] = {
        {"human agent in reach", kClassAgent, kWantHumanAgents, 4, AI_ATTACK, AI_ATTACK},
        {"human agent far off", kClassAgent, kWantHumanAgents, 20, AI_CHASE, AI_CHASE},
        {"civilian, not wanted", kClassCivilian, kWantHumanAgents, 4, AI_ATTACK, AI_RESTART_STEP},
        {"civilian, far, not wanted", kClassCivilian, kWantHumanAgents, 20, AI_CHASE,
         AI_RESTART_STEP},
        {"civilian, wanted", kClassCivilian, kWantCivilians, 4, AI_ATTACK, AI_ATTACK},
        // The uzi reaches 1792, a computer agent only nine tenths of it (1612):
        // the line's last full step falls short of six cells (1536).
        {"human agent at five cells", kClassAgent, kWantHumanAgents, 5, AI_ATTACK, AI_ATTACK},
        {"human agent at six cells", kClassAgent, kWantHumanAgents, 6, AI_CHASE, AI_CHASE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        PersonRecord* shooter = person(c.attacker_class == kClassAgent ? 0 : 70, c.attacker_class,
                                       centre(10 + c.distance), centre(10));
        AiController& ctl     = rival(kRival, 0, centre(10), centre(10));
        ctl.target_mask       = c.mask;
        ctl.ai_state          = AI_CHECK_TARGET;
        ctl.saved_state       = AI_RUN_STEP;
        ctl.target            = handle_of(shooter);
        think(ctl, 0);
        EXPECT_EQ(ctl.ai_state, c.after_check);
        think(ctl, 0);
        EXPECT_EQ(ctl.ai_state, c.after_second);
        if (c.after_second == AI_CHASE) {
            EXPECT_EQ(ctl.person->state, PERSON_FOLLOW);
            EXPECT_EQ(ctl.person->heart.level, 255);
        }
        if (c.after_second == AI_RESTART_STEP) {
            EXPECT_EQ(ctl.target, 0);
            EXPECT_EQ(ctl.person->weapon, 0);
        }
    }
}

TEST_F(AiControl, ARetaliationTargetThatIsNoPersonInUseIsDropped) {
    AiController& ctl = rival(kRival, 0, centre(10), centre(10));
    for (UWORD target : {UWORD(0), person_handle(70), UWORD(0x5C02), UWORD(0x0003)}) {
        ctl.ai_state    = AI_CHASE;
        ctl.saved_state = AI_CHOOSE_STEP;
        ctl.target      = target;
        think(ctl, 0);
        EXPECT_EQ(ctl.ai_state, AI_CHOOSE_STEP) << target;
        EXPECT_EQ(ctl.target, 0);
    }
}

TEST_F(AiControl, ABadlyHurtAgentMayTurnToSelfDestructionEvenBetweenThinks) {
    for (bool turns : {true, false}) {
        fresh();
        AiController& ctl         = rival(kRival, 0, centre(10), centre(10));
        PersonRecord* a           = ctl.person;
        a->mods                   = 0x0020; // chest level 1: it can blow itself up
        a->health                 = 1;
        a->hits                   = kHitBullet;
        ctl.ai_state              = AI_RUN_STEP;
        ctl.step                  = 0;
        mission_state.random_seed = seed_drawing(turns);
        think(ctl, 0, false);
        EXPECT_EQ(ctl.ai_state, turns ? AI_SELF_DESTRUCT : AI_RUN_STEP);
        EXPECT_EQ(a->health, turns ? -10 : 1);
    }
    // Without a chest mod it stays in the state, trying on every think.
    fresh();
    AiController& ctl = rival(kRival, 0, centre(10), centre(10));
    ctl.ai_state      = AI_SELF_DESTRUCT;
    think(ctl, 0);
    think(ctl, 0);
    EXPECT_EQ(ctl.ai_state, AI_SELF_DESTRUCT);
    EXPECT_EQ(ctl.person->health, 16);
}

TEST_F(AiControl, TheFirstWeaponIsRefilledEveryFrameAndADeadAgentEndsItsController) {
    AiController& ctl = rival(kRival, 0, centre(10), centre(10));
    ItemRecord* uzi   = item_at(ctl.person->first_item);
    uzi->health       = -1;
    think(ctl, 0, false);
    EXPECT_EQ(uzi->health, 49 / 4);
    ctl.person->flags2 |= kThingDead;
    think(ctl, 0);
    EXPECT_EQ(ctl.ai_state, AI_DEAD);
}

TEST_F(AiControl, AnUnarmedAgentHasNoReachAndNothingToRefill) {
    PersonRecord* quarry = agent(0, 0, centre(11), centre(10));
    AiController& ctl    = rival(kRival, 0, centre(10), centre(10), false);
    EXPECT_EQ(ai_range(ctl.person), 0);
    put_step(1, STEP_ATTACK_THING, handle_of(quarry));
    for (int i = 0; i < 4; ++i)
        think(ctl, 0);
    // It follows, but with no reach it never fires.
    EXPECT_EQ(ctl.person->state, PERSON_FOLLOW);
    EXPECT_EQ(ctl.person->weapon, 0);
    EXPECT_EQ(ctl.approach_sent, 1);
}

TEST_F(AiControl, WantedTargetsFollowTheClassAndOwnerOfThePerson) {
    struct Case {
        const char* what;
        int slot;
        UBYTE cls;
        UBYTE owner_control;
        UBYTE mask;
        UBYTE wanted;
    } const cases[] = {
        {"police", 70, kClassPolice, 0, kWantPolice, 1},
        {"police unwanted", 70, kClassPolice, 0, 0x7E, 0},
        {"police before agent", 70, kClassPolice | kClassAgent, 0, kWantHumanAgents, 0},
        {"human agent", 2, kClassAgent, kControlHuman, kWantHumanAgents, 1},
        {"human agent unwanted", 2, kClassAgent, kControlHuman, kWantComputerAgents, 0},
        {"own agent", 12, kClassAgent, kControlComputer, 0xFF, 0},
        {"other computer's agent", 20, kClassAgent, kControlComputer, kWantComputerAgents, 1},
        {"other computer's, unwanted", 20, kClassAgent, kControlComputer, kWantHumanAgents, 0},
        {"agent above the players", 80, kClassAgent, 0, kWantComputerAgents, 1},
        {"agent above, unwanted", 80, kClassAgent, 0, kWantHumanAgents, 0},
        {"civilian", 70, kClassCivilian, 0, kWantCivilians, 1},
        {"guard", 70, kClassGuard, 0, kWantGuards, 1},
        {"criminal", 70, kClassCriminal, 0, kWantCriminals, 1},
        {"criminal unwanted", 70, kClassCriminal, 0, kWantGuards, 0},
        {"no class", 70, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        AiController ctl{};
        ctl.target_mask = c.mask;
        ctl.player      = kRival;
        if (c.slot < 64) players[c.slot / 8].control = c.owner_control;
        PersonRecord* q = person(c.slot, c.cls, centre(20), centre(20));
        EXPECT_EQ(is_wanted_target(ctl, q, kRival), c.wanted);
    }
}

TEST_F(AiControl, TheWeakestSquadMemberIsHuntedAndTiesKeepTheEarlierSlot) {
    PersonRecord* a[4];
    for (int i = 0; i < 4; ++i)
        a[i] = agent(0, i, centre(10 + i), centre(10));
    carried(a[0], WEAPON_UZI, 10);    // 3 x 1 x 2 = 6
    carried(a[1], WEAPON_LASER, 0);   // empty: 0 ...
    carried(a[1], WEAPON_SHOTGUN, 4); // 7 x 1 x 2 = 14
    carried(a[2], WEAPON_UZI, 5);
    carried(a[2], WEAPON_FLAMER, 5); // 5 x 1 x 2 = 10
    carried(a[3], WEAPON_UZI, 3);    // 3 x 1 x 2 = 6: a tie with agent 0
    EXPECT_EQ(weakest_squad_member(0), a[0]);
    a[0]->health = 4; // 3 x 1 x 1
    EXPECT_EQ(weakest_squad_member(0), a[0]);
    a[0]->mods = 0x0060; // chest 3: 3 x 4 = 12
    EXPECT_EQ(weakest_squad_member(0), a[3]);
    a[3]->flags2 |= kThingDead;
    a[3]->person_flags = kPersonSquad;
    EXPECT_EQ(weakest_squad_member(0), a[2]);
    for (PersonRecord* q : a)
        q->flags2 |= kThingDead;
    EXPECT_EQ(weakest_squad_member(0), nullptr);
    EXPECT_EQ(weakest_squad_member(8), nullptr);
}

TEST_F(AiControl, TheFarthestSquadMemberIsTheFirstAtTheGreatestDistance) {
    AiController& ctl = rival(kRival, 0, centre(10), centre(10));
    PersonRecord* a[4];
    a[0] = agent(0, 0, centre(10), centre(10)); // distance 0
    EXPECT_EQ(farthest_squad_member(ctl.person, 0), nullptr);
    a[1] = agent(0, 1, centre(14), centre(10));
    a[2] = agent(0, 2, centre(10), centre(14)); // as far: the earlier stays
    a[3] = agent(0, 3, centre(13), centre(10));
    EXPECT_EQ(farthest_squad_member(ctl.person, 0), a[1]);
    a[1]->person_flags = 0; // out of the squad
    EXPECT_EQ(farthest_squad_member(ctl.person, 0), a[2]);
    // Only the first four count.
    agent(0, 5, centre(40), centre(40));
    EXPECT_EQ(farthest_squad_member(ctl.person, 0), a[2]);
}

TEST_F(AiControl, AHuntFindsTheWeakestFollowsItAndShootsWhenInReach) {
    PersonRecord* strong = agent(0, 0, centre(30), centre(10));
    PersonRecord* weak   = agent(0, 1, centre(30), centre(11));
    carried(strong, WEAPON_LASER, 4);
    AiController& ctl = rival(kRival, 0, centre(10), centre(10));
    put_step(1, STEP_HUNT_PLAYER, 0);
    think(ctl, 0); // choose
    think(ctl, 0); // start: the weakest is taken
    EXPECT_EQ(ctl.target_thing, handle_of(weak));
    think(ctl, 0); // follow it
    EXPECT_EQ(ctl.person->state, PERSON_FOLLOW);
    EXPECT_EQ(ctl.person->state_arg, handle_of(weak));
    // It has walked up within reach: the next think shoots.
    move_thing(thing(ctl.person), centre(27), centre(11), kFloor);
    think(ctl, 0);
    EXPECT_EQ(ctl.person->weapon, ctl.person->first_item);
    EXPECT_EQ(ctl.person->eyes.level, 127);
    EXPECT_EQ(ctl.person->heart.level, 255);
    // The quarry dies: the target is cleared, and with the whole squad dead
    // the hunt is complete.
    weak->flags2 |= kThingDead;
    strong->flags2 |= kThingDead;
    think(ctl, 0);
    EXPECT_EQ(ctl.step, kNoStep);
    EXPECT_TRUE(step(1).flags & kStepDone);
}

// A step that pursues a person runs once more after its target died: that
// run clears the target, puts the weapon away and lowers the levels, and
// only then does the step end.
TEST_F(AiControl, AStepWhoseTargetDiedPutsTheWeaponAwayBeforeItEnds) {
    struct Case {
        const char* what;
        UBYTE kind;
        UBYTE objective; // for the objectives step
    } const cases[] = {
        {"attack", STEP_ATTACK_THING, OBJECTIVE_NONE},
        {"persuade", STEP_PERSUADE_THING, OBJECTIVE_NONE},
        {"kill objective", STEP_OBJECTIVES, OBJECTIVE_ASSASSINATE},
        {"persuade objective", STEP_OBJECTIVES, OBJECTIVE_PERSUADE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        PersonRecord* victim = person(70, kClassCivilian, centre(30), centre(10));
        AiController& ctl    = rival(kRival, 0, centre(10), centre(10));
        PersonRecord* a      = ctl.person;
        put_step(1, c.kind, handle_of(victim));
        Objective* o = mission_state.objectives;
        o[0]         = {0, c.objective, handle_of(victim), 0, 0, 0};
        think(ctl, 0); // choose
        think(ctl, 0); // start: follow the victim
        ASSERT_EQ(ctl.target_thing, handle_of(victim));
        // As the last shot left it: gun drawn, heart up.
        a->weapon      = a->first_item;
        a->heart.level = 255;
        victim->flags16 |= kPersonDead;
        think(ctl, 0);
        EXPECT_EQ(a->weapon, 0);
        EXPECT_EQ(a->heart.level, 127);
        EXPECT_EQ(a->brain.level, 127);
        EXPECT_EQ(a->eyes.level, 127);
        EXPECT_EQ(ctl.target_thing, 0);
        EXPECT_EQ(ctl.step, kNoStep); // and the chain has ended
        EXPECT_TRUE(step(1).flags & kStepDone);
    }
}

// Every one of the hunted player's eight slots counts, also those before the
// first person of its squad.
TEST_F(AiControl, AHuntEndsOnlyWhenNoneOfThePlayersEightSlotsHoldsALivePerson) {
    struct Case {
        int live_slot; // -1: none
        bool complete;
    } const cases[] = {{-1, true}, {0, false}, {1, false}, {2, false}, {7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.live_slot);
        fresh();
        for (int i = 0; i < 8; ++i) {
            PersonRecord* m = person(8 * 2 + i, kClassAgent, centre(40 + i), centre(40));
            if (i != c.live_slot) m->flags16 |= kPersonDead;
        }
        players[2].first_person = 8 * 2 + 2; // the squad starts at the third slot
        AiController& ctl       = rival(kRival, 0, centre(10), centre(10));
        put_step(1, STEP_HUNT_PLAYER, 2);
        step(1).next = 2;
        EXPECT_EQ(step_complete(1, ctl, 0, kRival, ai_record(kRival)), c.complete ? 1 : 0);
    }
}

TEST_F(AiControl, AVehicleIsFollowedThenShotAtWhenTheLineReachesIt) {
    VehicleRecord* car = vehicle(2, centre(30), centre(10));
    AiController& ctl  = rival(kRival, 0, centre(10), centre(10));
    put_step(1, STEP_DESTROY_VEHICLE, handle_of(car));
    think(ctl, 0); // choose: the target is the car
    EXPECT_EQ(ctl.target_thing, handle_of(car));
    think(ctl, 0); // follow it
    EXPECT_EQ(ctl.person->state, PERSON_FOLLOW);
    move_thing(thing(ctl.person), centre(26), centre(10), kFloor);
    think(ctl, 0);
    EXPECT_EQ(ctl.person->weapon, ctl.person->first_item);
    EXPECT_EQ(ctl.person->eyes.level, 255);
    // Freed: the step is complete.
    car->type = THING_FREE;
    think(ctl, 0);
    EXPECT_EQ(ctl.step, kNoStep);
}

TEST_F(AiControl, AWalkThatEndedShortIsIssuedAgain) {
    AiController& ctl = rival(kRival, 0, centre(10), centre(10));
    put_step(1, STEP_COMMAND, UWORD(centre(12)), UWORD(centre(10)), kFloor, CMD_WALK);
    put_step(2, STEP_WAIT, 200);
    link(1, 2);
    think(ctl, 0);
    think(ctl, 0);
    ASSERT_EQ(ctl.person->state, PERSON_GOING);
    ctl.person->state = PERSON_IDLE; // stopped short, say by a hit
    // Complete (idle) and on to the wait: the walk check looks at the wait.
    think(ctl, 0);
    EXPECT_EQ(ctl.step, 2);
    // A walk step in hand whose agent stands idle elsewhere is walked again.
    ctl.step          = 1;
    ctl.ai_state      = AI_RUN_STEP;
    step(1).next      = 0;
    step(1).step_code = CMD_WALK;
    ctl.person->state = PERSON_GOING;
    think(ctl, 0);
    ctl.person->state = PERSON_IDLE;
    ctl.ai_state      = AI_CHASE;
    ctl.target        = 0;
    ctl.saved_state   = AI_RUN_STEP;
    think(ctl, 0); // the target is gone: back to the step...
    EXPECT_EQ(ctl.ai_state, AI_RESTART_STEP);
    EXPECT_EQ(ctl.person->state, PERSON_IDLE);
    think(ctl, 0); // ...which is issued again
    EXPECT_EQ(ctl.ai_state, AI_RUN_STEP);
    EXPECT_EQ(ctl.person->state, PERSON_GOING);
}

TEST_F(AiControl, AComputerPlayersCommandsStayInsideItsOwnEightPersons) {
    PersonRecord* own       = agent(1, 7, centre(10), centre(10));
    PersonRecord* other     = agent(2, 0, centre(20), centre(20));
    players[1].first_person = 13;
    run(1, CMD_SELECT_AGENT, 2); // person 15: its own
    run(1, CMD_WALK, UWORD(centre(12)), UWORD(centre(12)), kFloor);
    EXPECT_EQ(own->state, PERSON_GOING);
    run(1, CMD_SELECT_AGENT, 3); // person 16: player 2's
    run(1, CMD_WALK, UWORD(centre(12)), UWORD(centre(12)), kFloor);
    run(1, CMD_SET_HEART_LEVEL, 3, 9);
    EXPECT_EQ(other->state, PERSON_IDLE);
    EXPECT_EQ(other->heart.level, 128);
    players[1].first_person = 16; // outside its slots: nothing runs
    run(1, CMD_SELECT_AGENT, 0);
    run(1, CMD_SQUAD_WALK, UWORD(centre(12)), UWORD(centre(12)), kFloor);
    EXPECT_EQ(other->state, PERSON_IDLE);
}

} // namespace
