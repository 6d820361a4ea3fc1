// The intro as a player runs it: the real program headless in a copy of the
// forged install directory, with an input script and the audio to a file. Its
// caption band, shot mid-caption, holds exactly the caption's letters as the
// forged font draws them (ink against colour 0), and nothing between
// captions; it is heard unless /s; /c1 gives French, the Spanish build
// Spanish whatever /c says; a key ends it; two runs are the same.
#include "intro/intro.h"
#include "tests/support/png_read.h"
#include "tests/support/world_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

uint32_t le32(const Bytes& b, size_t at) {
    return uint32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16) | uint32_t(b[at + 3]) << 24;
}

// Where the caption's ink lies in the band (10 rows x 320 pixels), drawn from
// the font files' own bytes: glyph c - 32 bottom-aligned on pixel row 190
// (the hyphen 2 and the apostrophe 4 rows higher), a space 4 pixels wider.
std::vector<bool> caption_ink(const std::string& text, const Bytes& data, const Bytes& table) {
    std::vector<bool> ink(10 * 320, false);
    int x = 0;
    for (unsigned char c : text) {
        const size_t entry = size_t(c - 32) * 6;
        if (c < 32 || entry + 6 > table.size()) continue;
        const int w = table[entry + 4], h = table[entry + 5];
        if (c == ' ') {
            x += 4 + w;
            continue;
        }
        const int lift = c == '-' ? 2 : c == '\'' ? 4 : 0;
        size_t p       = le32(table, entry);
        for (int row = 0; row < h; row++) {
            int col = 0;
            for (signed char n; (n = static_cast<signed char>(data.at(p++))) != 0;) {
                if (n < 0) {
                    col -= n;
                    continue;
                }
                for (int i = 0; i < n; i++, col++) {
                    const int y = 190 - h - lift + row - 180;
                    if (y >= 0 && y < 10 && x + col < 320 && data.at(p + size_t(i)) != 0)
                        ink[size_t(y * 320 + x + col)] = true;
                }
                p += size_t(n);
            }
        }
        x += w;
    }
    return ink;
}

// The band of a shot as ink (any colour but black) or not.
std::vector<bool> shot_band(const PngRgb& shot) {
    std::vector<bool> ink(10 * 320, false);
    const int sx = shot.w / 320, sy = shot.h / 200;
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 320; x++)
            ink[size_t(y * 320 + x)] = shot.at(x * sx, (180 + y) * sy) != 0;
    return ink;
}

// The root mean square of a 16-bit WAV file's samples (0 for none).
double wav_level(const fs::path& path) {
    const Bytes wav = read_bytes(path);
    if (wav.size() <= 44) return 0;
    double sum = 0;
    size_t n   = 0;
    for (size_t i = 44; i + 1 < wav.size(); i += 2, n++) {
        const double s = int16_t(wav[i] | wav[i + 1] << 8);
        sum += s * s;
    }
    return std::sqrt(sum / double(n));
}

// Mid-caption moments of the script (72 Hz ticks) and the caption then up;
// 0 for a moment between captions.
struct Moment {
    int tick;
    int caption;
};
const Moment kMoments[] = {{158, 1}, {2093, 0}, {2311, 10}, {3661, 13}, {4842, 0}, {6410, 19}};

class IntroRun : public ::testing::Test {
  protected:
    WorldCopy world{"intro", true};

    void SetUp() override {
        const std::string why = world.make();
        ASSERT_TRUE(why.empty()) << why;
        font_data  = read_bytes(world.install() / "data/mfnt-0.dat");
        font_table = read_bytes(world.install() / "data/mfnt-0.tab");
    }

    // Runs `program` with shots at the moments and the `extra` events (tick,
    // line), all in time order.
    ProgramRun run(const std::string& program, const std::vector<std::string>& args,
                   const std::string& tag, std::vector<std::pair<int, std::string>> extra = {}) {
        for (const Moment& m : kMoments)
            extra.push_back({m.tick, "shot " + shot(tag, m.tick).string()});
        std::stable_sort(extra.begin(), extra.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::string script;
        for (const auto& [tick, line] : extra)
            script += std::to_string(tick) + " " + line + "\n";
        return run_world_program(world, program, args, script, "wav:" + wav(tag).string());
    }
    fs::path shot(const std::string& tag, int tick) const {
        return world.root() / (tag + "-" + std::to_string(tick) + ".png");
    }
    fs::path wav(const std::string& tag) const { return world.root() / (tag + ".wav"); }

    // Each shot's band against the caption of its moment in `column`.
    void expect_captions(const std::string& tag, int column) const {
        for (const Moment& m : kMoments) {
            SCOPED_TRACE(m.tick);
            PngRgb png;
            ASSERT_TRUE(png.read(shot(tag, m.tick).string()));
            const std::string text = m.caption ? captions[m.caption][column] : "";
            EXPECT_EQ(shot_band(png), caption_ink(text, font_data, font_table)) << text;
        }
    }

    Bytes font_data, font_table;
    // The texts as the game holds them (the English build's table).
    const char* const (*captions)[3] = intro::intro_captions;
};

TEST_F(IntroRun, CaptionsShowInTheBandAndTheIntroIsHeard) {
    const ProgramRun r = run("intro", {}, "en");
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(r.out, "");
    expect_captions("en", 0);
    EXPECT_GT(wav_level(wav("en")), 100.0);
}

TEST_F(IntroRun, OptionsChooseTheLanguageAndSilence) {
    const ProgramRun french = run("intro", {"/c1", "/s"}, "fr");
    EXPECT_EQ(french.exit_code, 0) << french.out;
    expect_captions("fr", 1);
    EXPECT_EQ(wav_level(wav("fr")), 0.0);
}

// The Spanish build holds Spanish alone and shows it whatever /c says.
TEST_F(IntroRun, TheSpanishBuildShowsSpanishWhateverTheLanguageOption) {
    for (const char* option : {"/c0", "/c1"}) {
        SCOPED_TRACE(option);
        const std::string tag = std::string("es") + (option + 1);
        const ProgramRun r    = run("vestel", {option}, tag);
        EXPECT_EQ(r.exit_code, 0) << r.out;
        PngRgb png;
        ASSERT_TRUE(png.read(shot(tag, 158).string()));
        EXPECT_EQ(shot_band(png),
                  caption_ink("NOMBRE CIUDAD : NUEVA HESSE EUROPA", font_data, font_table));
    }
}

TEST_F(IntroRun, AKeyEndsTheIntroAfterItsFrameAndTwoRunsAreTheSame) {
    const std::vector<std::pair<int, std::string>> key = {{2400, "key 39 down"},
                                                          {2404, "key 39 up"}};
    const ProgramRun first                             = run("intro", {}, "one", key);
    const ProgramRun again                             = run("intro", {}, "two", key);
    EXPECT_EQ(first.exit_code, 0);
    for (const Moment& m : kMoments) {
        SCOPED_TRACE(m.tick);
        EXPECT_EQ(fs::exists(shot("one", m.tick)), m.tick < 2400);
        if (m.tick < 2400) {
            EXPECT_EQ(read_bytes(shot("one", m.tick)), read_bytes(shot("two", m.tick)));
        }
    }
    EXPECT_EQ(read_bytes(wav("one")), read_bytes(wav("two")));
    EXPECT_GT(read_bytes(wav("one")).size(), 44u);
}

} // namespace
