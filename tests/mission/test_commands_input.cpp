// The mission input: what the keys, the pointer, the click latches and the
// things under the pointer make of the local player's command record.
#include "test_people_fixture.h"

#include "library/input.h"
#include "mission/mission_input.h"
#include "mission/panel_detail.h"
#include "mission/view.h"

#include <vector>

namespace {

class MissionInput : public PeopleWorld {
  protected:
    void SetUp() override {
        PeopleWorld::SetUp();
        std::memset(KeyOn, 0, sizeof KeyOn);
        LeftButton = RightButton = MLeftButton = MRightButton = 0;
        MMouseX = MouseX = 400;
        MMouseY = MouseY    = 200;
        thing_under_pointer = person_under_pointer = vehicle_under_pointer = item_under_pointer = 0;
        panel_mode    = kSingleAgentMode;
        agent_button  = 1;
        agent_changed = weapon_changed = 0;
        weapon_button = previous_weapon_button = 0;
        button_left_click = button_right_click = 0;
        debug_keys_cheat                       = 0;
        for (int i = 0; i < 4; ++i)
            a[i] = agent(0, i, centre(20 + i), centre(20));
        pick_x = 0x1234, pick_y = 0x2345, pick_z = 128;
        // The panel as a running mission leaves it: agent 1's button
        // selected and drawn, nothing else pressed.
        refill_panel_buttons();
        for (PanelButton* list : {agent_buttons, mode_buttons, weapon_buttons})
            for (int i = 0; list[i].state != BUTTON_LIST_END; ++i)
                list[i].redraw = 0;
        agent_buttons[0].state = BUTTON_SELECTED;
    }
    void TearDown() override {
        std::memset(KeyOn, 0, sizeof KeyOn);
        LeftButton = RightButton = MLeftButton = MRightButton = 0;
        thing_under_pointer = person_under_pointer = vehicle_under_pointer = item_under_pointer = 0;
        PeopleWorld::TearDown();
    }
    // A click latched at the pointer's place, the button still held.
    void left_click(UWORD x, UWORD y) {
        MMouseX = MouseX = x;
        MMouseY = MouseY = y;
        LeftButton = MLeftButton = 1;
    }
    // The record's fields, read out of the packed record.
    struct Sent {
        int code, p1, p2, p3;
    };
    Sent input() {
        command_records[0].command_code = 0;
        process_mission_input();
        const CommandRecord& r = command_records[0];
        return {r.command_code, r.param1, r.param2, r.param3};
    }
    // Group mode as its button leaves the panel: every agent button and the
    // mode button selected and drawn.
    void group_mode() {
        panel_mode = kGroupMode;
        select_all_agent_buttons();
        mode_buttons[0].state = BUTTON_SELECTED;
        for (PanelButton* list : {agent_buttons, mode_buttons})
            for (int i = 0; list[i].state != BUTTON_LIST_END; ++i)
                list[i].redraw = 0;
    }
    // The rules alone, without the frame's panel buttons.
    Sent build() {
        CommandRecord r{};
        build_player_command(r);
        return {r.command_code, r.param1, r.param2, r.param3};
    }

