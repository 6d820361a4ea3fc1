// The Panel fixture of test_panel.cpp and test_panel_a.cpp.
#pragma once

#include "library/input.h"
#include "mission/command.h"
#include "mission/hud.h"
#include "mission/mission_input.h"
#include "mission/panel_detail.h"
#include "mission/scanner.h"
#include "tests/mission/test_people_fixture.h"
#include <cstring>
#include <string>

class Panel : public PeopleWorld {
  protected:
    void SetUp() override {
        PeopleWorld::SetUp();
        LeftButton = RightButton = 0;
        refill_panel_buttons();
        for (AgentPanelCache& c : agent_panel_cache)
            c = {};
        for (int i = 0; i < 4; ++i)
            a[i] = agent(0, i, centre(20 + i), centre(20));
        players[0].selected_agent = 0;
        panel_mode                = kSingleAgentMode;
        weapon_button             = 0;
        // Agent 1's button selected and drawn, as a running mission has it.
        for (PanelButton* b = agent_buttons; b->state != BUTTON_LIST_END; ++b)
            b->redraw = 0;
        agent_buttons[0].state = BUTTON_SELECTED;
    }
    void TearDown() override {
        LeftButton = RightButton = 0;
        PeopleWorld::TearDown();
    }
    // A frame of the panel as far as the buttons are concerned: handled,
    // then drawn (which counts their redraw down).
    UBYTE agent_frame(UBYTE current) {
        const UBYTE id = handle_agent_buttons(current);
        for (PanelButton* b = agent_buttons; b->state != BUTTON_LIST_END; ++b)
            if (b->redraw) --b->redraw;
        return id;
    }
    void click(UBYTE& latch, UWORD x, UWORD y) {
        MouseX = x;
        MouseY = y;
        latch  = 1;
    }
    PersonRecord* a[4] = {};
};
