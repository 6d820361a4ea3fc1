// The objectives and the end of a mission: each kind's rule, the open mark
// that holds an evacuation back, the loss of the squad, the end of a won or
// lost mission in single and network play, and the game image's refusal of
// objectives whose target is of the wrong kind.
#include "library/input.h"
#include "library/music.h"
#include "mission/mission_files.h"
#include "mission/objectives.h"
#include "tests/mission/test_people_fixture.h"

#include "test_objectives_fixture.h"
#include <cstring>
#include <functional>
#include <string>

namespace {

// Index into KeyOn for the key that wins at once when the cheat is on.
constexpr UBYTE kKeyC = 0x2E;

// ---- One frame of each kind ------------------------------------------------------

class ObjectiveKinds : public Objectives, public ::testing::WithParamInterface<int> {
  public:
    // The fixture's helpers for the table below.
    using Objectives::carried;
    using Objectives::item;
    using Objectives::kill;
    using Objectives::person;
    using Objectives::squad;
    using Objectives::vehicle;

    // The person most cases aim at, in slot 20 away from the squad.
    PersonRecord* target(UBYTE class_bits) { return person(20, class_bits, 3000, 3000); }
    // Uses slot 20 through target(), so a case can have a follower or a plain target but not both.
    // The handle is written directly, without a persuasion being played out.
    PersonRecord* follower(const void* leader) {
        PersonRecord* p = target(kClassCivilian);
        p->leader       = handle_of(leader);
        return p;
    }
    // Carries both the squad and the computer flag and stands far from the squad, as the enemy for
    // the cases about eliminating agents.
    PersonRecord* enemy_agent() {
        PersonRecord* e = person(16, kClassAgent, 3000, 3000);
        e->person_flags = kPersonSquad | kPersonComputer;
        return e;
    }
};

// One row of the table: a world, the done value stored before the frame, and what a single call of
// check_mission_status must leave behind.
struct KindCase {
    const char* name;
    UWORD kind;
    // Sets the world up and returns slot 0's target, or null.
    std::function<void*(ObjectiveKinds&)> setup;
    bool target_dead;
    int stored;  // slot 0's done as the frame finds it
    int done;    // slot 0 afterwards
    UBYTE flags; // mission_flags afterwards
};

constexpr bool kAlive = false, kDead = true;
// Deciding a mission only adds the result bit; the running bit stays until the mission really
// ends.
constexpr UBYTE kWon = kMissionRunning | kMissionWon, kLost = kMissionRunning | kMissionLost;

// Rows that store 1 and expect 0 show that a goal can be lost again, as when a persuaded person
// changes sides. Protection differs: once stored done it stays done even if the target dies.
const KindCase kKindCases[] = {
    {"persuaded by an own agent", OBJECTIVE_PERSUADE,
     [](ObjectiveKinds& w) { return w.follower(w.squad[1]); }, kAlive, 0, 1, kWon},
    {"persuaded by the leader's leader", OBJECTIVE_PERSUADE,
     [](ObjectiveKinds& w) {
         // Builds a chain of two, follower to mid to squad[0], so the rule must follow leaders
         // beyond the first.
         PersonRecord* mid = w.person(21, kClassCivilian, 3000, 3000);
         mid->leader       = handle_of(w.squad[0]);
         return w.follower(mid);
     },
     kAlive, 0, 1, kWon},
    {"persuaded back by a stranger", OBJECTIVE_PERSUADE,
     [](ObjectiveKinds& w) {
         // The new leader is an agent outside the squad, so the stored 1 has to fall back to 0.
         PersonRecord* p = w.target(kClassCivilian);
         p->leader       = handle_of(w.person(30, kClassAgent, 0, 0));
         return p;
     },
     kAlive, 1, 0, kMissionRunning},
    {"persuasion target dead", OBJECTIVE_PERSUADE,
     [](ObjectiveKinds& w) { return w.target(kClassCivilian); }, kDead, 0, 0, kLost},
    {"item held by a follower", OBJECTIVE_TAKE_WEAPON,
     [](ObjectiveKinds& w) { return w.carried(w.follower(w.squad[0]), WEAPON_UZI); }, kAlive, 0, 1,
     kWon},
    {"item dropped again", OBJECTIVE_TAKE_WEAPON,
     [](ObjectiveKinds& w) { return w.item(WEAPON_UZI, 3000, 3000); }, kAlive, 1, 0,
     kMissionRunning},
    {"assassination target dead", OBJECTIVE_ASSASSINATE,
     [](ObjectiveKinds& w) { return w.target(kClassCriminal); }, kDead, 0, 1, kWon},
    {"protected person dead", OBJECTIVE_PROTECT,
     [](ObjectiveKinds& w) { return w.target(kClassCivilian); }, kDead, 0, 0, kLost},
    {"protection stored done: its target may die", OBJECTIVE_PROTECT,
     [](ObjectiveKinds& w) { return w.target(kClassCivilian); }, kDead, 1, 1, kWon},
    {"a living policeman left", OBJECTIVE_KILL_POLICE,
     [](ObjectiveKinds& w) -> void* {
         w.target(kClassPolice);
         return nullptr;
     },
     kAlive, 0, 0, kMissionRunning},
    {"every policeman dead", OBJECTIVE_KILL_POLICE,
     [](ObjectiveKinds& w) -> void* {
         // A living civilian is added beside the dead policeman to show that other classes do not
         // keep the objective open.
         ObjectiveKinds::kill(w.target(kClassPolice));
         w.person(21, kClassCivilian, 3000, 3000);
         return nullptr;
     },
     kAlive, 0, 1, kWon},
    {"the last enemy agent persuaded", OBJECTIVE_ELIMINATE_AGENTS,
     [](ObjectiveKinds& w) -> void* {
         // The agent is still alive. Following a squad member is enough to count as eliminated.
         w.enemy_agent()->leader = handle_of(w.squad[0]);
         return nullptr;
     },
     kAlive, 0, 1, kWon},
    {"an enemy agent left", OBJECTIVE_ELIMINATE_AGENTS,
     [](ObjectiveKinds& w) -> void* {
         w.enemy_agent();
         return nullptr;
     },
     kAlive, 0, 0, kMissionRunning},
    {"car destroyed", OBJECTIVE_DESTROY_CAR,
     [](ObjectiveKinds& w) { return w.vehicle(0, 3000, 3000); }, kDead, 0, 1, kWon},
    {"vehicle driven by an own agent", OBJECTIVE_USE_VEHICLE,
     [](ObjectiveKinds& w) {
         // Writing first_occupant directly puts the agent in the vehicle without a boarding
         // sequence.
         VehicleRecord* v  = w.vehicle(0, 3000, 3000);
         v->first_occupant = handle_of(w.squad[1]);
         return v;
     },
     kAlive, 0, 1, kWon},
    {"vehicle to use destroyed", OBJECTIVE_USE_VEHICLE,
     [](ObjectiveKinds& w) { return w.vehicle(0, 3000, 3000); }, kDead, 0, 0, kLost},
    {"a kind without a rule keeps its stored value", 7,
     [](ObjectiveKinds&) -> void* { return nullptr; }, kAlive, 0, 0, kMissionRunning},
};

TEST_P(ObjectiveKinds, OneFrameAppliesTheKindsRule) {
    const KindCase& c = kKindCases[GetParam()];
    // With the other slots stored done, slot 0 alone decides whether the mission is won.
    all_done();
    void* target = c.setup(*this);
    // The kill comes after the setup, which creates the target, and before the one frame under
    // test.
    if (c.target_dead) kill(target);
    objective(0, c.kind, target, c.stored);
    check_mission_status();
    EXPECT_EQ(done_of(0), c.done) << c.name;
    EXPECT_EQ(mission_flags, c.flags) << c.name;
}

// The range follows the table's size, so a new row becomes a test of its own without a change
// here.
INSTANTIATE_TEST_SUITE_P(Table, ObjectiveKinds, ::testing::Range(0, int(std::size(kKindCases))));

// One evaluation of the persuade objective sets the flag on the target, though it has not been
// persuaded yet.
TEST_F(Objectives, APersuasionTargetIsKeptOutOfReactions) {
    all_done();
    PersonRecord* p = person(20, kClassCivilian, 3000, 3000);
    objective(0, OBJECTIVE_PERSUADE, p);
    check_mission_status();
    EXPECT_TRUE(p->class_ & kClassNoReaction);
}

// ---- Evacuation ------------------------------------------------------------------

TEST_F(Objectives, EvacuationNeedsEveryLivingSquadAgentWithin768) {
    all_done();
    const SWORD x = squad[0]->x, y = squad[0]->y;
    // Both agents share y, so the offset in x is the whole distance. 768 still counts as arrived
    // and 769 below does not.
    squad[1]->x = SWORD(x + 768);
    squad[1]->y = y;
    evacuation(0, x, y);
    check_mission_status();
    EXPECT_EQ(done_of(0), 1);
    EXPECT_TRUE(mission_flags & kMissionWon);

    // A result stands once it is given, so the flags are set back before the second part. Calling
    // evacuation again also returns the slot to not done.
    mission_flags = kMissionRunning;
    squad[1]->x   = SWORD(x + 769);
    evacuation(0, x, y);
    check_mission_status();
    EXPECT_EQ(done_of(0), 0);

    kill(squad[1]); // a dead agent is left behind
    check_mission_status();
    EXPECT_EQ(done_of(0), 1);
}

TEST_F(Objectives, EvacuationWaitsForEarlierKindsAndTheirPeopleAndItems) {
    all_done();
    const SWORD x = squad[0]->x, y = squad[0]->y;
    // The agents already share y, so this puts both at the point and leaves only the other
    // objective to hold the evacuation back.
    squad[1]->x          = x;
    PersonRecord* target = person(20, kClassCriminal, 3000, 3000);
    objective(0, OBJECTIVE_ASSASSINATE, target);
    evacuation(1, x, y);
    check_mission_status();
    EXPECT_EQ(done_of(1), 0) << "the kill is still open";

    // The frame that completes the kill still leaves the evacuation open; it takes a second call
    // to finish it. Anything that relies on the win must allow for this extra frame.
    kill(target);
    check_mission_status();
    EXPECT_EQ(done_of(0), 1);
    EXPECT_EQ(done_of(1), 0) << "not in the frame of the kill";
    check_mission_status();
    EXPECT_EQ(done_of(1), 1);
    EXPECT_TRUE(mission_flags & kMissionWon);

    // A persuaded person far from the point holds the evacuation back, dead
    // it does not; an item must be brought along, held or lying.
    mission_flags          = kMissionRunning;
    // At (9000, 9000) the follower is far outside the 768 limit although both agents stand at the
    // point.
    PersonRecord* follower = person(21, kClassCivilian, 9000, 9000);
    follower->leader       = handle_of(squad[0]);
    objective(0, OBJECTIVE_PERSUADE, follower);
    evacuation(1, x, y);
    check_mission_status();
    EXPECT_EQ(done_of(1), 0);
    kill(follower);
    check_mission_status();
    EXPECT_EQ(done_of(1), 1);

    mission_flags = kMissionRunning;
    ItemRecord* i = item(WEAPON_GAUSS_GUN, 9000, 9000);
    objective(0, OBJECTIVE_TAKE_WEAPON, i);
    evacuation(1, x, y);
    check_mission_status();
    EXPECT_EQ(done_of(1), 0);
    // The weapon is moved to the point and left lying there, and that is enough for the
    // evacuation; nobody has to hold it.
    move_thing(thing(i), x, y, kFloor);
    check_mission_status();
    EXPECT_EQ(done_of(1), 1);
}

TEST_F(Objectives, ASecondEvacuationIsNeverEvaluated) {
    all_done();
    // Both points lie where the squad stands, so distance cannot explain why slot 1 stays open. As
    // it stays open, the mission is not won either.
    evacuation(0, squad[0]->x, squad[0]->y).done = 0;
    squad[1]->x                                  = squad[0]->x;
    evacuation(1, squad[0]->x, squad[0]->y).done = 0;
    check_mission_status();
    EXPECT_EQ(done_of(0), 1);
    EXPECT_EQ(done_of(1), 0);
    EXPECT_EQ(mission_flags, kMissionRunning);
}

// ---- Loss of the squad, withdrawal, the debugging key ---------------------------

TEST_F(Objectives, TheFrameTheSquadIsLostEvaluatesNoObjective) {
    objective(1, 7, nullptr, 0); // without a rule: the mission is not won
    // This kind turns done as soon as it is evaluated, so slot 0 shows whether the objectives were
    // looked at in a frame: 1 after the first death, still 0 after the last.
    objective(0, OBJECTIVE_NONE, nullptr, 0);
    kill(squad[0]);
    check_mission_status();
    EXPECT_EQ(mission_flags, kMissionRunning) << "one agent still lives";
    EXPECT_EQ(done_of(0), 1);

    // Stored open again, or the 1 from the previous frame would hide that nothing was evaluated.
    objective(0, OBJECTIVE_NONE, nullptr, 0);
    kill(squad[1]);
    check_mission_status();
    EXPECT_EQ(mission_flags, kMissionRunning | kMissionLost);
    EXPECT_EQ(done_of(0), 0);
    // The loss also stamps the tick from which the end is timed and asks for the end music.
    EXPECT_EQ(end_tick, game_ticks);
    EXPECT_EQ(end_music_pending, 1);
}

TEST_F(Objectives, EscWithdrawsARunningMissionWithoutResult) {
    objective(0, OBJECTIVE_KILL_POLICE);
    // A living policeman keeps the objective open, so the mission cannot be won in the same frame.
    person(20, kClassPolice, 3000, 3000);
    KeyOn[kKeyEsc] = 1;
    check_mission_status();
    // Withdrawing clears the running bit at once and sets neither won nor lost, unlike a decided
    // mission, which runs on for a while.
    EXPECT_EQ(mission_flags, kMissionWithdrawn);
}

TEST_F(Objectives, TheDebuggingKeyWinsOnlyWithTheCheat) {
    objective(0, OBJECTIVE_KILL_POLICE);
    // Keeps the real objective open, so a win can only come from the key.
    person(20, kClassPolice, 3000, 3000);
    KeyOn[kKeyC] = 1;
    check_mission_status();
    EXPECT_EQ(mission_flags, kMissionRunning);
    // The key is still held from before; only the cheat changes between the two frames.
    debug_keys_cheat = 1;
    check_mission_status();
    EXPECT_EQ(mission_flags, kMissionRunning | kMissionWon);
}

TEST_F(Objectives, TheFirstResultStands) {
    fail_mission();
    const ULONG lost_at = end_tick;
    // Moves the clock on, so a later call that stamped end_tick again would show up as a different
    // value.
    game_ticks += 10;
    complete_mission();
    fail_mission();
    EXPECT_EQ(mission_flags, kMissionRunning | kMissionLost);
    EXPECT_EQ(end_tick, lost_at);
}

// ---- The end of a decided mission -------------------------------------------------

TEST_F(Objectives, WithoutMusicALossEndsItself577TicksAfterIt) {
    // The limit is tested from both sides: 576 ticks after the loss the mission still runs, at 577
    // the running bit is cleared and only the result remains.
    struct Case {
        ULONG elapsed;
        UBYTE flags;
    } const cases[] = {{0, kMissionRunning | kMissionLost},
                       {576, kMissionRunning | kMissionLost},
                       {577, kMissionLost}};
    for (const Case& c : cases) {
        // Without this reset the earlier loss would stand and fail_mission would not start a new
        // count from the current tick.
        mission_flags = kMissionRunning;
        fail_mission();
        game_ticks += c.elapsed;
        check_mission_status();
        EXPECT_EQ(mission_flags, c.flags) << c.elapsed;
    }
}

TEST_F(Objectives, AWinRunsOnUntilAcknowledged) {
    complete_mission();
    // Far beyond the 577 ticks that end a loss, to show that a win has no such time limit.
    game_ticks += 100000;
    check_mission_status();
    EXPECT_EQ(mission_flags, kMissionRunning | kMissionWon);
}

TEST_F(Objectives, WithMusicALossEndsWhenTheEndMusicHasStopped) {
    music_available = 1;
    fail_mission();
    // Also well past 577: with music available the time alone does not end the mission.
    game_ticks += 10000;
    check_mission_status();
    EXPECT_EQ(mission_flags, kMissionRunning | kMissionLost);
    // Plays the part of the music player reporting that the end music has stopped.
    end_music_pending = 0;
    check_mission_status();
    EXPECT_EQ(mission_flags, kMissionLost);
    // A global, put back so that later tests without music do not inherit it.
    music_available = 0;
}

// ---- Network play -------------------------------------------------------------------

// ---- The game image ----------------------------------------------------------------

TEST_F(Objectives, TheGameImageRefusesATargetOfTheWrongKind) {
    PersonRecord* p  = person(20, kClassCivilian, 3000, 3000);
    VehicleRecord* v = vehicle(0, 4000, 4000);
    ItemRecord* i    = item(WEAPON_UZI, 5000, 5000);
    // A done objective may be accepted with a target that an open one may not have, but this
    // depends on the kind: an assassination stored done takes an item, while a persuasion stored
    // done still refuses a vehicle.
    struct Case {
        UWORD kind;
        const void* target;
        int done;
        bool accepted;
    } const cases[] = {
        {OBJECTIVE_PERSUADE, p, 0, true},           {OBJECTIVE_PERSUADE, v, 0, false},
        {OBJECTIVE_PERSUADE, v, 1, false},          {OBJECTIVE_TAKE_WEAPON, i, 0, true},
        {OBJECTIVE_TAKE_WEAPON, p, 1, false},       {OBJECTIVE_ASSASSINATE, i, 0, false},
        {OBJECTIVE_ASSASSINATE, i, 1, true},        {OBJECTIVE_PROTECT, v, 0, false},
        {OBJECTIVE_DESTROY_CAR, v, 0, true},        {OBJECTIVE_DESTROY_CAR, p, 0, false},
        {OBJECTIVE_USE_VEHICLE, nullptr, 0, false}, {OBJECTIVE_USE_VEHICLE, nullptr, 1, true},
        {OBJECTIVE_KILL_POLICE, nullptr, 0, true},
    };
    for (const Case& c : cases) {
        // Slot 3 is rebuilt for each case, so a refused target does not carry over into the next.
        objective(3, c.kind, c.target, c.done);
        // Null means accepted; otherwise the text gives the reason and is printed if the
        // expectation fails.
        const char* why = check_game_image();
        EXPECT_EQ(why == nullptr, c.accepted)
            << "kind " << c.kind << " done " << c.done << ": " << (why ? why : "accepted");
    }
}

} // namespace
