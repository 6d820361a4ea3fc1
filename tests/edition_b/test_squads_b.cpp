// Edition B's squads, input and check: E+R+S redeploys without any cheat and
// there is no teleport, deployment keeps the leader and the level channels,
// dead followers earn nothing, the weapon choice 7 is the laser itself, and a
// self-destruct's explosions leave rising fires.
#include "edition_b/new_game.h"
#include "edition_b/rising_fires.h"
#include "library/input.h"
#include "mission/effects.h"
#include "mission/mission_files.h"
#include "mission/mission_input.h"
#include "mission/panel_detail.h"
#include "mission/view.h"
#include "tests/mission/test_ai_fixture.h"

namespace {

// Runs a full squad from the new-game roster through input, deployment and commands. The fixture
// fills the roster, puts eight agents on the map and deploys them, so each test starts with an
// armed team. Input tests set the key and mouse globals and read the code that
// process_mission_input writes into turn record 0. Command tests write that record themselves and
// call execute_command. The four constants are keyboard scan codes, used as indexes into KeyOn.
constexpr UBYTE kKeyE = 0x12, kKeyR = 0x13, kKeyS = 0x1F, kKeyT = 0x14;

class SquadsB : public AiWorld {
  protected:
    void SetUp() override {
        AiWorld::SetUp();
        // Keys, mouse buttons and pointer targets are globals that outlive a test, so what an
        // earlier one left pressed has to be cleared before any input is read.
        std::memset(KeyOn, 0, sizeof KeyOn);
        debug_keys_cheat    = 0;
        thing_under_pointer = person_under_pointer = vehicle_under_pointer = item_under_pointer = 0;
        button_left_click = button_right_click = 0;
        weapon_button = previous_weapon_button = 0;
        agent_changed = weapon_changed = 0;
        new_game(); // the roster: pistols in every slot, team positions 1..4
        reset_mission_counters();
        // The people must stand on the map before deploy_team, which arms them from the roster
        // that new_game has just filled.
        for (int i = 0; i < 8; ++i)
            person(i, kClassAgent, centre(20 + i), centre(20));
        deploy_team(0, 2);
        refill_panel_buttons();
        // The lists end at a BUTTON_LIST_END entry. Clearing the flags after the refill means that
        // a redraw seen later was asked for by the test's own steps.
        for (PanelButton* list : {agent_buttons, mode_buttons, weapon_buttons})
            for (int i = 0; list[i].state != BUTTON_LIST_END; ++i)
                list[i].redraw = 0;
        agent_buttons[0].state = BUTTON_SELECTED;
    }
    void TearDown() override {
        std::memset(KeyOn, 0, sizeof KeyOn);
        LeftButton = MLeftButton = 0;
        AiWorld::TearDown();
    }
    static PersonRecord& agent_person(int i) { return mission_state.people[i]; }
    // The code that one frame of input writes into turn record 0.
    int input_code() {
        // Clearing the record first means that CMD_NONE comes back when the frame writes no order.
        // The panel is set on each call too, so that one case can't leave it in another mode for
        // the next.
        order_record(0).command_code = CMD_NONE;
        panel_mode                   = kSingleAgentMode;
        agent_button                 = 1;
        process_mission_input();
        return order_record(0).command_code;
    }
};

TEST_F(SquadsB, TheRosterArmsTheSquadWithFullPistols) {
    for (int i = 0; i < 4; ++i) {
        const ItemRecord* w = live_item(agent_person(i).first_item);
        ASSERT_NE(w, nullptr) << i;
        EXPECT_EQ(w->state, WEAPON_PISTOL);
        EXPECT_EQ(w->health, 12);
    }
}

TEST_F(SquadsB, ERSRedeploysWithoutACheatAndThereIsNoTeleport) {
    struct Case {
        UBYTE cheat;
        std::vector<UBYTE> keys;
        // With the left button down on the map, a click that no key combination claims is a walk.
        // CMD_WALK therefore shows that the keys did nothing, and E alone serves as the plain
        // case.
        int code;
    } const cases[] = {
        {0, {kKeyE, kKeyR, kKeyS}, CMD_RESET_TEAM},
        {1, {kKeyE, kKeyR, kKeyS}, CMD_RESET_TEAM},
        {1, {kKeyE, kKeyT}, CMD_WALK}, // no teleport, even with the cheat
        {0, {kKeyE}, CMD_WALK},
    };
    for (const Case& c : cases) {
        std::memset(KeyOn, 0, sizeof KeyOn);
        for (UBYTE k : c.keys)
            KeyOn[k] = 1;
        debug_keys_cheat = c.cheat;
        pick_x = 0x1234, pick_y = 0x2345, pick_z = 128;
        MMouseX = MouseX = 400;
        MMouseY = MouseY = 200;
        LeftButton = MLeftButton = 1;
        EXPECT_EQ(input_code(), c.code) << int(c.cheat) << " " << c.keys.size();
    }
}

TEST_F(SquadsB, ARedeployReplacesTheItemsWhereTheAgentsStand) {
    PersonRecord& a = agent_person(1);
    a.health        = 3;
    ItemRecord* gun = live_item(a.first_item);
    gun->health     = 2; // rounds fired
    // A second item makes a chain, so the test can tell a replaced inventory from one that was
    // merely topped up.
    give_weapon(&a, WEAPON_UZI, 30);
    // The agent is moved away from where it was deployed, to show that the redeploy restores
    // health and weapons but not the position.
    move_thing(reinterpret_cast<Thing*>(&a), centre(40), centre(41), 128);
    order_record(0).command_code = CMD_RESET_TEAM;
    execute_command(0);
    EXPECT_EQ(a.health, 16);
    EXPECT_EQ(a.x, centre(40));
    EXPECT_EQ(a.y, centre(41));
    // The item is looked up again through the agent, since the redeploy has replaced what the
    // earlier pointer named.
    const ItemRecord* w = live_item(a.first_item);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->state, WEAPON_PISTOL);
    EXPECT_EQ(w->health, 12);
    EXPECT_EQ(w->next_item, 0); // the uzi is gone
}

