// The research screen.
#include "frontend/front_end.h"
#include "frontend/screens.h"
#include "frontend/standin_screen.h"

namespace {
constexpr int kTitleResearch = 90;
}

// HOOK: until the research screen is built, ACCEPT returns to team selection.
KALV_PLACEHOLDER UBYTE FN_research() {
    const StandinButton buttons[] = {kStandinAccept, kStandinMenu};
    const UBYTE id = run_standin_screen(kTitleResearch, buttons, 2, "data/mresout.dat");
    return id == kAcceptButton.id ? SCREEN_TEAM : SCREEN_MAIN_MENU;
}
