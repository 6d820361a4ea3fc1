// The game loop: a new campaign once, then the front end and missions in
// turn. A mission dropped with F10 goes back to the front end without its
// results; F10 still held after the results quits.
#include "frontend/game_loop.h"

#include "frontend/campaign.h"
#include "frontend/campaign_clock.h"
#include "frontend/front_end.h"
#include "frontend/screens.h"
#include "library/input.h"
#include "library/pointer.h"
#include "mission/edition.h"
#include "mission/game_loop.h"
#include "mission/mission_files.h"
#include "network/session.h"

namespace {

constexpr UBYTE kKeyF10 = 0x44;

bool f10_held() {
    return KeyOn[kKeyF10] != 0;
}

void mission_clock_frame() {
    tick_campaign_clock(kMissionDayTicks);
}

} // namespace

void game_loop() {
    edition_hooks.start_campaign();
    while (run_front_end() == 0) {
        run_mission(mission_clock_frame);
        if (network_game && net_refusal) { // refused: no mission was played
            front_end_entry = kEntryReturn;
            continue;
        }
        if (f10_held() && network_game && net_joined) {
            // Dropped with F10: the others are told, this machine's own record returns.
            net_leave(net_local_player);
            net_restore_campaign();
        }
        if (f10_held()) {
            // Dropped: no roster update, no result screens. The front end comes
            // back as from a return without debriefing (straight to the menu,
            // or out at once while F10 is still held), never on the title.
            front_end_entry = kEntryReturn;
            continue;
        }
        MouseSwap = 1;
        MouseOldW = 0;
        return_team_to_cryo(local_player);
        show_mission_result();
        if (f10_held()) return;
    }
}
