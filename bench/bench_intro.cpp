// The intro's playback speed on the forged animation, in-process: the script's
// loads through the stream window and every frame decoded, at frame time 0 (no
// frame wait), then one 64,000-byte copy to video memory per frame, which is
// what showing it costs. Reported per frame and in MB of the file a second.
#include "intro/intro.h"
#include "library/flic.h"
#include "library/screen.h"
#include "tests/support/temp_files.h"
#include "tools/forge/intro_flic.h"

#include "host/dpmi.h"
#include "host/machine.h"
#include "host/video.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

namespace {

void BM_IntroStreamFrames(benchmark::State& state) {
    const TempDir temp("bench_intro");
    std::filesystem::create_directories(temp.path() / "data");
    const Bytes movie = forge_intro_movie().file;
    write_file(temp.path() / "data/intro.dat", movie);
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(temp.path());
    host_reset((temp.path() / "c").string());
    bios_set_video_mode(0x13);
    intro::flic_stream  = static_cast<UBYTE*>(arena_alloc(intro::kStreamWindow));
    intro::work_screen  = static_cast<UBYTE*>(arena_alloc(intro::kWorkScreen));
    intro::chunk_buffer = static_cast<UBYTE*>(arena_alloc(intro::kChunkBuffer));
    WScreen             = intro::work_screen;
    FlicColourBuffer    = static_cast<UBYTE*>(arena_alloc(4096));
    FlicPalette         = static_cast<UBYTE*>(arena_alloc(4096));
    FlicFileName        = "data/intro.dat";
    std::vector<intro::ScriptCue> script;
    for (const intro::ScriptCue* c = intro::intro_cues; c->frame != -1; ++c)
        if (c->command == 'L') script.push_back(*c);
    script.push_back({-1, 0, 0});

    int64_t frames = 0, bytes = 0;
    for (auto _ : state) {
        FlicFrameDelay = 0;
        intro::PlayFlic(false, true, script.data());
        for (UWORD f = 0; f < intro::FlicFrame; f++)
            SwapScreensMCGA();
        frames += intro::FlicFrame;
        bytes += int64_t(movie.size());
    }
    state.SetItemsProcessed(frames);
    state.SetBytesProcessed(bytes);
    state.counters["time_per_frame"] = benchmark::Counter(
        double(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    WScreen = FlicColourBuffer = FlicPalette = nullptr;
    std::filesystem::current_path(old);
}
BENCHMARK(BM_IntroStreamFrames)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
