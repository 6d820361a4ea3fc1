// An outside check of the forged cut scenes and of our FLC decoder: ffmpeg
// decodes every forged animation, and each of its frames must match ours
// pixel for pixel, palette included. Our colour sub-chunks carry the DAC's
// 6-bit values in the sub-chunk type that ffmpeg reads as 8-bit values
// unscaled, so its palette entries hold our values as they are. Skipped when
// ffmpeg is not installed.
#include "library/flic_decode.h"
#include "tests/support/ffmpeg_run.h"
#include "tests/support/flic_memory.h"
#include "tests/support/temp_files.h"
#include "tools/forge/flics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Data   = std::vector<UBYTE>;

constexpr size_t kPicture      = 320 * 200;
constexpr size_t kPaletteBytes = 256 * 4; // ffmpeg's pal8 frames end in 0xAARRGGBB words
constexpr size_t kFrameBytes   = kPicture + kPaletteBytes;

// ffmpeg's raw pal8 frames of a file we wrote; nothing when it fails.
std::optional<Data> ffmpeg_frames(const std::string& ffmpeg, const std::string& input) {
    Data frames;
    if (!ffmpeg_pal8_frames(ffmpeg, input, [&](const UBYTE* bytes, size_t n) {
            frames.insert(frames.end(), bytes, bytes + n);
        }))
        return std::nullopt;
    return frames;
}

struct OurFrame {
    Data picture;
    Data palette;
};

std::vector<OurFrame> our_frames(const Bytes& file) {
    FlicMemory mem{file.data(), file.size(), 0};
    Data picture(kPicture, 0), chunk(64000), colours(kFlicColourBytes), pal(768, 0);
    FlicDecoder d =
        memory_flic_decoder(mem, picture.data(), kPicture, chunk.data(), 64000, colours.data());
    std::vector<OurFrame> frames;
    while (flic_next_frame(d) == kFlicOk && flic_decode_frame(d) == kFlicOk) {
        if (d.colours_changed) flic_apply_colours(colours.data(), d.colours_used, pal.data());
        d.colours_changed = false;
        frames.push_back({picture, pal});
    }
    return frames;
}

TEST(FlicOutsideCheck, FfmpegDecodesEveryForgedSceneAsWeDo) {
    const std::string ffmpeg = find_ffmpeg();
    if (ffmpeg.empty()) GTEST_SKIP() << "ffmpeg is not installed";
    const TempDir dir("flic_ffmpeg");
    ASSERT_FALSE(dir.path().empty());
    for (const auto& scene : flic_scenes()) {
        SCOPED_TRACE(scene.name);
        Bytes file          = flic_encode(flic_draw_scene(scene.name));
        const fs::path path = dir.path() / fs::path(scene.name).filename();
        write_file(path, file);

        auto theirs = ffmpeg_frames(ffmpeg, path.string());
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
}

} // namespace
