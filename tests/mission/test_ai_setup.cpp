// The computer players' squads at mission start: weapons by the settings and
// the campaign's research, extras, mods by difficulty, the squad's first
// person and its bounds, and the think cadence.
#include "test_ai_fixture.h"

namespace {

// Fixture for one computer player's setup. The tests arrange research, persons and settings first,
// since setup_ai_player reads them when called, and then inspect the slots, persons and
// controllers it leaves behind.
class AiSetup : public AiWorld {
  protected:
    void SetUp() override {
        AiWorld::SetUp();
        // Locked after the base setup, so that a test starts with only the weapons it opens
        // itself.
        for (WeaponResearch& w : weapon_research)
            w.state = kResearchLocked;
    }
    // Weapon kinds count from 1 and the research table from 0, so kind k sits at k - 1. Kind 0
    // must not be passed: it would index before the table.
    void research(std::initializer_list<UBYTE> kinds) {
        for (UBYTE k : kinds)
            weapon_research[k - 1].state = kResearchAvailable;
    }
    // Player 1's eight persons; `agents` says which are of the agent class.
    void persons(std::initializer_list<int> agents) {
        // All eight become civilians first, each in its own column, so an index missing from the
        // list, or an empty list, leaves no agent there.
        for (int i = 0; i < 8; ++i)
            person(8 + i, kClassCivilian, centre(10 + i), centre(10));
        for (int i : agents)
            mission_state.people[8 + i].class_ = kClassAgent;
    }
};

// Choice 0 takes the best graded weapon among those researched, whatever their order in the list,
// and falls back to the persuadertron. Any other choice in these rows wins over research: a time
// bomb stays one although the Uzi is available.
TEST_F(AiSetup, TheWeaponComesFromTheChoiceAndTheResearch) {
    struct Case {
        UBYTE choice;
        std::initializer_list<UBYTE> researched;
        UBYTE kind;
    } const cases[] = {
        {0, {}, WEAPON_PERSUADERTRON},
        {0, {WEAPON_AIR_RAID_COM}, WEAPON_AIR_RAID_COM},
        {0, {WEAPON_AIR_RAID_COM, WEAPON_LONG_RANGE}, WEAPON_LONG_RANGE},
        {0, {WEAPON_UZI, WEAPON_SHOTGUN, WEAPON_LASER}, WEAPON_UZI},
        {0, {WEAPON_MINI_GUN, WEAPON_UZI}, WEAPON_MINI_GUN},
        {0, {WEAPON_GAUSS_GUN, WEAPON_LASER}, WEAPON_PERSUADERTRON}, // graded 0: never chosen
        {WEAPON_FLAMER, {}, WEAPON_FLAMER},
        {WEAPON_TIME_BOMB, {WEAPON_UZI}, WEAPON_TIME_BOMB},
    };
    for (const Case& c : cases) {
        // Research must not carry over between rows: the sixth expects the persuadertron although
        // earlier rows opened better weapons.
        fresh();
        research(c.researched);
        persons({0, 1, 2, 3});
        settings().weapon_choice = c.choice;
        setup_ai_player(1);
        const WeaponSlot& w = players[1].agents[0].weapons[0];
        EXPECT_EQ(+w.kind, c.kind) << int(c.choice);
        EXPECT_EQ(+w.ammo, max_ammo[c.kind]) << int(c.choice);
        // The slot's weapon is carried into the mission.
        const ItemRecord* first = item_at(mission_state.people[8].first_item);
        // An assertion rather than an expectation, because the next line dereferences the pointer;
        // a failure ends the whole test, later rows included.
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->state, c.kind);
    }
}

TEST_F(AiSetup, ChoiceSevenDrawsAFirearmForEachAgent) {
    persons({0, 1, 2, 3});
    settings().weapon_choice = 7;
    setup_ai_player(1);
    for (int k = 0; k < 4; ++k) {
        const int kind = players[1].agents[k].weapons[0].kind;
        // The kind is drawn, so only its inclusive range is fixed; the test does not ask that the
        // four agents differ.
        EXPECT_GE(kind, WEAPON_GAUSS_GUN);
        EXPECT_LE(kind, WEAPON_LONG_RANGE);
    }
}

// Extras fill the slots after the main weapon without a gap: a persuadertron alone lands in slot
// 1, but behind a time bomb it moves to slot 2. The mods word is the difficulty times 0x0AAA,
// which puts the same level in six two-bit fields from bit 1 up; difficulty 2 gives 0x1554.
TEST_F(AiSetup, ExtrasFollowTheWeaponAndDifficultySetsEveryMod) {
    struct Case {
        UBYTE bomb, persuader, difficulty;
        WeaponSlot second, third;
        UWORD mods;
    } const cases[] = {
        {0, 0, 0, {0, 0}, {0, 0}, 0x0000},
        {1, 0, 1, {199, WEAPON_TIME_BOMB}, {0, 0}, 0x0AAA},
        {0, 1, 2, {50, WEAPON_PERSUADERTRON}, {0, 0}, 0x1554},
        {1, 1, 3, {199, WEAPON_TIME_BOMB}, {50, WEAPON_PERSUADERTRON}, 0x1FFE},
    };
    for (const Case& c : cases) {
        fresh();
        persons({0, 1, 2, 3});
        settings().extra_time_bomb     = c.bomb;
        settings().extra_persuadertron = c.persuader;
        settings().difficulty          = c.difficulty;
        setup_ai_player(1);
        for (int k = 0; k < 4; ++k) {
            const AgentSlot& slot = players[1].agents[k];
            EXPECT_EQ(+slot.weapons[1].kind, +c.second.kind);
            EXPECT_EQ(+slot.weapons[1].ammo, +c.second.ammo);
            EXPECT_EQ(+slot.weapons[2].kind, +c.third.kind);
            EXPECT_EQ(+slot.mods, c.mods);
            // The mods must reach both the player's slot and the person in the mission.
            EXPECT_EQ(+mission_state.people[8 + k].mods, c.mods);
            EXPECT_EQ(+slot.health, 16);
            EXPECT_EQ(slot.team_position, k + 1);
        }
    }
}

