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
#include "tools/forge/anims.h"
#include "tools/forge/maps.h"
#include "tools/forge/view_sprites.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

// The mission's sprite table (its file table's variables; the forge's own
// header names a constant alike).
extern UBYTE* mission_sprites;
extern UBYTE* mission_sprites_end;

namespace {

UBYTE* arena_copy(const Bytes& bytes) {
    auto* p = static_cast<UBYTE*>(arena_alloc(ULONG(bytes.size() + 16)));
    std::memcpy(p, bytes.data(), bytes.size());
    return p;
}

struct ForgedView {
    UBYTE *block, *map, *sprite_data;
    Bytes blocks, kinds, sprites;
    AnimFiles anims;

    ForgedView() {
        host_reset();
        vga_reset();
        bios_set_video_mode(0x12);
        block = static_cast<UBYTE*>(arena_alloc(kWorkBlockSize + 256));
        std::memset(block, 0, kWorkBlockSize + 256);
        ScreenMode     = kScreenHires;
        WScreen        = block;
        PanelBuffer    = block + kPanelBufferOffset;
        TileCache      = block + kTileCacheOffset;
        PScreen        = lin_to_ptr(kVideoMemory + kHiresScreenOffset);
        MouseSwap      = 1;
        CurrentPointer = nullptr;

        const City city      = make_city(1);
        const Bytes map_file = map_file_bytes(city);
        map                  = arena_copy(map_file);
        setup_map_columns(map);
        blocks            = forge_block_file();
        block_records     = blocks.data();
        block_records_end = blocks.data() + blocks.size();
        MakeSolidTable();
        const auto k = forge_tile_kinds();
        kinds.assign(k.begin(), k.end());
        tile_kinds = kinds.data();

        SpriteFile file = forge_view_sprites();
        sprite_data     = arena_copy(file.data);
        sprites         = file.table;
        for (size_t i = 0; i + 6 <= sprites.size(); i += 6) {
            ULONG data;
            std::memcpy(&data, &sprites[i], 4);
            data += ptr_to_lin(sprite_data);
            std::memcpy(&sprites[i], &data, 4);
        }
        mission_sprites     = sprites.data();
        mission_sprites_end = sprites.data() + sprites.size();
        anims               = forge_animation_files();
        anim_frames         = anims.frames.data();
        anim_frames_end     = anims.frames.data() + anims.frames.size();
        anim_elements       = anims.elements.data();
        anim_elements_end   = anims.elements.data() + anims.elements.size();
        anim_starts         = anims.starts.data();
        anim_starts_length  = ULONG(anims.starts.size());

        clear_mission_state();
        const UWORD bounds[4] = {18, 18, 200, 150};
        std::memcpy(mission_state.view_bounds, bounds, sizeof bounds);
        set_view(60, 40);
        place_things();
        MMouseX = 400, MMouseY = 200;
    }
    ~ForgedView() {
        map_columns   = nullptr;
        block_records = block_records_end = nullptr;
        anim_frames = anim_frames_end = anim_elements = anim_elements_end = anim_starts = nullptr;
        mission_sprites = mission_sprites_end = nullptr;
        WScreen = PanelBuffer = TileCache = PScreen = nullptr;
        arena_free(block);
        arena_free(map);
        arena_free(sprite_data);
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
