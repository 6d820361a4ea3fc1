// The intro's playback through its stream window on arbitrary input: the
// input names the script's loads (frames and byte counts) and holds the
// animation file, which is played at frame time 0 with the intro's buffers of
// exactly their sizes between fences. Whatever the loads and the chunks say,
// no read may leave the window and no write the buffers.
#include "fenced_arena.h"
#include "intro/intro.h"
#include "library/flic.h"
#include "library/screen.h"
#include "tools/forge/intro_flic.h"

#include "host/dos.h"
#include "host/machine.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kMaxLoads = 4;

struct Buffers {
    fuzz::FencedBlock window{intro::kStreamWindow};
    fuzz::FencedBlock screen{intro::kWorkScreen};
    fuzz::FencedBlock chunk{intro::kChunkBuffer};
    fuzz::FencedBlock colours{4096};
    fuzz::FencedBlock palette{4096};
};

// A directory of its own for the animation file, made once.
bool enter_work_directory() {
    static bool entered = [] {
        char pattern[] = "/tmp/kalv-fuzz-intro-XXXXXX";
        return mkdtemp(pattern) != nullptr && chdir(pattern) == 0 && mkdir("data", 0755) == 0;
    }();
    return entered;
}

ULONG le24(const uint8_t* p) {
    return ULONG(p[0] | p[1] << 8 | p[2] << 16);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Buffers* buffers = new Buffers; // lives as long as the process
    if (!enter_work_directory() || size < 1) return 0;
    // The loads: a count, then per load a frame step and a byte count.
    const int loads = 1 + data[0] % kMaxLoads;
    size_t at       = 1;
    std::vector<intro::ScriptCue> script;
    SWORD frame = 0;
    for (int i = 0; i < loads && at + 4 <= size; i++, at += 4) {
        frame = SWORD(frame + (i == 0 ? 0 : data[at]));
        script.push_back({frame, 'L', SLONG(le24(data + at + 1))});
    }
    script.push_back({1, 'T', 0});
    std::stable_sort(script.begin(), script.end(),
                     [](const auto& a, const auto& b) { return a.frame < b.frame; });
    script.push_back({-1, 0, 0});

    const int file = dos_create("data/intro.dat");
    if (file < 0) return 0;
    dos_write(file, data + at, ULONG(size - at));
    dos_close(file);

    intro::flic_stream  = buffers->window.zeroed(intro::kStreamWindow);
    intro::work_screen  = buffers->screen.zeroed(intro::kWorkScreen);
    intro::chunk_buffer = buffers->chunk.zeroed(intro::kChunkBuffer);
    WScreen             = intro::work_screen;
    FlicColourBuffer    = buffers->colours.zeroed(4096);
    FlicPalette         = buffers->palette.zeroed(4096);
    FlicFileName        = "data/intro.dat";
    FlicFrameDelay      = 0;
    intro::key_pressed  = 0;
    intro::PlayFlic(true, true, script.data());
    if (intro::stream.position > intro::stream.length ||
        intro::stream.length > intro::kStreamWindow)
        std::abort();
    return 0;
}

// Seeds: the forged intro's first frames with its first two loads cut to fit,
// and a two-load file whose second load comes one byte short.
std::vector<std::vector<uint8_t>> kalv_fuzz_seeds() {
    const Bytes& movie = forge_intro_movie().file;
    std::vector<std::vector<uint8_t>> seeds;
    for (ULONG second : {20000u, 19999u}) {
        std::vector<uint8_t> seed = {
            1, 0, 18, 0, 0, 1, UBYTE(second), UBYTE(second >> 8), UBYTE(second >> 16)};
        seed.insert(seed.end(), movie.begin(), movie.begin() + 18 + 20000);
        seeds.push_back(seed);
    }
    return seeds;
}
