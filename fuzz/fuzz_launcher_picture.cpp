// A launcher screen's picture file, whatever it holds, plain or packed: loaded
// into the picture buffer, which sits between poisoned fences with exactly the
// room the launcher gives it, then drawn as the language screen's pass draws
// it. A picture that is refused leaves the buffer all zeros.
#include "fuzz/fenced_arena.h"

#include "launcher/game.h"
#include "launcher/language.h"
#include "launcher/support.h"

#include "host/host.h"
#include "library/screen.h"
#include "tests/support/temp_files.h"
#include "tools/rnc_pack.h"

#include <cstdlib>

namespace {

struct Buffers {
    fuzz::FencedBlock picture{launcher::kBscreenBytes};
    fuzz::FencedBlock work{launcher::kPicturePixels};
    fuzz::FencedBlock tables{launcher::kLightBytes};
};

TempDir g_dir("fuzz_picture");

Buffers& power_on() {
    static Buffers* buffers = [] {
        if (g_dir.path().empty()) std::abort();
        host_reset((g_dir.path() / "c").string());
        return new Buffers;
    }();
    return *buffers;
}

std::vector<uint8_t> picture() {
    std::vector<uint8_t> p(launcher::kPictureBytes);
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = uint8_t(i * 7 + i / 320);
    for (size_t i = launcher::kPicturePixels; i < p.size(); ++i)
        p[i] &= 63;
    return p;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Buffers& b = power_on();
    write_file(g_dir.path() / "c" / "picture.dat", data, size);
    launcher::bscreen     = b.picture.zeroed(launcher::kBscreenBytes);
    WScreen               = b.work.zeroed(launcher::kPicturePixels);
    launcher::fade_tables = b.tables.zeroed(launcher::kLightBytes);
    if (!launcher::load_picture("c:/picture.dat")) {
        for (ULONG i = 0; i < launcher::kBscreenBytes; ++i)
            if (launcher::bscreen[i] != 0) std::abort();
    }
    for (const launcher::Box& box : launcher::kLanguageBoxes)
        launcher::hilight_box(box, launcher::kBrighter);
    launcher::hilight_box(-5, -5, 400, 300, launcher::kDarker);
    launcher::bscreen = launcher::bpalette = launcher::fade_tables = nullptr;
    WScreen                                                        = nullptr;
    return 0;
}

std::vector<std::vector<uint8_t>> kalv_fuzz_seeds() {
    const std::vector<uint8_t> plain = picture();
    std::vector<uint8_t> short_one(plain.begin(), plain.begin() + 64000);
    std::vector<uint8_t> long_one = plain;
    long_one.resize(plain.size() + 300, 1);
    return {plain, rnc_pack(plain), short_one, long_one, rnc_pack(long_one), {}};
}
