// The briefing.
#include "frontend/front_end.h"
#include "frontend/screens.h"
#include "frontend/standin_screen.h"

namespace {
constexpr int kTitleBrief = 88;
constexpr int kTextMap    = 110;
constexpr UBYTE kMapId    = 6;
} // namespace

UBYTE FN_brief(char* text, SpriteTable sprites) {
    (void)text;
    (void)sprites;
    const StandinButton buttons[] = {
        kStandinAccept, {{148, 346, 246, 372, kMapId, 0}, kTextMap}, kStandinMenu};
    switch (run_standin_screen(kTitleBrief, buttons, 3, "data/mbrieout.dat")) {
    case kAcceptButton.id: return SCREEN_TEAM;
    case kMapId: return SCREEN_WORLD_MAP;
    default: return SCREEN_MAIN_MENU;
    }
}
