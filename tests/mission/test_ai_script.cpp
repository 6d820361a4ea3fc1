// The script: which first step an agent chooses, when each kind of step is
// complete, how a chain ends and is marked done, and the checks that keep a
// script from a file from looping, reloading the mission or reaching past
// the players.
#include "test_ai_fixture.h"

#include "mission/mission_files.h"

namespace {

using AiScript = AiWorld;

// Choosing makes two passes over the script, and both keep the same filters: first steps of chains
// only, not done, not never, the right player, and a hunt or bomb step only where it suits the
// agent. The passes differ in whether a step that already has uses is skipped. Each row writes its
// script after fresh(), so no row depends on another.
TEST_F(AiScript, ChoosingTakesTheFirstUntakenChainThenAnyThatApplies) {
    struct Case {
        const char* what;
        std::function<void()> script;
        int chosen; // 0: none, entry 0
    } const cases[] = {
        {"first pass skips taken steps",
         [] {
             // Entry 2 comes first in the script but has one use, so the first pass goes by it and
             // stops at 4. The second pass is not reached.
             put_step(2, STEP_WAIT, 5).uses = 1;
             put_step(4, STEP_WAIT, 5);
         },
         4},
        {"second pass takes a taken one",
         [] {
             // Step 4 belongs to player 2 and can't be taken by the rival, so the first pass finds
             // nothing. The second pass disregards uses and takes entry 2, although it has been
             // taken three times.
             put_step(2, STEP_WAIT, 5).uses   = 3;
             put_step(4, STEP_WAIT, 5).player = 2;
         },
         2},
        {"only first steps of chains",
         [] {
             put_step(2, STEP_WAIT, 5);
             put_step(3, STEP_WAIT, 5);
             // link() sets the parent of 2 to 3, and a step with a parent is reached only through
             // its chain. Entry 2 is passed over although it stands before 3 and is untaken.
             link(3, 2); // 2 is no first step
         },
         3},
        {"done and never are skipped",
         [] {
             put_step(1, STEP_WAIT, 5).flags = kStepDone;
             put_step(2, STEP_WAIT, 5).flags = kStepNever;
             put_step(3, STEP_WAIT, 5);
         },
         3},
        {"another player's step",
         [] {
             // put_step() writes kAnyPlayer, so the owner has to be set on the returned record
             // afterwards. Player 2 is not the rival, which is player 1; entry 2 names the rival
             // itself.
             put_step(1, STEP_WAIT, 5).player = 2;
             put_step(2, STEP_WAIT, 5).player = kRival;
         },
         2},
        {"no hunt of its own player",
         [] {
             // The first argument of a hunt is the player to be hunted. An agent of player 1 must
             // not take a hunt of player 1, so the hunt of player 0 is chosen.
             put_step(1, STEP_HUNT_PLAYER, kRival);
             put_step(2, STEP_HUNT_PLAYER, 0);
         },
         2},
        {"time bomb steps need a time bomb",
         [] {
             // The rival of this table carries only its uzi, so the bomb step is closed to it in
             // both passes.
             put_step(1, STEP_PLANT_BOMB).flags = kStepTimeBombOnly;
             put_step(2, STEP_WAIT, 5);
         },
         2},
        {"nothing applies", [] { put_step(1, STEP_WAIT, 5).player = 3; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        // A live local agent matters for the row where nothing applies: with the first four local
        // agents dead, entry 0 would be rewritten into a walk home.
        agent(0, 0, centre(40), centre(40)); // the local squad lives
        AiController& ctl = rival(kRival, 0, centre(10), centre(10));
        c.script();
        // Read after the script has set its own uses and before the choice adds one: in the second
        // row it is 3 and must become 4.
        const UBYTE uses_before = step(c.chosen).uses;
        choose_step(ctl);
        EXPECT_EQ(ctl.step, c.chosen);
        // The state moves on to starting a step even when nothing was found; the agent then goes
        // on with entry 0.
        EXPECT_EQ(ctl.ai_state, AI_START_STEP);
        if (c.chosen != 0) {
            EXPECT_EQ(step(c.chosen).uses, uses_before + 1);
        } else {
            // With entry 0 in hand because nothing applied, the index holds kNoStep, so a step
            // that uses the index as an objective number can tell that none was chosen.
            EXPECT_EQ(ctl.index, kNoStep);
        }
    }
}

TEST_F(AiScript, ATimeBombCarrierMayTakeTheBombStep) {
    AiController& ctl = rival(kRival, 0, centre(10), centre(10));
    // The time bomb comes on top of the uzi that rival() hands out. What the agent carries opens
    // the step, not which weapon is its first.
    carried(ctl.person, WEAPON_TIME_BOMB, 199);
    put_step(1, STEP_PLANT_BOMB).flags = kStepTimeBombOnly;
    choose_step(ctl);
    EXPECT_EQ(ctl.step, 1);
}

TEST_F(AiScript, WithSharingTheFirstChoiceIsEveryAgentsUntilSwitchedOff) {
    AiController& a = rival(kRival, 0, centre(10), centre(10));
    AiController& b = rival(kRival, 1, centre(11), centre(10));
    AiController& d = rival(kRival, 2, centre(12), centre(10));
    put_step(1, STEP_SET_SHARING, 0);
    put_step(2, STEP_WAIT, 200);
    // The first value switches sharing on, the second is the shared step; 0 means that none has
    // been chosen yet, so the first agent to choose sets it for the others.
    ai_sharing[kRival] = {1, 0};
    choose_step(a);
    choose_step(b);
    EXPECT_EQ(a.step, 1);
    EXPECT_EQ(b.step, 1); // shared, although taken
    // A shared choice still counts as a use. That matters below: once sharing is off, step 1 is a
    // taken step for the first pass.
    EXPECT_EQ(step(1).uses, 2);
    // The step's argument 0 becomes the new sharing flag. Only running the step switches it;
    // choosing it did not.
    think(a, 0); // start: sharing off
    EXPECT_EQ(ai_sharing[kRival].flag, 0);
    choose_step(d);
    // Without sharing the normal passes apply again: step 1 has two uses, step 2 has none, so the
    // third agent gets step 2.
    EXPECT_EQ(d.step, 2);
}

TEST_F(AiScript, WithAllOfTheFirstFourDeadEntryZeroBecomesAWalkHome) {
    AiController& ctl = rival(kRival, 0, centre(10), centre(10));
    for (int i = 0; i < 4; ++i)
        agent(0, i, centre(40), centre(40))->flags2 |= kThingDead;
    // The flag and the hunt are there to be overwritten: the kind, the code and the flags of entry
    // 0 must all come out changed.
    put_step(0, STEP_HUNT_PLAYER, 0).flags = kStepTimeBombOnly;
    choose_step(ctl);
    EXPECT_EQ(ctl.step, 0);
    EXPECT_EQ(step(0).kind, STEP_COMMAND);
    EXPECT_EQ(step(0).step_code, CMD_WALK);
    EXPECT_EQ(step(0).flags, 0);
    // The unary plus turns the field into a plain value, since EXPECT_EQ takes its operands by
    // reference and would otherwise bind to the record's field itself.
    EXPECT_EQ(+step(0).args[0], 0);
}

TEST_F(AiScript, EachKindOfStepEndsOnItsOwnCondition) {
    struct Case {
        const char* what;
        std::function<void(AiController&, PersonRecord* victim, VehicleRecord* car)> arrange;
        bool complete;
    } const cases[] = {
        {"walk, idle",
         [](AiController& c, PersonRecord*, VehicleRecord*) {
             // The agent stands in cell 10, nowhere near the point 1, 2, 3, yet the step is
             // complete: a walk is judged by the idle state alone, not by the place reached.
             put_step(1, STEP_COMMAND, 1, 2, 3, CMD_WALK);
             c.person->state = PERSON_IDLE;
         },
         true},
        {"walk, going",
         [](AiController& c, PersonRecord*, VehicleRecord*) {
             put_step(1, STEP_COMMAND, 1, 2, 3, CMD_WALK);
             c.person->state = PERSON_GOING;
         },
         false},
        {"enter vehicle, aboard",
         [](AiController& c, PersonRecord*, VehicleRecord* v) {
             put_step(1, STEP_COMMAND, handle_of(v), 0, 0, CMD_ENTER_VEHICLE);
             // Boarding is complete when the vehicle the person is in is the very one named in the
             // step's first argument.
             c.person->vehicle = handle_of(v);
         },
         true},
        {"enter vehicle, on foot",
         [](AiController&, PersonRecord*, VehicleRecord* v) {
             put_step(1, STEP_COMMAND, handle_of(v), 0, 0, CMD_ENTER_VEHICLE);
         },
         false},
        {"set levels at once",
         [](AiController&, PersonRecord*, VehicleRecord*) {
             put_step(1, STEP_COMMAND, 9, 9, 9, CMD_SET_LEVELS);
         },
         true},
        {"observe never",
         [](AiController&, PersonRecord*, VehicleRecord*) {
             put_step(1, STEP_COMMAND, 0, 0, 0, CMD_OBSERVE);
         },
         false},
        {"follow a live person",
         [](AiController&, PersonRecord* v, VehicleRecord*) {
             put_step(1, STEP_COMMAND, handle_of(v), 0, 0, CMD_FOLLOW);
         },
         false},
        {"follow a dead person",
         [](AiController&, PersonRecord* v, VehicleRecord*) {
             put_step(1, STEP_COMMAND, handle_of(v), 0, 0, CMD_FOLLOW);
             v->flags2 |= kThingDead;
         },
         true},
        {"follow a freed slot",
         [](AiController&, PersonRecord* v, VehicleRecord*) {
             put_step(1, STEP_COMMAND, handle_of(v), 0, 0, CMD_FOLLOW);
             // The handle in the step still names this slot, but a slot of type THING_FREE holds
             // nobody to follow. The step must end here or it would wait for good.
             v->type = THING_FREE;
         },
         true},
        {"plant bomb at once",
         [](AiController&, PersonRecord*, VehicleRecord*) { put_step(1, STEP_PLANT_BOMB); }, true},
        {"hunt while one lives",
         [](AiController&, PersonRecord*, VehicleRecord*) { put_step(1, STEP_HUNT_PLAYER, 0); },
         false},
        {"hunt when all are dead",
         [](AiController&, PersonRecord* v, VehicleRecord*) {
             // The victim is the only person in player 0's slots, so its death leaves no live one
             // and the hunt is over.
             put_step(1, STEP_HUNT_PLAYER, 0);
             v->flags2 |= kThingDead;
         },
         true},
        {"self-destruct never",
         [](AiController&, PersonRecord*, VehicleRecord*) { put_step(1, STEP_SELF_DESTRUCT); },
         false},
        {"wait running",
         [](AiController& c, PersonRecord*, VehicleRecord*) {
             put_step(1, STEP_WAIT, 5);
             // The running count is in the controller's index; the argument 5 is just its starting
             // value and is not changed by the countdown.
             c.index = 3;
         },
         false},
        {"wait at 0",
         [](AiController& c, PersonRecord*, VehicleRecord*) {
             put_step(1, STEP_WAIT, 5);
             c.index = 0;
         },
         true},
        {"attack a live person",
         [](AiController& c, PersonRecord* v, VehicleRecord*) {
             put_step(1, STEP_ATTACK_THING, handle_of(v));
             c.target_thing = handle_of(v);
         },
         false},
        {"attack, target cleared",
         [](AiController&, PersonRecord*, VehicleRecord*) { put_step(1, STEP_ATTACK_THING, 0); },
         true},
        // A dead target, or a handle of no person, is cleared by the step's
        // next run, which puts the weapon away first.
        {"attack a dead person",
         [](AiController& c, PersonRecord* v, VehicleRecord*) {
             put_step(1, STEP_ATTACK_THING, handle_of(v));
             c.target_thing = handle_of(v);
             v->flags16 |= kPersonDead;
         },
         false},
        {"attack a handle that is a vehicle",
         [](AiController& c, PersonRecord*, VehicleRecord* v) {
             put_step(1, STEP_ATTACK_THING, handle_of(v));
             c.target_thing = handle_of(v);
         },
         false},
        {"persuade, won over",
         [](AiController& c, PersonRecord* v, VehicleRecord*) {
             put_step(1, STEP_PERSUADE_THING, handle_of(v));
             c.target_thing = handle_of(v);
             // Being won over shows in the victim's leader: it must be this agent's handle.
             v->leader      = handle_of(c.person);
         },
         true},
        {"persuade, target freed",
         [](AiController& c, PersonRecord* v, VehicleRecord*) {
             put_step(1, STEP_PERSUADE_THING, handle_of(v));
             c.target_thing = handle_of(v);
             // Unlike a follow command, a persuade step does not end at once on a freed slot. It
             // stays open until its next run has cleared target_thing.
             v->type        = THING_FREE;
         },
         false},
        {"persuade, target cleared",
         [](AiController&, PersonRecord*, VehicleRecord*) { put_step(1, STEP_PERSUADE_THING, 0); },
         true},
        {"persuade, not yet",
         [](AiController& c, PersonRecord* v, VehicleRecord*) {
             put_step(1, STEP_PERSUADE_THING, handle_of(v));
             c.target_thing = handle_of(v);
         },
         false},
        {"destroy a whole vehicle",
         [](AiController& c, PersonRecord*, VehicleRecord* v) {
             put_step(1, STEP_DESTROY_VEHICLE, handle_of(v));
             c.target_thing = handle_of(v);
         },
         false},
        {"destroy a wreck",
         [](AiController& c, PersonRecord*, VehicleRecord* v) {
             put_step(1, STEP_DESTROY_VEHICLE, handle_of(v));
             c.target_thing = handle_of(v);
             // For vehicles the check looks at the vehicle itself, so a wreck completes the step
             // while target_thing is still set. Steps against persons wait for the target to be
             // cleared.
             v->flags2 |= kThingDead;
         },
         true},
        {"destroy a freed vehicle",
         [](AiController& c, PersonRecord*, VehicleRecord* v) {
             put_step(1, STEP_DESTROY_VEHICLE, handle_of(v));
             c.target_thing = handle_of(v);
             v->type        = THING_FREE;
         },
         true},
        {"kind 0", [](AiController&, PersonRecord*, VehicleRecord*) { put_step(1, 0); }, true},
        {"kind 11", [](AiController&, PersonRecord*, VehicleRecord*) { put_step(1, 11); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        // The victim sits in slot 0 of player 0, which also makes it the one live person that the
        // hunt rows look for.
        PersonRecord* victim = agent(0, 0, centre(40), centre(40));
        VehicleRecord* car   = vehicle(0, centre(30), centre(30));
        AiController& ctl    = rival(kRival, 0, centre(10), centre(10));
        c.arrange(ctl, victim, car);
        // This has to follow arrange(), because put_step() replaces the whole entry and would wipe
        // the link. With no next step a completed one would end the chain, mark it done and clear
        // ctl.step, and the two checks below would fail.
        step(1).next = 2; // a next: the chain goes on
        ctl.step     = 1;
        ctl.ai_state = AI_RUN_STEP;
        EXPECT_EQ(step_complete(1, ctl, 0, kRival, ai_record(kRival)), c.complete ? 1 : 0);
        EXPECT_EQ(ctl.step, 1);
        EXPECT_EQ(step(1).flags & kStepDone, 0);
    }
}

// A step on the objectives works through the mission's eight entries by way of ctl.index. The test
// opens only entries 1 and 2, a killing and then a point to reach, and follows the index from 1 to
// 2 to 8.
TEST_F(AiScript, ObjectivesGoOneByOneAndNoneLeftEndsTheStep) {
    PersonRecord* victim = person(70, kClassCivilian, centre(40), centre(40));
    AiController& ctl    = rival(kRival, 0, centre(10), centre(10));
    Objective* o         = mission_state.objectives;
    o[0]                 = {1, OBJECTIVE_ASSASSINATE, handle_of(victim), 0, 0, 0}; // done already
    o[1]                 = {0, OBJECTIVE_ASSASSINATE, handle_of(victim), 0, 0, 0};
    o[2]                 = {0, OBJECTIVE_EVACUATE, 0, centre(10), centre(10), kFloor};
    for (int i = 3; i < 8; ++i)
        o[i].done = 1;
    put_step(1, STEP_OBJECTIVES);
    ctl.step = 1;
    choose_objective(ctl);
    EXPECT_EQ(ctl.index, 1);
    EXPECT_EQ(ctl.target_thing, handle_of(victim));
    EXPECT_EQ(step_complete(1, ctl, 0, kRival, ai_record(kRival)), 0);
    victim->flags2 |= kThingDead;
    // The run after the death clears the target: met, and objective 2
    // follows: not complete, the next is chosen.
    run_step(ai_record(kRival), 1, kRival, 0, ctl);
    EXPECT_EQ(ctl.target_thing, 0);
    EXPECT_EQ(step_complete(1, ctl, 0, kRival, ai_record(kRival)), 0);
    EXPECT_EQ(ctl.index, 1); // objective 1 is still open in the block
    // The choice goes by the done flag in the block, not by the state of the victim: with the flag
    // set, the same call now gives 2.
    o[1].done = 1;
    choose_objective(ctl);
    EXPECT_EQ(ctl.index, 2);
    // An evacuation names a point and no thing, so there is no target. Its point is cell 10, 10,
    // where the agent already stands.
    EXPECT_EQ(ctl.target_thing, 0);
    // Standing on the point, with only kind 0 after it: complete.
    EXPECT_EQ(step_complete(1, ctl, 0, kRival, ai_record(kRival)), 1);

    // Nothing open: index 8, the step does nothing and is complete.
    o[2].done = 1;
    choose_objective(ctl);
    // The objectives are numbered 0 to 7, so 8 is one past the last and stands for none left.
    EXPECT_EQ(ctl.index, 8);
    // The agent's orders go out through its player's command record. A byte for byte comparison
    // shows that this run issued none.
    const CommandRecord before = command_records[kRival];
    run_step(ai_record(kRival), 1, kRival, 0, ctl);
    EXPECT_EQ(std::memcmp(&before, &command_records[kRival], sizeof before), 0);
    // The completion above ended the chain, as step 1 has no next, and that cleared ctl.step. It
    // is put back so that the last check starts from a step in hand.
    ctl.step = 1;
    EXPECT_EQ(step_complete(1, ctl, 0, kRival, ai_record(kRival)), 1);
}

TEST_F(AiScript, EntryZeroOnTheObjectivesWithNoStepToChooseNamesNoObjective) {
    agent(0, 0, centre(40), centre(40)); // the local squad lives: entry 0 as it stands
    AiController& ctl = rival(kRival, 0, centre(10), centre(10));
    put_step(0, STEP_OBJECTIVES);
    // An open objective ten cells away is the bait: if the run fell back to objective 0, the agent
    // would set off and no longer be idle.
    mission_state.objectives[0] = {0, OBJECTIVE_EVACUATE, 0, centre(20), centre(20), kFloor};
    think(ctl, 0); // nothing to choose
    EXPECT_EQ(ctl.step, 0);
    EXPECT_EQ(ctl.index, kNoStep);
    think(ctl, 0); // runs entry 0: no objective 255 is read, no walk is sent
    EXPECT_EQ(ctl.person->state, PERSON_IDLE);
    think(ctl, 0); // and it is complete: the chain of entry 0 ends
    EXPECT_EQ(ctl.ai_state, AI_CHOOSE_STEP);
    EXPECT_EQ(ctl.step, kNoStep);
}

TEST_F(AiScript, ATakeItemObjectiveIsOpenUntilTheAgentCarriesTheItem) {
    AiController& ctl = rival(kRival, 0, centre(10), centre(10));
    ItemRecord* lying = item(WEAPON_LASER, centre(12), centre(10));
    Objective* o      = mission_state.objectives;
    // The done flag is set, yet the objective counts as open for a computer agent. For taking an
    // item the choice asks whether this agent carries it, whatever the flag says.
    o[0]              = {1, OBJECTIVE_TAKE_WEAPON, handle_of(lying), 0, 0, 0};
    for (int i = 1; i < 8; ++i)
        o[i].done = 1;
    choose_objective(ctl);
    EXPECT_EQ(ctl.index, 0); // done for the local player, but not this agent's
    EXPECT_EQ(ctl.target_thing, handle_of(lying));
    // The target now names a laser the agent does carry. Entries 1 to 7 are done, so nothing is
    // left and the index becomes 8.
    o[0].target = handle_of(carried(ctl.person, WEAPON_LASER));
    choose_objective(ctl);
    EXPECT_EQ(ctl.index, 8);
    o[0].done = 0; // open, but this agent has it already
    choose_objective(ctl);
    EXPECT_EQ(ctl.index, 8);
}

TEST_F(AiScript, TheEndOfAChainMarksEveryStepOfItDoneOnce) {
    AiController& ctl = rival(kRival, 0, centre(10), centre(10));
    put_step(3, STEP_WAIT, 0);
    put_step(5, STEP_WAIT, 0);
    put_step(9, STEP_WAIT, 0);
    link(3, 5);
    link(5, 9);
    put_step(10, STEP_WAIT, 0); // another chain
    // Sharing points at step 3, the first step of the chain about to end. The end must reset it to
    // 0, or the player's agents would go on being handed a finished chain.
    ai_sharing[kRival] = {1, 3};
    ctl.step           = 9;
    ctl.index          = 0;
    ctl.target         = 0x1234;
    // Step 9 has no next, so its completion ends the chain. The parents lead back from 9 over 5 to
    // 3, and the next links from there reach every step to be marked.
    EXPECT_EQ(step_complete(9, ctl, 0, kRival, ai_record(kRival)), 1);
    for (int s : {3, 5, 9})
        EXPECT_TRUE(step(s).flags & kStepDone) << s;
    EXPECT_FALSE(step(10).flags & kStepDone);
    EXPECT_EQ(ctl.step, kNoStep);
    EXPECT_EQ(ctl.ai_state, AI_CHOOSE_STEP);
    EXPECT_EQ(ctl.target, 0);
    EXPECT_EQ(ai_sharing[kRival].step, 0);

    // A patrol: next links that run in a loop are each marked once.
    put_step(20, STEP_WAIT, 0);
    put_step(21, STEP_WAIT, 0);
    link(20, 21);
    // Only the next link is set, not the parent of 20. So 20 remains a first step and the walk
    // along the parents still ends, while the next links run 20, 21, 20 and so on.
    step(21).next = 20;
    put_step(22, STEP_WAIT, 0);
    // Step 22 hangs on the loop by its parent alone. It has no next, so completing it ends the
    // chain, and the marking starts at its root, 20, and must stop on coming round to it.
    step(22).parent = 21;
    EXPECT_EQ(root_step(22), 20);
    ctl.index = 0;
    EXPECT_EQ(step_complete(22, ctl, 0, kRival, ai_record(kRival)), 1);
    EXPECT_TRUE(step(20).flags & kStepDone);
    EXPECT_TRUE(step(21).flags & kStepDone);
}

TEST_F(AiScript, AnAgentWhoseChainAnotherFinishedChoosesAgain) {
    AiController& a = rival(kRival, 0, centre(10), centre(10));
    put_step(4, STEP_WAIT, 200);
    put_step(6, STEP_WAIT, 200);
    link(4, 6);
    a.step     = 6;
    a.ai_state = AI_RUN_STEP;
    // Only step 6, the one in hand, is marked, as if another agent had ended the chain. The mark
    // on the agent's own step is what sends it back to choosing.
    step(6).flags |= kStepDone;
    think(a, 0);
    EXPECT_EQ(a.ai_state, AI_CHOOSE_STEP);
    // The controller is set back to the chain's first step, 4, until the next think makes the
    // actual choice.
    EXPECT_EQ(a.step, 4);
}

TEST_F(AiScript, AChainAdvancesToItsNextStepAndStartsIt) {
    // The local agent must be far off: at fifty cells, or 12800, it is well beyond the 3840 within
    // which a wait is cut short and the index drops to 0.
    agent(0, 0, centre(60), centre(60));
    AiController& a = rival(kRival, 0, centre(10), centre(10));
    put_step(1, STEP_SET_SHARING, 1);
    put_step(2, STEP_WAIT, 7);
    link(1, 2);
    think(a, 0); // choose
    EXPECT_EQ(a.step, 1);
    think(a, 0); // start and run: sharing set
    think(a, 0); // complete at once: the wait starts and runs once
    EXPECT_EQ(a.step, 2);
    // The wait starts at 7 and is run once in the same think, which leaves 6.
    EXPECT_EQ(a.index, 6);
}

// ---- The script as outside input -------------------------------------------------

TEST_F(AiScript, TheLoaderRefusesScriptsThatLoopReloadOrReachPastThePlayers) {
    struct Case {
        const char* what;
        std::function<void()> script;
        bool refused;
    } const cases[] = {
        {"a sound chain", [] { link(1, 2); }, false},
        {"a patrol loop of next links",
         [] {
             link(1, 2);
             // Next links may form a loop, since an agent takes one step at a time and the marking
             // stops at a step already done.
             step(2).next = 1;
         },
         false},
        {"a parent cycle",
         [] {
             step(3).parent = 4;
             // A parent cycle is refused because it has no first step: the search for a chain's
             // root follows the parents and would find no end.
             step(4).parent = 3;
         },
         true},
        {"entry 0 in a chain", [] { step(0).parent = 5; }, false},
        {"a parent of itself", [] { step(9).parent = 9; }, true},
        {"a link outside", [] { step(9).next = 128; }, true},
        {"a parent whose parent is outside",
         [] {
             step(3).parent = 4;
             // Step 3 has a valid parent; the bad link is one further up, so each entry's own
             // parent has to be within the script.
             step(4).parent = 200;
         },
         true},
        {"start mission", [] { put_step(5, STEP_COMMAND, 0, 0, 0, CMD_START_MISSION); }, true},
        {"reset team", [] { put_step(5, STEP_COMMAND, 0, 0, 0, CMD_RESET_TEAM); }, true},
        {"squad start", [] { put_step(5, STEP_COMMAND, 0, 0, 0, CMD_SQUAD_START_MISSION); }, true},
        {"squad reset", [] { put_step(5, STEP_COMMAND, 0, 0, 0, CMD_SQUAD_RESET_TEAM); }, true},
        {"leave mission stays", [] { put_step(5, STEP_COMMAND, 0, 0, 0, CMD_LEAVE_MISSION); },
         false},
        {"entry 0 reloads", [] { put_step(0, STEP_COMMAND, 0, 0, 0, CMD_START_MISSION); }, true},
        {"hunt player 7", [] { put_step(5, STEP_HUNT_PLAYER, 0x0307); }, false},
        {"hunt player 8", [] { put_step(5, STEP_HUNT_PLAYER, 8); }, true},
        {"settings: nine players", [] { settings().player_count = 9; }, true},
        {"settings: difficulty 4", [] { settings().difficulty = 4; }, true},
        {"a freed handle is no fault", [] { put_step(5, STEP_ATTACK_THING, 0x9562); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        c.script();
        // A null result means that the script is accepted; otherwise the text says why it is
        // refused.
        const char* why = check_ai_script();
        EXPECT_EQ(why != nullptr, c.refused) << (why ? why : "");
        // The image is a copy, so the loader reads from a buffer of its own and not from the
        // mission state it is there to fill.
        std::vector<UBYTE> image(sizeof(MissionState));
        std::memcpy(image.data(), &mission_state, image.size());
        EXPECT_EQ(load_game_image(image.data(), ULONG(image.size())) != nullptr, c.refused);
    }
}

TEST_F(AiScript, RootStepEndsOnALoopThatEscapedTheCheck) {
    step(3).parent = 4;
    step(4).parent = 3;
    const int root = root_step(3);
    // Which of the two comes out depends on how many parents are followed before giving up, so
    // either will do. What counts is that the call returns.
    EXPECT_TRUE(root == 3 || root == 4);
}

TEST_F(AiScript, RunStepNeverGivesTheForbiddenCommands) {
    agent(0, 0, centre(40), centre(40));
    AiController& ctl = rival(kRival, 0, centre(10), centre(10));
    for (UBYTE code :
         {CMD_START_MISSION, CMD_RESET_TEAM, CMD_SQUAD_START_MISSION, CMD_SQUAD_RESET_TEAM}) {
        put_step(1, STEP_COMMAND, 0, 0, 0, code); // changed in memory, past the check
        // An unusual value, so that a command that reset the agent's health would show.
        ctl.person->health = 3;
        run_step(ai_record(kRival), 1, kRival, 0, ctl);
        EXPECT_EQ(ctl.person->health, 3);
        EXPECT_EQ(ctl.person->person_flags & kPersonComputer, kPersonComputer);
        // The controller began in AI_CHOOSE_STEP, so run_step() did handle the step; it just left
        // the command out.
        EXPECT_EQ(ctl.ai_state, AI_RUN_STEP);
    }
}

TEST_F(AiScript, CommandStepsRewriteLevelsAndWreckBoarding) {
    AiController& ctl = rival(kRival, 2, centre(10), centre(10));
    put_step(1, STEP_COMMAND, 0, 200, 0, CMD_SET_EYES_LEVEL);
    run_step(ai_record(kRival), 1, kRival, 2, ctl);
    // The step was written with agent 0. The run stores the index of the agent carrying it out in
    // the script entry itself, so the level is set on agent 2 and not on the first of the squad.
    EXPECT_EQ(+step(1).args[0], 2); // the agent's own index
    EXPECT_EQ(ctl.person->eyes.level, 200);

    VehicleRecord* car = vehicle(3, centre(30), centre(31));
    put_step(2, STEP_COMMAND, handle_of(car), 0, 0, CMD_ENTER_VEHICLE);
    run_step(ai_record(kRival), 2, kRival, 2, ctl);
    EXPECT_EQ(step(2).step_code, CMD_ENTER_VEHICLE); // whole: boarded as it stands
    car->flags2 |= kThingDead;
    // A walk goes to the player's selected agent, so agent 2 has to be selected for the order to
    // reach it.
    players[kRival].selected_agent = 2;
    run_step(ai_record(kRival), 2, kRival, 2, ctl);
    // The entry is changed for good: from now on it is a walk to the place of the wreck, its old
    // handle overwritten by the x coordinate.
    EXPECT_EQ(step(2).step_code, CMD_WALK);
    EXPECT_EQ(SWORD(step(2).args[0]), car->x);
    EXPECT_EQ(SWORD(step(2).args[1]), car->y);
    EXPECT_EQ(ctl.person->state, PERSON_GOING);

    // A step whose handle names a freed vehicle slot stays as it is.
    put_step(3, STEP_COMMAND, handle_of(&mission_state.vehicles[9]), 0, 0, CMD_ENTER_VEHICLE);
    // The dead flag alone would make this look like a wreck, but the slot is not in use. Its
    // position means nothing, so the step must not become a walk there.
    mission_state.vehicles[9].flags2 = kThingDead;
    run_step(ai_record(kRival), 3, kRival, 2, ctl);
    EXPECT_EQ(step(3).step_code, CMD_ENTER_VEHICLE);
}

} // namespace