TEST_F(SquadsB, DeploymentKeepsTheLeaderAndTheLevelChannels) {
    PersonRecord& a = agent_person(2);
    a.leader        = handle_of(&agent_person(0));
    // The first value is the trail and the third the level. Both must outlast the second
    // deployment, while the health and the state are set by it.
    a.heart         = {200, 90, 150, 0};
    a.eyes          = {30, 40, 50, 0};
    deploy_team(0, 2);
    EXPECT_EQ(a.leader, handle_of(&agent_person(0)));
    EXPECT_EQ(a.heart.trail, 200);
    EXPECT_EQ(a.heart.level, 150);
    EXPECT_EQ(a.eyes.level, 50);
    EXPECT_EQ(a.state, PERSON_IDLE);
    EXPECT_EQ(a.health, 16);
}

TEST_F(SquadsB, OnlyLivingFollowersArePaidForOrRecruited) {
    struct Case {
        UBYTE class_bits;
        bool dead;
        SLONG reward;
        int recruited;
    } const cases[] = {
        {kClassCivilian, false, 50, 0}, {kClassCivilian, true, 0, 0}, {kClassGuard, false, 150, 0},
        {kClassCriminal, true, 0, 0},   {kClassAgent, false, 0, 1},   {kClassAgent, true, 0, 0},
    };
    for (const Case& c : cases) {
        // A fresh world sets the recruit count back, so agents_recruited can be compared directly.
        // Cash is compared by its difference instead.
        fresh();
        players[0].agents[9].name = kEmptyName; // room for a recruit
        PersonRecord* f           = person(100, c.class_bits, centre(30), centre(30));
        f->leader                 = handle_of(&agent_person(0));
        if (c.dead) f->flags16 |= kPersonDead;
        mission_flags |= kMissionWon;
        const SLONG cash = players[0].cash;
        return_team_to_cryo(0);
        EXPECT_EQ(players[0].cash - cash, c.reward) << int(c.class_bits) << " dead " << c.dead;
        EXPECT_EQ(agents_recruited, ULONG(c.recruited)) << int(c.class_bits) << " dead " << c.dead;
        // A living follower is let go whether it was paid for or recruited, so its leader link
        // becomes 0.
        EXPECT_EQ(f->leader == 0, !c.dead); // the dead keep their leader
    }
}

TEST_F(SquadsB, ChoiceSevenArmsEveryComputerAgentWithTheLaser) {
    // The computer player's own eight persons, 8 to 15, must exist before it is set up.
    for (int i = 0; i < 8; ++i)
        person(8 + i, kClassAgent, centre(10 + i), centre(10));
    settings().weapon_choice = 7;
    setup_ai_player(1);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(players[1].agents[k].weapons[0].kind, WEAPON_LASER) << k;
}

TEST_F(SquadsB, ASelfDestructLeavesRisingFiresInTheFirstHalfOfTheSlots) {
    PersonRecord& a              = agent_person(0);
    a.mods                       = 3 << 5; // chest 3: six blasts
    order_record(0).command_code = CMD_SELF_DESTRUCT;
    execute_command(0);
    bool seen = false;
    // The loop stops at the first frame with a fire, and the limit of 40 ends it if none appears.
    // Every fire in that frame is checked for its slot.
    for (int frame = 0; frame < 40 && !seen; ++frame) {
        update_effects();
        for (int i = 0; i < kEffectCount; ++i) {
            const EffectRecord& e = mission_state.effects[i];
            // A fire in a slot after its explosion's starts rising at once.
            if (e.type != THING_EFFECT || (e.state != 41 && e.state != 42)) continue;
            EXPECT_LT(i, kRisingFireSlots);
            seen = true;
        }
    }
    EXPECT_TRUE(seen);
}

} // namespace
