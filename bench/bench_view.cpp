// The mission view's frame at its worst: two diagonal scroll steps (each
// paints a ring row and a ring column), the whole ring composed, 391 things
// drawn with the scenery in front of each put back, and the whole screen
// presented; and the same frame without scrolling, where only dirty cells move.
// The data are the forge's: a city, its blocks, the mission sprites and the
// animation files.
#include "library/blocks.h"
#include "library/input.h"
#include "library/pointer.h"
#include "library/screen.h"
#include "library/utils.h"
#include "mission/anim.h"
#include "mission/map.h"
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

struct ForgedView {
    UBYTE* block;
    ForgedMap map;
    ForgedBlocks blocks;
    ForgedViewArt art;

    ForgedView() {
        host_reset();
        vga_reset();
        bios_set_video_mode(0x12);
        block          = attach_work_block(256);
        PScreen        = lin_to_ptr(kVideoMemory + kHiresScreenOffset);
        MouseSwap      = 1;
        CurrentPointer = nullptr;
        map.load(make_city(1));
        blocks.load();
        art.load();

        clear_mission_state();
        const UWORD bounds[4] = {18, 18, 200, 150};
        std::memcpy(mission_state.view_bounds, bounds, sizeof bounds);
        set_view(60, 40);
        place_things();
        MMouseX = 400, MMouseY = 200;
    }
    ~ForgedView() {
        art.unload();
        blocks.unload();
        map.unload();
        PScreen = nullptr;
        release_work_block(block);
    }

    // 256 people, 64 vehicles and 71 items spread over the visible cells:
    // exactly the 391 that one frame draws.
    void place_things() {
        int n     = 0;
        auto spot = [&](Thing* t, UBYTE type, UWORD anim) {
            // View cell (c, r) shows half-cell (60 + r + c, 40 + r - c).
            const int c = n % 14 + 1, r = (n / 14) % 22 + 2;
            const int hx = 60 + r + c, hy = 40 + r - c;
            t->type  = type;
            t->frame = anim_start(anim);
            t->anim  = anim;
            link_thing(t, UWORD(128 * hx + 37 * (n % 3)), UWORD(128 * hy + 53 * (n % 2)), 128);
            ++n;
        };
        for (PersonRecord& p : mission_state.people)
            spot(reinterpret_cast<Thing*>(&p), THING_PERSON, UWORD(kBodyCivilian + n % 8));
        for (VehicleRecord& v : mission_state.vehicles)
            spot(reinterpret_cast<Thing*>(&v), THING_VEHICLE, UWORD(400 + n % 64));
        for (int i = 0; i < 71; ++i)
            spot(reinterpret_cast<Thing*>(&mission_state.items[i]), THING_ITEM,
                 UWORD(367 + i % 12));
    }
};

int drawn_things() {
    int n = 0;
    while (n < kDrawListSize && draw_list[n].thing != nullptr)
        ++n;
    return n;
}

void BM_ViewFrameScrollingWith391Things(benchmark::State& state) {
    ForgedView view;
    for (auto _ : state) {
        present_mission_view();
        scroll_view(10); // down and right: a ring row and a ring column
        scroll_view(5);  // up and left: the same back
        draw_map_view();
        draw_things();
    }
    state.counters["things"] = drawn_things();
}
BENCHMARK(BM_ViewFrameScrollingWith391Things)->Unit(benchmark::kMicrosecond);

void BM_ViewFrameStillWith391Things(benchmark::State& state) {
    ForgedView view;
    for (auto _ : state) {
        present_mission_view();
        draw_map_view();
        draw_things();
    }
    state.counters["things"] = drawn_things();
}
BENCHMARK(BM_ViewFrameStillWith391Things)->Unit(benchmark::kMicrosecond);

// The parts on their own: the two scroll steps' painting, and the things.
void BM_TwoDiagonalScrollSteps(benchmark::State& state) {
    ForgedView view;
    for (auto _ : state) {
        scroll_view(10);
        scroll_view(5);
    }
}
BENCHMARK(BM_TwoDiagonalScrollSteps)->Unit(benchmark::kMicrosecond);

void BM_Draw391ThingsWithFrontBlocks(benchmark::State& state) {
    ForgedView view;
    for (auto _ : state)
        draw_things();
}
BENCHMARK(BM_Draw391ThingsWithFrontBlocks)->Unit(benchmark::kMicrosecond);

void BM_PresentWholeScreen(benchmark::State& state) {
    ForgedView view;
    for (auto _ : state) {
        full_redraw = 1;
        present_mission_view();
    }
}
BENCHMARK(BM_PresentWholeScreen)->Unit(benchmark::kMicrosecond);

} // namespace
