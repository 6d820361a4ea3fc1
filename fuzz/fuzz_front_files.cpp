// The front end's own files as the game loads them, damaged or hostile: the
// menu palette and the row-coded sprite and font tables with their data. An
// input's first byte chooses the file, the rest is its contents; the other
// files are the forged ones. The front end's loader takes them from a world
// directory of their own; whatever it accepts is used as the screens use it:
// the menu palette set, every picture drawn and every glyph of the eight fonts
// printed (the caption font is loaded and checked; no screen draws it). A file it refuses ends the
// program through its error path, which the target takes as an answer. The loaded blocks sit in the
// arena, where the sanitized build fences each one; the work block has fences of its own.
#include "frontend/front_end.h"
#include "frontend/load_tables.h"
#include "frontend/widgets.h"
#include "fuzz/fenced_arena.h"
#include "host/host.h"
#include "library/files.h"
#include "library/pointer.h"
#include "library/screen.h"
#include "library/sprite.h"
#include "tests/support/temp_files.h"
#include "tools/forge/display_data.h"
#include "tools/forge/maps.h"
#include "tools/forge/sprites_data.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The entries of front_end_files an input may replace, and what the others
// hold. The logo sheet is not drawn here: forty blank logos.
constexpr size_t kSpriteData = 0, kSpriteTable = 1, kFontData = 2, kFontTable = 3, kLogos = 4,
                 kTileKinds = 5, kPalette = 7;
constexpr std::array<size_t, 5> kFuzzed = {kPalette, kSpriteTable, kSpriteData, kFontTable,
                                           kFontData};
constexpr size_t kLogoSheet             = 40 * 32 * 32;

struct Ended {};
[[noreturn]] void end_program(int) {
    throw Ended{};
}

std::vector<uint8_t> forged(size_t entry) {
    static const SpriteFile sprites = forge_front_sprites();
    static const SpriteFile font    = forge_caption_font();
    switch (entry) {
    case kSpriteData: return sprites.data;
    case kSpriteTable: return sprites.table;
    case kFontData: return font.data;
    case kFontTable: return font.table;
    case kLogos: return std::vector<uint8_t>(kLogoSheet, 0);
    case kTileKinds: {
        const auto kinds = forge_tile_kinds();
        return {kinds.begin(), kinds.end()};
    }
    default: return forge_menu_palette();
    }
}

void write_entry(size_t entry, const std::vector<uint8_t>& bytes) {
    write_file(std::filesystem::path(front_end_files[entry].FName), bytes.data(), bytes.size());
}

// A working directory with the forged files and a headless machine, once; the
// work block between fences for the life of the process.
void power_on() {
    static TempDir dir("fuzz_front");
    static const bool ready = [] {
        if (dir.path().empty()) std::abort();
        std::filesystem::create_directories(dir.path() / "data");
        std::filesystem::current_path(dir.path());
        host_reset();
        for (size_t e = 0; front_end_files[e].Start != nullptr; ++e)
            if (front_end_files[e].FName[0] != '*') write_entry(e, forged(e));
        static fuzz::FencedBlock work{kWorkBlockSize};
        WScreen = work.zeroed(kWorkBlockSize);
        SetProgramEnd(end_program);
        return true;
    }();
    (void)ready;
}

// As the screens use them: the palette set, pictures and glyphs looked up by
// number in the table (whole entries only).
void use_what_was_loaded() {
    if (menu_palette != nullptr) SetPalette(menu_palette);
    const SpriteTable sprites = front_sprite_table();
    for (SLONG n = 0; const Sprite* s = sprites.at(n); ++n) {
        DrawASpriteMCGA(0, 0, s);
        DrawASpriteMCGA(600, 380, s);
    }
    std::string glyphs;
    for (int c = kFirstGlyph; c <= kLastGlyph; ++c)
        glyphs += char(c);
    for (UWORD font = 0; font < 8; ++font)
        print_text(glyphs.c_str(), 0, 20 * font, 12, font, sprites, 1, 0, 0, kToWorkScreen);
}

} // namespace

std::vector<std::vector<uint8_t>> kalv_fuzz_seeds() {
    std::vector<std::vector<uint8_t>> seeds;
    for (size_t i = 0; i < kFuzzed.size(); ++i) {
        std::vector<uint8_t> whole = forged(kFuzzed[i]);
        whole.insert(whole.begin(), uint8_t(i));
        seeds.push_back(whole);
        seeds.push_back({uint8_t(i)});           // empty
        seeds.push_back({uint8_t(i), whole[1]}); // one byte
        whole.resize(whole.size() / 2);
        seeds.push_back(whole); // cut in half
    }
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    power_on();
    const size_t entry = kFuzzed[data[0] % kFuzzed.size()];
    write_entry(entry, std::vector<uint8_t>(data + 1, data + size));
    try {
        load_front_end();
        use_what_was_loaded();
    } catch (const Ended&) {
        // The loader refused a file and said so: the answer this input gets.
    }
    free_front_end_files();
    CurrentPointer = nullptr;
    write_entry(entry, forged(entry));
    return 0;
}
