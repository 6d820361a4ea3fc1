// The multiplayer setup screen.
#include "frontend/campaign.h"
#include "frontend/front_end.h"
#include "frontend/screens.h"
#include "frontend/standin_screen.h"

namespace {
constexpr int kTitleMultiplayer     = 87;
constexpr UWORD kMultiplayerMission = 90;
} // namespace

// HOOK: until the multiplayer screen is built, ACCEPT starts the network
// mission.
KALV_PLACEHOLDER UBYTE FN_multiplayer() {
    mission_number                = kMultiplayerMission;
    const StandinButton buttons[] = {kStandinAccept, kStandinMenu};
    const UBYTE id = run_standin_screen(kTitleMultiplayer, buttons, 2, "data/mmultout.dat");
    return id == kAcceptButton.id ? SCREEN_START_MISSION : SCREEN_MAIN_MENU;
}
