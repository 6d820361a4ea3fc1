// The mission panel's frame at its worst: 256 people round the selected
// agent, all of them inside the scanner's square at zoom 4 (an agent carries
// a SCANNER), every agent panel with moving bars, and the message line. The
// data are the forge's: a city, its blocks, the mission sprites and the
// animation files.
#include "frontend/campaign.h"
#include "library/input.h"
#include "library/screen.h"
#include "mission/hud.h"
#include "mission/items_carried.h"
#include "mission/mission_files.h"
#include "mission/mission_input.h"
#include "mission/panel.h"
#include "mission/scanner.h"
#include "mission/view.h"

#include "host/dpmi.h"
#include "host/machine.h"
#include "host/video.h"
#include "tests/support/forged_view.h"
#include "tests/support/map_memory.h"
#include "tests/support/work_block.h"
#include "tools/forge/maps.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

struct StressPanel {
    UBYTE* block;
    ForgedMap map;
    ForgedBlocks blocks;
    ForgedViewArt art;

    StressPanel() {
        host_reset();
        vga_reset();
        bios_set_video_mode(0x12);
        block       = attach_work_block(256);
        PanelBuffer = WScreen + kPanelBufferOffset;
        TileCache   = WScreen + kTileCacheOffset;
        map.load(make_city(1));
        blocks.load();
        art.load();
        clear_mission_state();
        const UWORD bounds[4] = {18, 18, 200, 150};
        std::memcpy(mission_state.view_bounds, bounds, sizeof bounds);
        local_player              = 0;
        network_game              = 0;
        players[0].first_person   = 0;
        players[0].selected_agent = 0;
        // 256 people on the 32 x 32 cells round (40, 40), the first four the
        // squad.
        for (int n = 0; n < kPeopleCount; ++n) {
            PersonRecord& p = mission_state.people[n];
            p.type          = THING_PERSON;
            p.class_        = n < 8 ? kClassAgent : UBYTE(1 << (n % 5));
            p.person_flags  = n < 4 ? kPersonSquad : 0;
            p.health        = 16;
            p.heart = p.eyes = p.brain = {128, 128, 128, 0};
            p.frame                    = anim_start(1);
            link_thing(reinterpret_cast<Thing*>(&p), UWORD((24 + n % 32) * 256 + 77),
                       UWORD((24 + n / 8) * 256 + 99), 128);
        }
        set_end_pointers();
        ItemRecord* scanner = alloc_item(0, 0, 128);
        scanner->state      = WEAPON_SCANNER;
        add_carried_item(scanner, &mission_state.people[0]);
        setup_mission_screen();
        MMouseX = 400, MMouseY = 200;
    }
    ~StressPanel() {
        art.unload();
        blocks.unload();
        map.unload();
        PanelBuffer = TileCache = nullptr;
        release_work_block(block);
    }
};

void BM_MissionPanelWithScannerAtZoom4(benchmark::State& state) {
    StressPanel panel;
    int frame = 0;
    for (auto _ : state) {
        // The bars move every frame, so every agent panel redraws them.
        for (int i = 0; i < 4; ++i)
            mission_state.people[i].heart.level = UBYTE(frame * 7 + i);
        ++frame;
        draw_mission_panel();
    }
    state.counters["zoom"] = scanner_zoom;
}
BENCHMARK(BM_MissionPanelWithScannerAtZoom4)->Unit(benchmark::kMicrosecond);

} // namespace
