// Shared by the intro's tests: a power-on machine with an empty install
// directory (and the fake sound driver of the library's sound tests), the
// intro's four blocks and stream window, the forged animation and caption font,
// and an independent decoding of the animation to compare pictures with.
#pragma once

#include "intro/intro.h"
#include "library/flic.h"
#include "library/flic_decode.h"
#include "library/screen.h"

#include "host/video.h"
#include "tests/library/test_sound_support.h"
#include "tools/forge/sprites_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace intro_test {

using sound_test::Bytes;

// The animation of the forged world (the forge's own output; reading it is
// quicker than forging it again in every test).
inline const Bytes& forged_movie() {
    static const Bytes file = [] {
        std::ifstream in(std::string(KALV_BUILD_DIR) + "/world/kalvoren/data/intro.dat",
                         std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }();
    return file;
}

// The pictures of frames 1..count decoded straight from the file, without the
// stream window or the script.
inline std::vector<Bytes> decoded_frames(const Bytes& file, int count) {
    std::vector<Bytes> pictures;
    Bytes picture(kMcgaSize, 0), chunk(intro::kChunkBuffer), colours(kFlicColourBytes);
    FlicMemory memory{file.data(), file.size(), 0};
    FlicDecoder d;
    d.read         = flic_memory_read;
    d.source       = &memory;
    d.picture      = picture.data();
    d.picture_size = kMcgaSize;
    d.chunk        = chunk.data();
    d.chunk_size   = ULONG(chunk.size());
    d.colours      = colours.data();
    for (int f = 0; f < count; f++) {
        if (flic_next_frame(d) != kFlicOk || flic_decode_frame(d) != kFlicOk) break;
        pictures.push_back(picture);
    }
    return pictures;
}

// The script with every frame-time row made 0 (frames decoded, not shown).
inline std::vector<intro::ScriptCue> script_at_frame_time_zero() {
    std::vector<intro::ScriptCue> script(intro::intro_cues,
                                         intro::intro_cues + intro::kScriptRows + 1);
    for (auto& cue : script)
        if (cue.command == 'A') cue.argument = 0;
    return script;
}

class IntroTest : public sound_test::SoundTest {
  protected:
    void SetUp() override {
        SoundTest::SetUp();
        intro::work_screen  = static_cast<UBYTE*>(arena_alloc(intro::kWorkScreen));
        intro::chunk_buffer = static_cast<UBYTE*>(arena_alloc(intro::kChunkBuffer));
        colour_buffer       = static_cast<UBYTE*>(arena_alloc(4096));
        palette_buffer      = static_cast<UBYTE*>(arena_alloc(4096));
        std::memset(intro::work_screen, 0, intro::kWorkScreen);
        WScreen            = intro::work_screen;
        FlicColourBuffer   = colour_buffer;
        FlicPalette        = palette_buffer;
        intro::language    = 0;
        intro::key_pressed = 0;
        FlicFrameDelay     = 0;
        bios_set_video_mode(0x13);
        write("data/mfnt-0.dat", caption_font().data);
        write("data/mfnt-0.tab", caption_font().table);
        intro::LoadAllData(intro::intro_files);
        intro::prepare_caption_font();
        use_movie(forged_movie());
    }
    void TearDown() override {
        intro::FreeAllData(intro::intro_files);
        intro::FreeAllData(intro::intro_sample_files);
        for (UBYTE* b : {intro::work_screen, intro::chunk_buffer, colour_buffer, palette_buffer})
            arena_free(b);
        intro::work_screen = intro::chunk_buffer = nullptr;
        WScreen = FlicColourBuffer = FlicPalette = nullptr;
        FlicFileName                             = nullptr;
        SoundTest::TearDown();
    }

    static const SpriteFile& caption_font() {
        static const SpriteFile font = forge_caption_font();
        return font;
    }
    void use_movie(const Bytes& bytes) {
        write("data/intro.dat", bytes);
        FlicFileName = "data/intro.dat";
    }
    Bytes screen() const { return Bytes(WScreen, WScreen + kMcgaSize); }
    static Bytes video_memory() {
        const UBYTE* v = lin_to_ptr(kVideoMemory);
        return Bytes(v, v + kMcgaSize);
    }

    UBYTE* colour_buffer  = nullptr;
    UBYTE* palette_buffer = nullptr;
};

} // namespace intro_test
