// show_mission_result: the outcome of a mission applied to the campaign, and
// its cut scene (see debrief.h).
#include "frontend/campaign.h"
#include "frontend/debrief.h"
#include "frontend/front_end.h"
#include "frontend/front_end_edition.h"
#include "frontend/screens.h"
#include "library/flic.h"
#include "library/input.h"
#include "library/music.h"
#include "library/pointer.h"
#include "library/screen.h"
#include "library/sound.h"
#include "mission/statistics.h"

namespace {

constexpr UBYTE kScreenDelay = 5, kEndDelay = 10;
constexpr SWORD kRevolt = 255, kRevoltQuelled = 170;
constexpr UBYTE kWonTax       = 30;
constexpr ULONG kEndWait      = 2160; // 30 seconds of ticks
// Flic buffers inside the work block: 64,000 bytes up to 192000, then 4,096 bytes up to the
// palette at 196096.
constexpr ULONG kFlicChunksAt = 128000, kFlicColoursAt = 192000, kFlicPaletteAt = 196096;

bool any_agent_alive() {
    for (const AgentSlot& a : players[local_player].agents)
        if (a.health > 0) return true;
    return false;
}

// A network win returns before any region, frame delay or flag changes. Otherwise the current
// region is updated first; an index of kRegionCount or more skips that step.
OutcomeScene won() {
    if (network_game) return {"data/mgamewin.dat", 1, flic_cues_gamewin, false};
    const UBYTE me = UBYTE(local_player);
    if (current_region < kRegionCount) {
        RegionRecord& r = regions[current_region];
        // The player's own region in full revolt keeps 170 unrest after the win; any other case
        // makes it the player's with unrest 0.
        if (r.unrest == kRevolt && r.owner == me) {
            r.unrest = kRevoltQuelled;
        } else {
            r.unrest = 0;
            r.owner  = me;
        }
        r.tax = r.tax_chosen = kWonTax;
    }
    FlicFrameDelay = kEndDelay;
    int held       = 0;
    // Counted after the update, so the region just won is included. A region still at 255 unrest
    // does not count even if owned, which keeps the campaign going.
    for (const RegionRecord& r : regions)
        if (r.owner == me && r.unrest < kRevolt) ++held;
    if (held < kRegionCount) return {"data/mgamewin.dat", 1, flic_cues_gamewin, false};
    mission_flags |= kMissionGameOver;
    return {"data/mendwin.dat", 0, flic_cues_endwin, true};
}

// One agent with health left makes this a lost mission only; with none, the game-over flag is set
// and the edition's campaign_lost runs.
OutcomeScene lost() {
    if (any_agent_alive()) return {"data/mendlose.dat", 1, flic_cues_endlose, false};
    FlicFrameDelay = kEndDelay;
    mission_flags |= kMissionGameOver;
    front_end_edition.campaign_lost();
    return {"data/mlosegam.dat", 1, flic_cues_losegam, false};
}

// Until a click, a key or 30 seconds.
void wait_after_the_end() {
    LeftButton = RightButton = 0;
    // Elapsed ticks are an unsigned difference, which stays right when the counter wraps.
    const ULONG start        = game_ticks;
    while (!LeftButton && !MLeftButton && !RightButton && !MRightButton &&
           !(Inkey != 0 && Inkey < 0x80) && game_ticks - start < kEndWait)
        WaitVbi();
}

void play(const char* name, UBYTE abortable, const FlcCue* cues) {
    FlicFileName = name;
    PlayFlic(abortable, 1, cues);
}

} // namespace

OutcomeScene apply_mission_outcome() {
    if (mission_flags & kMissionWon) return won();
    if (mission_flags & kMissionLost) return lost();
    return {};
}

void show_mission_result() {
    TileCache         = WScreen + kFlicChunksAt;
    FlicColourBuffer  = WScreen + kFlicColoursAt;
    FlicPalette       = WScreen + kFlicPaletteAt;
    effects_on        = 1;
    music_on          = 1;
    saved_screen_mode = ScreenMode;
    ScreenMode        = kScreenMcga;
    SetVideoMode(kBiosMcga);
    // Withdrawing returns before the outcome is applied, so no region changes and no scene plays.
    if (mission_flags & kMissionWithdrawn) {
        MouseSwap       = 1;
        MouseOldW       = 0;
        FlicFrameDelay  = kScreenDelay;
        front_end_entry = kEntryAfterMission;
        return;
    }
    if (effects_available) load_front_end_samples();
    // Applied before playing because it can set FlicFrameDelay to 10 for the scenes; the delay
    // goes back to 5 after them.
    const OutcomeScene scene = apply_mission_outcome();
    MouseSwap                = 1;
    MouseOldW                = 0;
    // A completed campaign plays two scenes: the ordinary win, then the one in scene.name.
    if (scene.game_won) play("data/mgamewin.dat", 0, flic_cues_gamewin);
    if (scene.name != nullptr) play(scene.name, scene.abortable, scene.cues);
    if (scene.game_won) wait_after_the_end();
    FlicFrameDelay = kScreenDelay;
    StopMusic();
    front_end_entry = kEntryAfterMission;
}