// Controller k belongs to person first + k, counted from the first agent and not from the player's
// block. With agents 2, 3 and 5 the first is person 10, so person 12, a civilian, leaves
// controller 2 empty. Without agents the first person stays 8 and the player still counts as
// active.
TEST_F(AiSetup, TheSquadStartsAtTheFirstAgentAndStaysInItsOwnSlots) {
    struct Case {
        std::initializer_list<int> agents;
        UBYTE agents_per_player;
        int first;
        std::initializer_list<int> controlled; // agent indices k with a controller
    } const cases[] = {
        {{0, 1, 2, 3}, 4, 8, {0, 1, 2, 3}},
        {{2, 3, 5}, 4, 10, {0, 1, 3}},                              // persons 10, 11, 13
        {{5, 6, 7}, 8, 13, {0, 1, 2}},                              // never past person 15
        {{}, 4, 8, {}},                                             // no agent: no controllers
        {{0, 1, 2, 3, 4, 5, 6, 7}, 8, 8, {0, 1, 2, 3, 4, 5, 6, 7}}, // a squad of eight
    };
    for (const Case& c : cases) {
        fresh();
        persons(c.agents);
        // An agent directly behind player 1's block, so a squad that ran past person 15 would show
        // in the flags and items checked at the end.
        person(16, kClassAgent, centre(30), centre(30)); // player 2's: never taken
        settings().agents_per_player = c.agents_per_player;
        setup_ai_player(1);
        EXPECT_EQ(players[1].first_person, c.first);
        EXPECT_EQ(+players[1].computer_active, 1);
        std::vector<bool> want(8, false);
        for (int k : c.controlled)
            want[size_t(k)] = true;
        // All eight controllers are checked, even for a squad of four, so those beyond its size
        // must read as having no agent.
        for (int k = 0; k < 8; ++k) {
            const AiController& ctl = ai_controllers[1][k];
            EXPECT_EQ(ctl.ai_state, want[size_t(k)] ? AI_CHOOSE_STEP : AI_NO_AGENT) << k;
            if (!want[size_t(k)]) continue;
            EXPECT_EQ(ctl.person, &mission_state.people[c.first + k]);
            EXPECT_EQ(ctl.person->person_flags, kPersonSquad | kPersonComputer);
            EXPECT_EQ(ctl.step, kNoStep);
        }
        EXPECT_EQ(mission_state.people[16].person_flags, 0);
        EXPECT_EQ(mission_state.people[16].first_item, 0);
    }
}

TEST_F(AiSetup, OnlyComputerPlayersOtherThanTheLocalOneGetSquads) {
    for (int p = 0; p < 3; ++p)
        for (int i = 0; i < 4; ++i)
            person(8 * p + i, kClassAgent, centre(10 + i), centre(10 + 4 * p));
    settings().player_count         = 3;
    players[2].control              = kControlHuman;
    // Both flags are set beforehand to show that setup clears the done mark and keeps the never
    // mark.
    mission_state.ai_steps[7].flags = kStepDone | kStepNever;
    setup_ai_players();
    EXPECT_EQ(ai_controllers[0][0].ai_state, AI_NO_AGENT); // the local player
    EXPECT_EQ(ai_controllers[1][0].ai_state, AI_CHOOSE_STEP);
    EXPECT_EQ(ai_controllers[2][0].ai_state, AI_NO_AGENT); // a human rival
    EXPECT_EQ(mission_state.ai_steps[7].flags, kStepNever);
    EXPECT_EQ(ai_sharing[1].flag, 1);
}

// An interval of 0 behaves like 1, a think in every frame; 3 thinks in frames 3 and 6, not in the
// first.
TEST_F(AiSetup, ThinkingComesEveryIntervalForAllControllersTogether) {
    struct Case {
        UBYTE interval;
        std::vector<ULONG> thinks; // frames 1..6 that think
    } const cases[] = {
        {0, {1, 2, 3, 4, 5, 6}},
        {1, {1, 2, 3, 4, 5, 6}},
        {3, {3, 6}},
    };
    for (const Case& c : cases) {
        // These counters are globals, so each row restarts them; otherwise its frames would not
        // count from 1.
        ai_frame          = 0;
        ai_last_think     = 0;
        ai_think_interval = c.interval;
        std::vector<ULONG> seen;
        for (int f = 0; f < 6; ++f) {
            const ULONG before = ai_last_think;
            update_computer_players();
            // A think is recognised by the change in ai_last_think. The frame is read after the
            // call, which has already advanced it, so the first call counts as frame 1.
            if (ai_last_think != before) seen.push_back(ai_frame);
        }
        EXPECT_EQ(seen, c.thinks) << int(c.interval);
    }
}

} // namespace
