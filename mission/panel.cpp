// Placeholders for the mission panel until it is written: no button is ever
// pressed and nothing is drawn. The mission screen's set-up does what the
// input and the view need of it: the latch cleared, single-agent mode, the
// first squad agent's button current (so that the input selects it) and the
// view centred on the squad. Weak, so that the real routines replace them
// wherever they are defined.
#include "mission/panel.h"

#include "frontend/campaign.h"
#include "library/input.h"
#include "mission/mission_files.h"
#include "mission/mission_input.h"
#include "mission/view.h"

#include "kalv/placeholder.h"

KALV_PLACEHOLDER void setup_mission_screen() {
    LeftButton      = 0;
    weapon_button   = 0;
    panel_mode      = kSingleAgentMode;
    agent_button    = 1;
    const int first = players[local_player & 7].first_person;
    for (int i = 0; i < 4; ++i) {
        const PersonRecord* a = person_by_number(first + i);
        if (a != nullptr && (a->person_flags & kPersonSquad)) {
            agent_button = UBYTE(i + 1);
            break;
        }
    }
    agent_changed = 1;
    centre_view_on_squad(local_player & 7);
}
KALV_PLACEHOLDER UBYTE handle_agent_buttons(UBYTE) {
    return 0;
}
KALV_PLACEHOLDER UBYTE handle_mode_buttons(UBYTE) {
    return 0;
}
KALV_PLACEHOLDER UBYTE handle_weapon_buttons(UBYTE) {
    return 0;
}
KALV_PLACEHOLDER void select_all_agent_buttons() {}
KALV_PLACEHOLDER void setup_weapon_buttons() {}
KALV_PLACEHOLDER void reset_weapon_buttons() {}
KALV_PLACEHOLDER void show_agent_status(const PersonRecord*) {}