    PersonRecord* a[4];
};

TEST_F(MissionInput, AClickOnTheMapSendsTheSelectedAgentToThePickedPoint) {
    left_click(400, 200);
    const Sent r = input();
    EXPECT_EQ(r.code, CMD_WALK);
    EXPECT_EQ(r.p1, 0x1234);
    EXPECT_EQ(r.p2, 0x2345);
    EXPECT_EQ(r.p3, 128);
    EXPECT_EQ(LeftButton, 0); // consumed
    // In group mode the same click is the squad's walk.
    group_mode();
    left_click(400, 200);
    EXPECT_EQ(input().code, CMD_SQUAD_WALK);
    // And a frame without input still sends the squad's empty code.
    MLeftButton = 0;
    EXPECT_EQ(input().code, CMD_SQUAD_NONE);
}

TEST_F(MissionInput, WhatIsUnderThePointerDecidesTheClick) {
    VehicleRecord* car = vehicle(0, centre(30), centre(30));
    ItemRecord* gun    = item(WEAPON_UZI, centre(31), centre(31));
    PersonRecord* civ  = person(70, kClassCivilian, centre(32), centre(32));
    struct Case {
        UWORD vehicle, item, person;
        UBYTE code;
        UWORD p1;
    } const cases[] = {
        {handle_of(car), handle_of(gun), handle_of(civ), CMD_ENTER_VEHICLE, handle_of(car)},
        {0, handle_of(gun), handle_of(civ), CMD_PICK_UP, handle_of(gun)},
        {0, 0, handle_of(civ), CMD_FOLLOW, handle_of(civ)},
        {0, 0, handle_of(a[0]), CMD_STOP, 0},
    };
    for (const Case& c : cases) {
        vehicle_under_pointer = c.vehicle;
        item_under_pointer    = c.item;
        person_under_pointer  = c.person;
        thing_under_pointer   = c.person;
        left_click(400, 200);
        const Sent r = input();
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.p1, c.p1);
    }
    // Aboard the vehicle under the pointer: the click gets it out.
    car->first_occupant   = handle_of(a[0]);
    a[0]->vehicle         = handle_of(car);
    vehicle_under_pointer = handle_of(car);
    left_click(400, 200);
    EXPECT_EQ(input().code, CMD_LEAVE_VEHICLE);
}

TEST_F(MissionInput, AClickOnAnotherOwnAgentChoosesItsButtonWithoutACommand) {
    person_under_pointer = thing_under_pointer = handle_of(a[2]);
    left_click(400, 200);
    EXPECT_EQ(input().code, CMD_NONE);
    EXPECT_EQ(agent_button, 3);
    EXPECT_EQ(LeftButton, 1); // left for the button to take
    // In group mode it spreads the squad round the point.
    group_mode();
    EXPECT_EQ(input().code, CMD_SQUAD_SPREAD);
}

TEST_F(MissionInput, HoldingDSelfDestructsWheneverTheRecordIsEmpty) {
    KeyOn[0x20] = 1;
    EXPECT_EQ(input().code, CMD_SELF_DESTRUCT);
    EXPECT_EQ(input().code, CMD_SELF_DESTRUCT);
    command_records[0].command_code = CMD_WALK; // still pending: left alone
    process_mission_input();
    EXPECT_EQ(command_records[0].command_code, CMD_WALK);
}

TEST_F(MissionInput, ALostSelectionPassesToTheFirstLivingSquadAgent) {
    a[0]->flags16 |= kPersonDead;
    a[1]->person_flags = 0;
    const Sent r       = input();
    EXPECT_EQ(r.code, CMD_SELECT_AGENT);
    EXPECT_EQ(r.p1, 2);
    EXPECT_EQ(agent_button, 3);
}

TEST_F(MissionInput, TheScannerPointIsHeldInsideTheMap) {
    a[0]->x = 0x0180;
    a[0]->y = 0x5E80;
    left_click(0, 398); // the scanner's bottom-left corner
    const Sent r = input();
    EXPECT_EQ(r.code, CMD_WALK);
    EXPECT_EQ(r.p1, 0x100);  // 0x180 - 64 x 32, held at 0x100
    EXPECT_EQ(r.p2, 0x5F00); // 0x5E80 + 62 x 32, held at 0x5F00
    EXPECT_EQ(r.p3, kFloor + 128);
    // A right click there moves the view and sends nothing.
    const UWORD bounds[4] = {0, 18, 216, 166};
    std::memcpy(mission_state.view_bounds, bounds, sizeof bounds);
    view_x = view_y = 0;
    MLeftButton     = 0;
    a[0]->x = a[0]->y = 0x3000;
    MMouseX = MouseX = 64;
    MMouseY = MouseY = 336;
    RightButton      = 1;
    EXPECT_EQ(input().code, CMD_NONE);
    EXPECT_EQ(RightButton, 0);
    EXPECT_EQ(view_x, (0x3000 - 2560 - 256) >> 7);
    EXPECT_EQ(view_y, (0x3000 - 512 - 256) >> 7);
}

