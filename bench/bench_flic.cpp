// FLC decoding speed per frame on the forged lost-mission scene (120 frames of
// word deltas with byte-run frames between), ours against ffmpeg's decoding of
// the same file to raw frames. ffmpeg is timed as a whole process (start-up,
// demuxing, decoding, writing the frames to a pipe) divided by its frames,
// which is what it costs to get a picture out of it. Skipped without ffmpeg.
#include "library/flic_decode.h"
#include "tests/support/ffmpeg_run.h"
#include "tests/support/flic_memory.h"
#include "tests/support/temp_files.h"
#include "tools/forge/flics.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

const Bytes& scene() {
    static const Bytes file = flic_encode(flic_draw_scene("data/mendlose.dat"));
    return file;
}

void BM_FlicDecodeFrames(benchmark::State& state) {
    const Bytes& file = scene();
    std::vector<UBYTE> picture(64000), chunk(64000), colours(kFlicColourBytes);
    int64_t frames = 0;
    for (auto _ : state) {
        FlicMemory mem{file.data(), file.size(), 0};
        FlicDecoder d =
            memory_flic_decoder(mem, picture.data(), 64000, chunk.data(), 64000, colours.data());
        while (flic_next_frame(d) == kFlicOk && flic_decode_frame(d) == kFlicOk)
            frames++;
        benchmark::DoNotOptimize(picture.data());
    }
    state.SetItemsProcessed(frames);
    state.counters["time_per_frame"] = benchmark::Counter(
        double(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FlicDecodeFrames)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_FfmpegDecodeFrames(benchmark::State& state) {
    std::string ffmpeg = find_ffmpeg();
    if (ffmpeg.empty()) {
        state.SkipWithError("ffmpeg is not installed");
        return;
    }
    const TempDir temp("bench_flic");
    const std::filesystem::path path = temp.path() / "mendlose.flc";
    write_file(path, scene());
    constexpr long kFrameBytes = 64000 + 1024; // pal8 frames carry their palette
    int64_t frames             = 0;
    for (auto _ : state) {
        long bytes = 0;
        if (!ffmpeg_pal8_frames(ffmpeg, path.string(),
                                [&](const uint8_t*, size_t n) { bytes += long(n); }) ||
            bytes <= 0) {
            state.SkipWithError("ffmpeg failed");
            break;
        }
        frames += bytes / kFrameBytes;
    }
    state.SetItemsProcessed(frames);
    state.counters["time_per_frame"] = benchmark::Counter(
        double(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FfmpegDecodeFrames)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
