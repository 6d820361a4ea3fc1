// Edition A's own panel: the selection sent through its command record, and
// the air raid line.
#include "library/input.h"
#include "mission/command.h"
#include "mission/hud.h"
#include "mission/mission_input.h"
#include "mission/panel_detail.h"
#include "mission/scanner.h"
#include "test_panel_fixture.h"
#include "tests/mission/test_people_fixture.h"
#include <cstring>
#include <string>

namespace {

// A map click on another own agent makes its button current while the
// latch is still set; the selection must still be sent.
TEST_F(Panel, AButtonMadeCurrentFromTheMapSendsTheSelection) {
    agent_button       = 3; // set by the map click
    LeftButton         = 1;
    MouseX             = 400;
    MouseY             = 200;
    command_records[0] = {};
    for (int f = 0; f < 3 && command_records[0].command_code == 0; ++f) {
        process_mission_input();
        for (PanelButton* b = agent_buttons; b->state != BUTTON_LIST_END; ++b)
            if (b->redraw) --b->redraw;
        if (command_records[0].command_code == CMD_SELECT_AGENT) break;
        command_records[0] = {};
    }
    const CommandRecord r = command_records[0];
    EXPECT_EQ(r.command_code, CMD_SELECT_AGENT);
    EXPECT_EQ(UWORD(r.param1), 2);
}

TEST_F(Panel, TheAirRaidLineCountsDownThenGoes) {
    air_raid_state = 1;
    air_raid_timer = 100;
    draw_mission_panel();
    EXPECT_EQ(message_kind, 2);
    EXPECT_NE(std::string(hud_text[3], kHudColumns).find("T-5"), std::string::npos)
        << std::string(hud_text[3], kHudColumns);
    EXPECT_EQ(air_raid_timer, 99);
    air_raid_timer = 1;
    draw_mission_panel();
    EXPECT_NE(std::string(hud_text[3], kHudColumns).find("T-0"), std::string::npos);
    draw_mission_panel();
    EXPECT_EQ(air_raid_state, 0);
    EXPECT_EQ(message_kind, 0);
}

} // namespace
