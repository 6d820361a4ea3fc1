// The world map screen.
#include "frontend/campaign.h"
#include "frontend/front_end.h"
#include "frontend/screens.h"
#include "frontend/standin_screen.h"

KALV_PLACEHOLDER UBYTE current_region = 0;

namespace {
constexpr int kTextBrief        = 96;
constexpr UBYTE kBriefId        = 6;
constexpr UBYTE kStandinRegion  = 9;
constexpr UWORD kStandinMission = 1;
} // namespace

// HOOK: until the world map is built it offers one briefing, the first
// mission's, in region 9.
KALV_PLACEHOLDER UBYTE FN_world_map() {
    const StandinButton buttons[] = {{{16, 346, 146, 372, kBriefId, kScanEnter}, kTextBrief},
                                     kStandinMenu};
    if (run_standin_screen(kNoTitle, buttons, 2, nullptr) != kBriefId) return SCREEN_MAIN_MENU;
    current_region = kStandinRegion;
    mission_number = kStandinMission;
    return SCREEN_BRIEF;
}
