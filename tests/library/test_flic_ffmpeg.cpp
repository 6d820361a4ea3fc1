// An outside check of the forged cut scenes and of our FLC decoder: ffmpeg
// decodes every forged animation, and each of its frames must match ours
// pixel for pixel, palette included. Our colour sub-chunks carry the DAC's
// 6-bit values in the sub-chunk type that ffmpeg reads as 8-bit values
// unscaled, so its palette entries hold our values as they are. Skipped when
// ffmpeg is not installed.
#include "library/flic_decode.h"
#include "tools/forge/flics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Data   = std::vector<UBYTE>;

constexpr size_t kPicture      = 320 * 200;
constexpr size_t kPaletteBytes = 256 * 4; // ffmpeg's pal8 frames end in 0xAARRGGBB words
constexpr size_t kFrameBytes   = kPicture + kPaletteBytes;

std::optional<std::string> find_ffmpeg() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start     = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        fs::path candidate = fs::path(dirs.substr(start, end - start)) / "ffmpeg";
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    return std::nullopt;
}

// Runs ffmpeg with fixed arguments on a file we wrote, and returns its raw
// pal8 frames; nothing when it fails.
std::optional<Data> ffmpeg_frames(const std::string& ffmpeg, const std::string& input) {
    std::vector<std::string> args = {ffmpeg, "-v",       "error",    "-nostdin",  "-f",
                                     "flic", "-i",       input,      "-fps_mode", "passthrough",
                                     "-f",   "rawvideo", "-pix_fmt", "pal8",      "-"};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    int rc    = posix_spawn(&pid, ffmpeg.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    Data frames;
    if (rc == 0) {
        UBYTE buf[1 << 16];
        ssize_t n;
        while ((n = read(out[0], buf, sizeof buf)) > 0)
            frames.insert(frames.end(), buf, buf + n);
    }
    close(out[0]);
    if (rc != 0) return std::nullopt;
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return frames;
}

struct OurFrame {
    Data picture;
    Data palette;
};

std::vector<OurFrame> our_frames(const Bytes& file) {
    FlicMemory mem{file.data(), file.size(), 0};
    Data picture(kPicture, 0), chunk(64000), colours(kFlicColourBytes), pal(768, 0);
    FlicDecoder d;
    d.read         = flic_memory_read;
    d.source       = &mem;
    d.picture      = picture.data();
    d.picture_size = kPicture;
    d.chunk        = chunk.data();
    d.chunk_size   = 64000;
    d.colours      = colours.data();
    std::vector<OurFrame> frames;
    while (flic_next_frame(d) == kFlicOk && flic_decode_frame(d) == kFlicOk) {
        if (d.colours_changed) flic_apply_colours(colours.data(), d.colours_used, pal.data());
        d.colours_changed = false;
        frames.push_back({picture, pal});
    }
    return frames;
}

TEST(FlicOutsideCheck, FfmpegDecodesEveryForgedSceneAsWeDo) {
    auto ffmpeg = find_ffmpeg();
    if (!ffmpeg) GTEST_SKIP() << "ffmpeg is not installed";
    fs::path dir = fs::temp_directory_path() / ("kalv_flic_ffmpeg_" + std::to_string(getpid()));
    fs::create_directories(dir);
    for (const auto& scene : flic_scenes()) {
        SCOPED_TRACE(scene.name);
        Bytes file    = flic_encode(flic_draw_scene(scene.name));
        fs::path path = dir / fs::path(scene.name).filename();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));

        auto theirs = ffmpeg_frames(*ffmpeg, path.string());
        ASSERT_TRUE(theirs.has_value()) << "ffmpeg failed";
        std::vector<OurFrame> ours = our_frames(file);
        ASSERT_FALSE(ours.empty());
        ASSERT_EQ(theirs->size(), ours.size() * kFrameBytes);
        for (size_t f = 0; f < ours.size(); f++) {
            const UBYTE* frame = theirs->data() + f * kFrameBytes;
            ASSERT_EQ(Data(frame, frame + kPicture), ours[f].picture) << "frame " << f + 1;
            for (int c = 0; c < 256; c++) {
                const UBYTE* bgra = frame + kPicture + 4 * c;
                const UBYTE* rgb  = &ours[f].palette[3 * c];
                ASSERT_EQ(bgra[2], rgb[0]) << "frame " << f + 1 << " colour " << c;
                ASSERT_EQ(bgra[1], rgb[1]) << "frame " << f + 1 << " colour " << c;
                ASSERT_EQ(bgra[0], rgb[2]) << "frame " << f + 1 << " colour " << c;
            }
        }
    }
    fs::remove_all(dir);
}

} // namespace
