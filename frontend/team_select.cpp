// Team selection.
#include "frontend/campaign.h"
#include "frontend/front_end.h"
#include "frontend/screens.h"
#include "frontend/standin_screen.h"

namespace {
constexpr int kTitleTeam      = 89;
constexpr int kTextResearch   = 97;
constexpr UBYTE kResearchId   = 6;
constexpr SLONG kMissionUnits = 4; // a screen day holds four mission days of ticks
} // namespace

// HOOK: until team selection is built, ACCEPT starts the mission with the
// clock turned into mission units, RESEARCH opens research.
KALV_PLACEHOLDER UBYTE FN_team_select() {
    const StandinButton buttons[] = {
        kStandinAccept, {{16, 234, 146, 260, kResearchId, 0}, kTextResearch}, kStandinMenu};
    switch (run_standin_screen(kTitleTeam, buttons, 3, "data/mselout.dat")) {
    case kAcceptButton.id:
        players[local_player].time_of_day /= kMissionUnits;
        return SCREEN_START_MISSION;
    case kResearchId: return SCREEN_RESEARCH;
    default: return SCREEN_MAIN_MENU;
    }
}
