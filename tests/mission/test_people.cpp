// The people's driver: pending hits in their order of priority, persuasion,
// the end of an action, the disguise, and what the loop does with states it
// has no handler for.
#include "test_people_fixture.h"

#include "mission/edition.h"

namespace {

using PeopleDriver = PeopleWorld;

// The cases fix the order blast (0x80), fire (0x08), bullet (0x40), car (0x01), beam (0x10). For
// example 0x00C9 holds the first four at once and the blast wins. It is not the numeric order of
// the bits, so a simple highest-bit test would fail on 0x0048.
TEST_F(PeopleDriver, PendingHitsLeadToTheirStateByPriority) {
    struct Case {
        UWORD hits;
        UBYTE state;
        bool busy;
    } const cases[] = {
        {0x0000, PERSON_GOING, false},
        {0x0048, PERSON_CATCH_FIRE, true}, // fire beats the bullet, which is lost
        {0x00C9, PERSON_HIT_BY_BLAST, true},
        {0x0041, PERSON_HIT_BY_BULLET, true},
        {0x0011, PERSON_HIT_BY_CAR, true},
        {0x0010, PERSON_HIT_BY_BEAM, true},
        {0x0022, PERSON_GOING, false}, // bits that mean nothing are dropped unseen
    };
    for (const Case& c : cases) {
        // The same slot is used for each case; person() zeroes the record first, so a busy flag
        // from the case before cannot leak in.
        PersonRecord* p = person(70, kClassCivilian, centre(20), centre(20), PERSON_GOING);
        p->hits         = c.hits;
        EXPECT_EQ(check_person_hits(p), c.state) << std::hex << c.hits;
        // The whole word is cleared, losing hits included, so a beaten bullet does not take effect
        // on a later frame.
        EXPECT_EQ(p->hits, 0);
        EXPECT_EQ((p->flags16 & kPersonBusy) != 0, c.busy) << std::hex << c.hits;
    }
}

TEST_F(PeopleDriver, PersuasionWinsACivilianAndMakesItFollow) {
    PersonRecord* persuader = agent(0, 0, centre(20), centre(20));
    PersonRecord* civilian  = person(70, kClassCivilian, centre(21), centre(20), PERSON_WANDER);
    civilian->hits          = kHitPersuasion;
    civilian->attacker      = handle_of(persuader);
    EXPECT_EQ(check_person_hits(civilian), PERSON_PERSUADED);
    EXPECT_EQ(civilian->leader, handle_of(persuader));
    // The returned state is the action under way, while the order holds what the civilian goes on
    // with afterwards, here following its new leader.
    EXPECT_EQ(civilian->order, PERSON_AWOL);
    EXPECT_TRUE(civilian->flags16 & kPersonBusy);

    // Already led by the persuader's own side: nothing happens.
    civilian->hits  = kHitPersuasion;
    // The state is set by hand so that the unchanged state returned by the check can be told from
    // a fresh PERSON_PERSUADED.
    civilian->state = PERSON_AWOL;
    EXPECT_EQ(check_person_hits(civilian), PERSON_AWOL);

    // A civilian that follows another player's agent: edition A weighs the
    // agent it follows (a score of 1 wins no agent), edition B the civilian.
    PersonRecord* rival    = agent(2, 0, centre(30), centre(30));
    PersonRecord* led      = person(71, kClassCivilian, centre(22), centre(20), PERSON_AWOL);
    led->leader            = handle_of(rival);
    led->hits              = kHitPersuasion;
    led->attacker          = handle_of(persuader);
    // One civilian gained so far leaves the persuader far below the 32 points an agent takes, so
    // weighing the rival fails where weighing the civilian succeeds.
    const UBYTE want_state = kEditionB ? PERSON_PERSUADED : PERSON_AWOL;
    EXPECT_EQ(check_person_hits(led), want_state);
    EXPECT_EQ(led->leader, kEditionB ? handle_of(persuader) : handle_of(rival));
}

TEST_F(PeopleDriver, PoliceNeedAFollowingWorthEightPoints) {
    struct Case {
        int civilians_led; // each weighs 1 against police
        UWORD brain_mod;
        // The results fit a score of 1 + led * (brain + 1) against 8. Without a brain mod 6 led
        // give 7 and fail, 7 give 8 and win; with brain 1, 3 led give 7 and fail, 4 give 9 and
        // win.
        bool won;
    } const cases[] = {{6, 0, false}, {7, 0, true}, {3, 1, false}, {4, 1, true}};
    for (const Case& c : cases) {
        // The world has to be cleared for each case. Otherwise the followers in slots 103 to 106
        // from the case of seven would still be led by the same persuader and count in the case of
        // three.
        SetUp();
        PersonRecord* persuader = agent(0, 0, centre(20), centre(20));
        // The brain mod's version sits in the mods word from bit 9 up.
        persuader->mods         = UWORD(c.brain_mod << 9);
        for (int i = 0; i < c.civilians_led; ++i)
            person(100 + i, kClassCivilian, centre(30), centre(30))->leader = handle_of(persuader);
        PersonRecord* police = person(90, kClassPolice, centre(22), centre(20));
        EXPECT_EQ(persuasion_succeeds(persuader, police), c.won)
            << c.civilians_led << " led, brain " << c.brain_mod;
    }
}

TEST_F(PeopleDriver, AnAgentIsWonOnlyByAMuchLargerFollowing) {
    PersonRecord* persuader = agent(0, 0, centre(20), centre(20));
    PersonRecord* target    = agent(1, 0, centre(22), centre(20));
    // Six agents led by player 0 weigh 30: score 31, one short of 32.
    for (int i = 0; i < 6; ++i)
        person(100 + i, kClassAgent, centre(30), centre(30))->leader = handle_of(persuader);
    EXPECT_FALSE(persuasion_succeeds(persuader, target));
    // A civilian adds the one missing point, 31 + 1 = 32, which shows that reaching the limit
    // exactly is enough.
    person(106, kClassCivilian, centre(30), centre(30))->leader = handle_of(persuader);
    EXPECT_TRUE(persuasion_succeeds(persuader, target));
    // The target's own following counts against it; the dead count for nobody.
    for (int i = 0; i < 7; ++i)
        person(120 + i, kClassAgent, centre(31), centre(31))->leader = handle_of(target);
    EXPECT_FALSE(persuasion_succeeds(persuader, target));
    // Only the dead flag changes and the leader fields still name the target, so the score has to
    // skip the dead itself.
    for (int i = 0; i < 7; ++i)
        mission_state.people[120 + i].flags16 |= kPersonDead;
    EXPECT_TRUE(persuasion_succeeds(persuader, target));
}

// An order that differs from the state is resumed. When both are equal, or there is no order, the
// fallbacks are tried: a wanderer goes to PERSON_AWOL if it has a leader and to PERSON_WANDER if
// not, even with a first order of 8; others follow their orders if they have a first order, else
// stand idle.
TEST_F(PeopleDriver, EndingAnActionResumesTheStandingOrderOrFallsBack) {
    struct Case {
        UBYTE state, order;
        UWORD leader;
        UWORD flags;
        UWORD first_order;
        UBYTE result;
    } const cases[] = {
        {PERSON_DETOUR_MINUS, PERSON_GOING, 0, 0, 0, PERSON_GOING}, // the walk is resumed
        {PERSON_GOING, PERSON_GOING, 0, 0, 0, PERSON_IDLE},
        {PERSON_GOING, 0, 0, 0, 8, PERSON_FOLLOW_ORDERS},
        {PERSON_GOING, PERSON_GOING, 0, kPersonWanderer, 8, PERSON_WANDER},
        {PERSON_GOING, PERSON_GOING, 0x0002, kPersonWanderer, 8, PERSON_AWOL},
    };
    for (const Case& c : cases) {
        PersonRecord* p = person(70, kClassCivilian, centre(20), centre(20), c.state);
        p->order        = c.order;
        p->leader       = c.leader;
        // The flags are added, not assigned, to keep those make_person may have set.
        p->flags16 |= c.flags;
        p->first_order = c.first_order;
        end_person_action(p);
        EXPECT_EQ(p->state, c.result) << int(c.state) << "/" << int(c.order);
        // The order is set along with the state, so the next end of an action finds them equal and
        // falls back again instead of resuming an old order.
        EXPECT_EQ(p->order, c.result);
    }
}

TEST_F(PeopleDriver, AStateWithoutAHandlerIsLeftAloneButTheLoopGoesOn) {
    PersonRecord* p   = person(70, kClassCivilian, centre(20), centre(20), 50);
    p->fire_countdown = 3;
    p->person_flags   = kPersonFreeMovement;
    const SWORD x     = p->x;
    frames(2);
    EXPECT_EQ(p->state, 50);
    EXPECT_EQ(p->x, x);
    // The countdown runs outside the state handlers: two frames take it from 3 to 1 though nothing
    // else moves.
    EXPECT_EQ(p->fire_countdown, 1);
    EXPECT_TRUE(p->person_flags & kPersonFreeMovement);

    // An agent whose weapon in hand is empty may use it again at once.
    PersonRecord* a   = agent(0, 0, centre(24), centre(20));
    a->state          = 50;
    // Ammunition of -1 marks the weapon as empty. The countdown then drops from 9 to 0 in a single
    // frame, not to 8.
    a->weapon         = handle_of(carried(a, WEAPON_UZI, -1));
    a->fire_countdown = 9;
    frames(1);
    EXPECT_EQ(a->fire_countdown, 0);
}

// Some states set the bit, some clear it, and PERSON_DETOUR_PLUS keeps what it finds, which is why
// that state appears with both starting values.
TEST_F(PeopleDriver, TheFreeMovementBitFollowsTheStateTable) {
    struct Case {
        UBYTE state;
        UWORD leader;
        bool before, after;
    } const cases[] = {
        {PERSON_IDLE, 0, true, false},        {PERSON_ENTER_VEHICLE, 0, false, true},
        {PERSON_FOLLOW, 0x0002, false, true}, {PERSON_GO_TO_THING, 0, true, false},
        {PERSON_DETOUR_PLUS, 0, true, true},  {PERSON_DETOUR_PLUS, 0, false, false},
    };
    for (const Case& c : cases) {
        PersonRecord* p = person(70, kClassCivilian, centre(20), centre(20), c.state);
        p->leader       = c.leader;
        // States that act on a thing need a valid handle, so the person is given its own; the
        // target lies 1000 units away, just under four cells of 256.
        p->state_arg    = handle_of(p);
        p->target_x     = p->x;
        p->target_y     = SWORD(p->y + 1000);
        p->person_flags = c.before ? kPersonFreeMovement : 0;
        frames(1);
        EXPECT_EQ((p->person_flags & kPersonFreeMovement) != 0, c.after) << int(c.state);
    }
}

} // namespace
