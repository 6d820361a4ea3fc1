// The debriefing and the outcome of a mission.
#include "frontend/campaign.h"
#include "frontend/front_end.h"
#include "frontend/screens.h"
#include "frontend/standin_screen.h"
#include "library/flic.h"
#include "library/music.h"
#include "library/screen.h"
#include "mission/statistics.h"

namespace {
constexpr int kTitleDebrief   = 91;
constexpr SLONG kMissionUnits = 4;
constexpr UBYTE kScreenDelay  = 5;
} // namespace

// HOOK: until the outcome is built, only the switch to the front end's screen
// mode and the hand-over to the debriefing are done.
KALV_PLACEHOLDER void show_mission_result() {
    saved_screen_mode = ScreenMode;
    ScreenMode        = kScreenMcga;
    SetVideoMode(kBiosMcga);
    FlicFrameDelay = kScreenDelay;
    StopMusic();
    front_end_entry = kEntryAfterMission;
}

// HOOK: until the debriefing is built it turns the clock back into screen
// units and offers ACCEPT and MENU.
KALV_PLACEHOLDER UBYTE FN_debrief() {
    players[local_player].time_of_day *= kMissionUnits;
    mission_duration *= kMissionUnits;
    const StandinButton buttons[] = {kStandinAccept, kStandinMenu};
    const UBYTE id = run_standin_screen(kTitleDebrief, buttons, 2, "data/mdeout.dat");
    return id == kAcceptButton.id ? SCREEN_MULTI_GAME : SCREEN_MAIN_MENU;
}