TEST_F(MissionInput, TheLevelBarsFollowThePointerWhileHeld) {
    struct Case {
        UWORD click_x, click_y, pointer_x;
        UBYTE code;
        UWORD agent, level;
    } const cases[] = {
        {4, 46, 4, CMD_SET_HEART_LEVEL, 0, 0},
        {59, 60, 59, CMD_SET_HEART_LEVEL, 0, 255}, // 55 x 256 / 55 = 256, held at 255
        {70, 61, 100, CMD_SET_EYES_LEVEL, 1, 148}, // 32 x 256 / 55
        {10, 188, 0, CMD_SET_BRAIN_LEVEL, 2, 0},   // dragged off the left end
        {100, 150, 127, CMD_SET_HEART_LEVEL, 3, 255},
    };
    for (const Case& c : cases) {
        MouseX       = c.click_x;
        MouseY       = c.click_y;
        MMouseX      = c.pointer_x;
        MMouseY      = 100;
        MLeftButton  = 1;
        LeftButton   = 0;
        const Sent r = input();
        EXPECT_EQ(r.code, c.code) << c.click_x << "," << c.click_y;
        EXPECT_EQ(r.p1, c.agent);
        EXPECT_EQ(r.p2, c.level);
    }
    MouseX = 3, MouseY = 50; // left of the bar
    EXPECT_EQ(input().code, CMD_NONE);
}

TEST_F(MissionInput, TheRightButtonFiresAtWhatIsUnderThePointer) {
    ItemRecord* gun = carried(a[0], WEAPON_SHOTGUN);
    PersonRecord* t = person(70, kClassCivilian, 0x2222, 0x3333);
    MRightButton = RightButton = 1;
    MMouseX = MouseX = 400;
    EXPECT_EQ(input().code, CMD_NONE); // nothing in hand
    a[0]->weapon         = handle_of(gun);
    RightButton          = 1;
    person_under_pointer = thing_under_pointer = handle_of(t);
    const Sent r                               = input();
    EXPECT_EQ(r.code, CMD_USE_WEAPON);
    EXPECT_EQ(r.p1, 0x2222);
    EXPECT_EQ(r.p2, 0x3333);
    EXPECT_EQ(r.p3, kFloor + 128);
    EXPECT_EQ(RightButton, 0);
    // A single-shot weapon fires once per click.
    EXPECT_EQ(input().code, CMD_NONE);
    // Both buttons held: the levels go to the top.
    MLeftButton = 1;
    EXPECT_EQ(input().code, CMD_MAX_LEVELS);
}

TEST_F(MissionInput, TheRecordCarriesTheFrameCountAndTheCash) {
    players[0].cash = 77777;
    input();
    input();
    EXPECT_EQ(ULONG(command_records[0].frame_count), 2u);
    EXPECT_EQ(ULONG(command_records[0].cash), 77777u);
    EXPECT_EQ(mission_state.mission_ticks, 2);
    air_raid_state = 1; // the own air strike runs: the cash is not sent
    input();
    EXPECT_EQ(ULONG(command_records[0].cash), 0u);
}

TEST_F(MissionInput, AnIdleAgentWithItsWitsAboutItGuards) {
    a[0]->weapon      = handle_of(carried(a[0], WEAPON_UZI));
    a[0]->facing      = 64;
    a[0]->eyes.level  = 200;
    a[0]->brain.level = 200;
    const Sent r      = input();
    EXPECT_EQ(r.code, CMD_OBSERVE);
    EXPECT_EQ(r.p1, centre(20) + 1024);
    EXPECT_EQ(r.p2, centre(20));
    a[0]->brain.level = 128;
    EXPECT_EQ(input().code, CMD_NONE);
}

TEST_F(MissionInput, AnEmptyWeaponInHandIsReloaded) {
    a[1]->weapon = handle_of(carried(a[1], WEAPON_LASER, -1));
    a[3]->weapon = handle_of(carried(a[3], WEAPON_UZI, -1));
    EXPECT_EQ(input().code, CMD_NONE); // the selected one is fine
    panel_mode   = kGroupMode;
    const Sent r = input();
    EXPECT_EQ(r.code, CMD_SQUAD_RELOAD);
    EXPECT_EQ(r.p1, WEAPON_UZI); // the last such agent's kind stands
}

