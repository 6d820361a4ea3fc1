// The campaign over any records and any region-mask file. The input is a
// save-sized campaign image (records the save check refuses give a new
// campaign, as loading refuses them), a byte of switches, the clock's last
// hour, and what follows is the mask file ("data/mmapblk.dat"; one of another
// size is refused as the world map refuses it, and the forged masks stand in).
// What passes runs a new day and a new hour through the campaign clock and
// draws frames of the world map and of the research screen, with clicks and
// keys taken from the switches. The work block and the masks sit between
// fences, so a drawing or a record index that strays is reported.
#include "edition_a/save_game.h"
#include "frontend/campaign.h"
#include "frontend/campaign_clock.h"
#include "frontend/front_end.h"
#include "frontend/load_tables.h"
#include "frontend/research_screen.h"
#include "frontend/save_game.h"
#include "frontend/screens.h"
#include "frontend/world_map.h"
#include "fuzz/fenced_arena.h"
#include "host/machine.h"
#include "library/input.h"
#include "library/screen.h"
#include "mission/state.h"
#include "tools/forge/region_masks.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kSwitches = 2; // after the campaign image: switches, last hour
constexpr int kFrames      = 24;

fuzz::FencedBlock& work() {
    static fuzz::FencedBlock* block = [] {
        host_reset();
        return new fuzz::FencedBlock{kWorkBlockSize};
    }();
    return *block;
}

fuzz::FencedBlock& mask_block() {
    static auto* block = new fuzz::FencedBlock{kRegionMasksBytes};
    return *block;
}

void power_on() {
    fuzz::FencedBlock& w = work();
    WScreen              = w.zeroed(kWorkBlockSize);
    TileCache            = WScreen + 64000;
    ScreenMode           = kScreenMcga;
    std::memset(KeyOn, 0, sizeof KeyOn);
    LeftButton = RightButton = MLeftButton = MRightButton = 0;
}

void campaign(const uint8_t* data, size_t size) {
    static SaveGame save;
    std::memset(&save, 0, sizeof save);
    if (size > 0) std::memcpy(&save, data, size < sizeof save ? size : sizeof save);
    clear_mission_state();
    new_game();
    if (size >= sizeof save && check_save_game(save).empty()) apply_save_game(save);
}

void masks(const uint8_t* data, size_t size) {
    static const Bytes forged = forge_region_masks();
    if (world_map_file_whole(true, ULONG(size)))
        region_masks = mask_block().place(data, size);
    else
        region_masks = mask_block().place(forged.data(), forged.size());
}

// The pointer somewhere over the screen from the frame number and the
// switches, a click on even frames, a hot key of either screen now and then.
void input(int f, uint8_t switches) {
    static const UBYTE keys[] = {0x4E, 0x4A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x2E};
    MouseX = MMouseX = UWORD((f * 97 + switches * 13) % 660);
    MouseY = MMouseY = UWORD((f * 53 + switches * 7) % 420);
    LeftButton       = (f & 1) == 0;
    RightButton      = (f % 3) == 0;
    if ((f + switches) % 5 == 0) KeyOn[keys[(f + switches) % 8]] = 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    power_on();
    campaign(data, size);
    const size_t image          = sizeof(SaveGame);
    uint8_t switches[kSwitches] = {};
    if (size > image) std::memcpy(switches, data + image, std::min(kSwitches, size - image));
    const size_t mask_from = image + kSwitches;
    masks(size > mask_from ? data + mask_from : nullptr, size > mask_from ? size - mask_from : 0);

    network_game     = 0;
    fast_clock_cheat = switches[0] & 1;
    debug_keys_cheat = (switches[0] >> 1) & 1;
    selected_region  = switches[0] >> 2;
    frame_pace       = 0;
    // A new day and a new hour: the clock stands at the day's last tick with
    // an hour it has not seen.
    players[local_player].time_of_day = SLONG(kScreenDayTicks - 1);
    campaign_hour                     = switches[1];
    frame_ticks                       = 1;
    if (tick_campaign_clock(kScreenDayTicks) == 1 && research_project.status == kProjectDone)
        close_research();
    campaign_hour = UBYTE(switches[1] + 1);
    frame_ticks   = 1;
    tick_campaign_clock(kScreenDayTicks);

    draw_all_regions();
    for (int f = 0; f < kFrames; ++f) {
        input(f, switches[0]);
        restore_work_screen();
        world_map_draw(UBYTE(f), UWORD(-f));
        if (RightButton) adjust_tax(f & 1 ? 10 : -10, selected_region);
        const UBYTE r = region_under_click();
        if (r != kNoRegionHere) selected_region = r;
    }
    power_on();
    ResearchScreen s;
    research_enter(s);
    for (int f = 0; f < kFrames && s.result == kResearchGoesOn; ++f) {
        input(f + 1, switches[1]);
        if (research_project.status == kProjectDone) close_research();
        research_draw(s);
        research_input(s);
        research_project.status = advance_research();
        ++s.frame;
    }
    power_on();
    region_masks = nullptr;
    return 0;
}

std::vector<std::vector<uint8_t>> kalv_fuzz_seeds() {
    clear_mission_state();
    new_game();
    static SaveGame save;
    capture_save_game(save, "SEED");
    const auto* p = reinterpret_cast<const uint8_t*>(&save);
    std::vector<uint8_t> plain(p, p + sizeof save);
    plain.push_back(9 << 2); // WESTERN EUROPE selected
    plain.push_back(3);
    // A project under way, every region in revolt, the forged masks given.
    research_project.status    = kProjectRunning;
    research_project.type      = kProjectWeapon;
    research_project.index     = 12;
    research_project.funding   = 4;
    research_project.base_cost = 250;
    for (RegionRecord& r : regions)
        r.unrest = kRevolt;
    capture_save_game(save, "SEED");
    std::vector<uint8_t> busy(p, p + sizeof save);
    busy.push_back(1 | 2 | 14 << 2);
    busy.push_back(23);
    const Bytes forged = forge_region_masks();
    busy.insert(busy.end(), forged.begin(), forged.end());
    return {plain, busy, {}};
}
