// The screen's hot paths: a whole hi-res present with the host's conversion of
// the planes to the picture shown, and a frame's worth of planar sprites.
#include "library/pointer.h"
#include "library/screen.h"
#include "library/sprite.h"

#include "host/dpmi.h"
#include "host/machine.h"
#include "host/video.h"
#include "tools/forge/sprites_data.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// Holds the emulated screen for one benchmark: the constructor resets the host, sets the mode and
// points the global screen pointers at fresh memory, and the destructor undoes the pointers and
// the allocation. The pointers are global, so only one may live at a time.
struct HiresScreen {
    UBYTE* block;
    HiresScreen() {
        host_reset();
        vga_reset();
        bios_set_video_mode(0x12);
        block = static_cast<UBYTE*>(arena_alloc(kWorkBlockSize + 256));
        // A multiplicative hash fills the block with varied bytes that are the same in every run:
        // i = 1 gives 158, i = 2 gives 60.
        for (ULONG i = 0; i < kWorkBlockSize; ++i)
            block[i] = UBYTE(i * 2654435761u >> 24);
        ScreenMode = kScreenHires;
        WScreen    = block;
        PScreen    = lin_to_ptr(kVideoMemory + kHiresScreenOffset);
    }
    ~HiresScreen() {
        // Cleared before the block is freed, so that no global is left pointing into released
        // memory.
        WScreen = PScreen = nullptr;
        arena_free(block);
    }
};

void BM_PresentHiresAndShow(benchmark::State& state) {
    HiresScreen screen;
    // Kept outside the loop so that its storage can be reused from one frame to the next.
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    for (auto _ : state) {
        SwapScreensVres16();
        vga_picture(pixels, w, h);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_PresentHiresAndShow)->Unit(benchmark::kMicrosecond);

void BM_Blit400MissionSprites(benchmark::State& state) {
    HiresScreen screen;
    SpriteFile file = forge_mission_sprites();
    // The pixel data go into the arena because the sprites refer to them by linear address.
    auto* data      = static_cast<UBYTE*>(arena_alloc(file.data.size()));
    std::memcpy(data, file.data.data(), file.data.size());
    std::vector<Sprite> table(file.table.size() / sizeof(Sprite));
    std::memcpy(table.data(), file.table.data(), file.table.size());
    // The table arrives with offsets into the data block. Adding the block's base makes them
    // addresses, which may be done only once per table.
    for (Sprite& s : table)
        s.Data += ptr_to_lin(data);
    struct Draw {
        SWORD x, y;
        const Sprite* sprite;
        UWORD flags;
    };
    // The list is made before the timing starts. Sprite i = 5 lands at x = 128 + 755 % 480 = 403
    // and y = 485 % 380 = 105, with flags 2. The entries point into table, which must not be
    // resized from here on.
    std::vector<Draw> frame;
    for (int i = 0; i < 400; ++i)
        frame.push_back({SWORD(128 + (i * 151) % 480), SWORD((i * 97) % 380),
                         &table[size_t(i * 7) % table.size()], UWORD(i % 3)});
    for (auto _ : state) {
        for (const Draw& d : frame)
            DrawASpriteVres16(d.x, d.y, d.sprite, d.flags);
        // Makes the compiler treat the drawn pixels as read, so that it can't drop the writes.
        benchmark::ClobberMemory();
    }
    arena_free(data);
}
BENCHMARK(BM_Blit400MissionSprites)->Unit(benchmark::kMicrosecond);

} // namespace