TEST_F(MissionInput, AWeaponButtonPressDropsHolstersOrSelects) {
    ItemRecord* items[3];
    for (int k = 0; k < 3; ++k)
        items[k] = carried(a[0], WEAPON_UZI);
    struct Case {
        const char* what;
        UBYTE right, left, button, previous;
        UBYTE code;
        UWORD p1;
        UBYTE button_after;
    } const cases[] = {
        {"right: drop", 1, 0, 2, 1, CMD_DROP_WEAPON, handle_of(items[1]), 2},
        {"left on another", 0, 1, 3, 1, CMD_SELECT_WEAPON, handle_of(items[2]), 3},
        {"left on the same", 0, 1, 2, 2, CMD_HOLSTER, 0, 0},
        {"no click recorded", 0, 0, 2, 1, CMD_NONE, 0, 2},
    };
    for (const Case& c : cases) {
        MMouseX = MouseX = 20; // on the panel
        MMouseY = MouseY       = 200;
        LeftButton             = c.left;
        RightButton            = c.right;
        button_left_click      = c.left;
        button_right_click     = c.right;
        weapon_button          = c.button;
        previous_weapon_button = c.previous;
        weapon_changed         = 1;
        const Sent r           = build();
        EXPECT_EQ(r.code, c.code) << c.what;
        if (c.code != CMD_NONE) {
            EXPECT_EQ(r.p1, c.p1) << c.what;
            EXPECT_EQ(LeftButton + RightButton, 0) << c.what;
            EXPECT_EQ(button_left_click + button_right_click, 0) << c.what;
        }
        EXPECT_EQ(weapon_button, c.button_after) << c.what;
    }
}

TEST_F(MissionInput, NumberKeysAndTheDebugChords) {
    // The number keys only choose a button; the highest held one wins.
    KeyOn[0x03] = KeyOn[0x05] = 1;
    EXPECT_EQ(build().code, CMD_NONE);
    EXPECT_EQ(agent_button, 4);
    KeyOn[0x03] = KeyOn[0x05] = 0;
    struct Case {
        UBYTE cheat;
        std::vector<UBYTE> keys;
        UBYTE code;
    } const cases[] = {
        {1, {0x12, 0x13, 0x1F}, CMD_RESET_TEAM},
        {1, {0x12, 0x14}, CMD_TELEPORT}, // the click teleports
        {0, {0x12, 0x14}, CMD_WALK},
        {0, {0x12, 0x13, 0x1F}, CMD_WALK},
        {1, {0x12}, CMD_WALK},
    };
    for (const Case& c : cases) {
        std::memset(KeyOn, 0, sizeof KeyOn);
        for (UBYTE k : c.keys)
            KeyOn[k] = 1;
        debug_keys_cheat = c.cheat;
        left_click(400, 200);
        const Sent r = build();
        EXPECT_EQ(r.code, c.code) << int(c.cheat) << " " << c.keys.size();
        if (c.code != CMD_RESET_TEAM) {
            EXPECT_EQ(r.p1, 0x1234);
        }
    }
    // The chord lasts only for the frame it is held in.
    std::memset(KeyOn, 0, sizeof KeyOn);
    left_click(400, 200);
    EXPECT_EQ(build().code, CMD_WALK);
}

TEST_F(MissionInput, PanelModesBeyondTheTwoLeaveOnlyTheLevelBars) {
    struct Case {
        UBYTE mode;
        UWORD click_x, click_y;
        UBYTE code;
    } const cases[] = {
        {0, 400, 200, CMD_NONE},          {0, 10, 50, CMD_NONE},           {3, 400, 200, CMD_NONE},
        {3, 10, 50, CMD_SET_HEART_LEVEL}, {4, 10, 64, CMD_SET_EYES_LEVEL},
    };
    for (const Case& c : cases) {
        panel_mode = c.mode;
        left_click(c.click_x, c.click_y);
        EXPECT_EQ(build().code, c.code) << int(c.mode) << " " << c.click_x;
    }
}

} // namespace
