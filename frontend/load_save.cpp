// The load/save screen.
#include "frontend/front_end.h"
#include "frontend/screens.h"
#include "frontend/standin_screen.h"

namespace {
constexpr int kTitleLoadSave = 86;
}

// HOOK: the slots come with the save games; until then only MENU.
UBYTE FN_load_save() {
    const StandinButton buttons[] = {kStandinMenu};
    run_standin_screen(kTitleLoadSave, buttons, 1, "data/mlosaout.dat");
    return SCREEN_MAIN_MENU;
}
