// The campaign at its busiest: a world-map frame with every region in revolt
// and blinking (background restored, all 50 masks painted into the work
// screen), and a campaign day of the region steps with seven computer
// companies moving.
#include "frontend/campaign.h"
#include "frontend/front_end.h"
#include "frontend/load_tables.h"
#include "frontend/world_map.h"
#include "library/screen.h"
#include "mission/state.h"

#include "host/dpmi.h"
#include "tests/support/work_block.h"
#include "tools/forge/region_masks.h"

#include <benchmark/benchmark.h>

namespace {

void regions_of_eight_companies() {
    for (int r = 0; r < kRegionCount; ++r)
        regions[r] = {200, UBYTE(r % 8), 40, 40, 0, 50000000};
    for (int p = 0; p < kCorporations; ++p)
        players[p].colour = UBYTE(p);
    local_player = 0;
    network_game = 0;
}

void BM_WorldMapFrameAllInRevolt(benchmark::State& state) {
    dpmi_reset();
    UBYTE* block = attach_work_block(0);
    Bytes masks  = forge_region_masks();
    region_masks = masks.data();
    regions_of_eight_companies();
    for (RegionRecord& r : regions)
        r.unrest = kRevolt;
    draw_all_regions();
    UBYTE frame = 0;
    for (auto _ : state) {
        restore_work_screen();
        blink_selectable_regions(9, ++frame);
        benchmark::DoNotOptimize(WScreen[100 * 320 + 150]);
    }
    region_masks = nullptr;
    release_work_block(block);
}
BENCHMARK(BM_WorldMapFrameAllInRevolt)->Unit(benchmark::kMicrosecond);

void BM_CampaignDay(benchmark::State& state) {
    clear_mission_state();
    mission_state.random_seed = 77;
    regions_of_eight_companies();
    for (auto _ : state) {
        regions_new_day();
        benchmark::DoNotOptimize(players[0].cash);
    }
}
BENCHMARK(BM_CampaignDay)->Unit(benchmark::kMicrosecond);

} // namespace
