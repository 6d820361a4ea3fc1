// FLC decoding speed per frame on the forged lost-mission scene (120 frames of
// word deltas with byte-run frames between), ours against ffmpeg's decoding of
// the same file to raw frames. ffmpeg is timed as a whole process (start-up,
// demuxing, decoding, writing the frames to a pipe) divided by its frames,
// which is what it costs to get a picture out of it. Skipped without ffmpeg.
#include "library/flic_decode.h"
#include "tools/forge/flics.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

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
        FlicDecoder d;
        d.read         = flic_memory_read;
        d.source       = &mem;
        d.picture      = picture.data();
        d.picture_size = 64000;
        d.chunk        = chunk.data();
        d.chunk_size   = 64000;
        d.colours      = colours.data();
        while (flic_next_frame(d) == kFlicOk && flic_decode_frame(d) == kFlicOk)
            frames++;
        benchmark::DoNotOptimize(picture.data());
    }
    state.SetItemsProcessed(frames);
    state.counters["time_per_frame"] = benchmark::Counter(
        double(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FlicDecodeFrames)->UseRealTime()->Unit(benchmark::kMicrosecond);

std::string find_ffmpeg() {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        std::string p = std::string(dir) + "/ffmpeg";
        if (access(p.c_str(), X_OK) == 0) return p;
    }
    return {};
}

// Runs ffmpeg on the file and drains its raw frames; the bytes it wrote.
long run_ffmpeg(const std::string& ffmpeg, const std::string& input) {
    std::vector<std::string> args = {ffmpeg, "-v",       "error",    "-nostdin",  "-f",
                                     "flic", "-i",       input,      "-fps_mode", "passthrough",
                                     "-f",   "rawvideo", "-pix_fmt", "pal8",      "-"};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    int rc    = posix_spawn(&pid, ffmpeg.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    long total = 0;
    if (rc == 0) {
        static char buf[1 << 16];
        ssize_t n;
        while ((n = read(out[0], buf, sizeof buf)) > 0)
            total += n;
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) total = -1;
    }
    close(out[0]);
    return rc == 0 ? total : -1;
}

void BM_FfmpegDecodeFrames(benchmark::State& state) {
    std::string ffmpeg = find_ffmpeg();
    if (ffmpeg.empty()) {
        state.SkipWithError("ffmpeg is not installed");
        return;
    }
    fs::path path = fs::temp_directory_path() / ("kalv_bench_flic_" + std::to_string(getpid()));
    {
        std::ofstream f(path, std::ios::binary);
        f.write(reinterpret_cast<const char*>(scene().data()), std::streamsize(scene().size()));
    }
    constexpr long kFrameBytes = 64000 + 1024; // pal8 frames carry their palette
    int64_t frames             = 0;
    for (auto _ : state) {
        long bytes = run_ffmpeg(ffmpeg, path.string());
        if (bytes <= 0) {
            state.SkipWithError("ffmpeg failed");
            break;
        }
        frames += bytes / kFrameBytes;
    }
    fs::remove(path);
    state.SetItemsProcessed(frames);
    state.counters["time_per_frame"] = benchmark::Counter(
        double(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FfmpegDecodeFrames)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
