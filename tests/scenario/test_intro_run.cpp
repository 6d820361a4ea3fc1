// The intro as a player runs it: the real program headless in a copy of the
// forged install directory, with an input script and the audio to a file. Its
// caption band, shot mid-caption, holds exactly the caption's letters as the
// forged font draws them (ink against colour 0), and nothing between
// captions; it is heard unless /s; /c1 gives French, the Spanish build
// Spanish whatever /c says; a key ends it; two runs are the same. Started by
// `main`, it runs first and hands the machine on to `main`.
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

// The root mean square of a 16-bit WAV file's samples between two moments
// (72 Hz ticks; the whole file by default), 0 for none.
double wav_level(const fs::path& path, int from_tick = 0, int to_tick = 1 << 30) {
    const Bytes wav = read_bytes(path);
    if (wav.size() <= 44) return 0;
    const size_t frame_bytes = size_t(wav[22]) * 2; // channels x 16 bits
    const auto at            = [&](int tick) {
        return 44 + size_t(double(tick) * le32(wav, 24) / 72.0) * frame_bytes;
    };
    double sum = 0;
    size_t n   = 0;
    for (size_t i = at(from_tick); i + 1 < std::min(wav.size(), at(to_tick)); i += 2, n++) {
        const double s = int16_t(wav[i] | wav[i + 1] << 8);
        sum += s * s;
    }
    return n ? std::sqrt(sum / double(n)) : 0;
}

// The length of a WAV file's sound in 72 Hz ticks.
int wav_ticks(const fs::path& path) {
    const Bytes wav = read_bytes(path);
    if (wav.size() <= 44) return 0;
    return int(double(wav.size() - 44) / (size_t(wav[22]) * 2) / le32(wav, 24) * 72.0);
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
        std::vector<int> ticks;
        for (const Moment& m : kMoments)
            ticks.push_back(m.tick);
        return run_with_shots(program, args, tag, ticks, std::move(extra));
    }
    ProgramRun run_with_shots(const std::string& program, const std::vector<std::string>& args,
                              const std::string& tag, const std::vector<int>& shot_ticks,
                              std::vector<std::pair<int, std::string>> extra) {
        for (int tick : shot_ticks)
            extra.push_back({tick, "shot " + shot(tag, tick).string()});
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

    // Each shot's band against the caption of its moment in `column`, for the
    // moments before `until`.
    void expect_captions(const std::string& tag, int column, int until = 1 << 30) const {
        for (const Moment& m : kMoments) {
            if (m.tick >= until) continue;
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

// The intro as `main` runs it: first, on the same machine, so that script
// times, shots, keys and the WAV file go on from the intro into `main`.

constexpr int kHandOver = 2400; // Space, mid-intro
constexpr int kMainShot = 3000; // main's own picture by then
constexpr int kMainEnd  = 3100;

TEST_F(IntroRun, MainPlaysTheIntroFirstAndASpaceHandsTheMachineToMain) {
    const std::vector<int> shots                          = {158, 2093, 2311, 3661, kMainShot};
    const std::vector<std::pair<int, std::string>> events = {
        {kHandOver, "key 39 down"}, {kHandOver + 4, "key 39 up"}, {kMainEnd, "exit"}};
    const ProgramRun first = run_with_shots("main", {}, "main1", shots, events);
    EXPECT_EQ(first.exit_code, 0) << first.out;
    EXPECT_EQ(first.out, "");
    expect_captions("main1", 0, kHandOver);
    EXPECT_FALSE(fs::exists(shot("main1", 3661))) << "the script's exit ends the whole chain";

    // After the intro the picture is main's: its title, as main shows it when
    // started without an intro (the title stands still once faded in).
    const fs::path intro = world.install() / "intro";
    fs::rename(intro, world.root() / "intro.aside");
    const ProgramRun alone = run_with_shots("main", {}, "alone", {kMainShot - kHandOver},
                                            {{kMainEnd - kHandOver, "exit"}});
    fs::rename(world.root() / "intro.aside", intro);
    EXPECT_EQ(alone.exit_code, 0) << alone.out;
    PngRgb own, after;
    ASSERT_TRUE(own.read(shot("alone", kMainShot - kHandOver).string()));
    ASSERT_TRUE(after.read(shot("main1", kMainShot).string()));
    EXPECT_EQ(after.rgb, own.rgb);

    // One WAV file for the whole chain: the intro heard, main's part after it.
    EXPECT_GT(wav_level(wav("main1"), 0, kHandOver), 100.0);
    EXPECT_GE(wav_ticks(wav("main1")), kMainEnd - 2);

    // The same run again: the same pictures and sound.
    const ProgramRun again = run_with_shots("main", {}, "main2", shots, events);
    EXPECT_EQ(again.exit_code, 0) << again.out;
    for (int tick : shots) {
        SCOPED_TRACE(tick);
        EXPECT_EQ(read_bytes(shot("main1", tick)), read_bytes(shot("main2", tick)));
    }
    EXPECT_EQ(read_bytes(wav("main1")), read_bytes(wav("main2")));
}

// The key that ends the intro is let go while the intro still runs, or only
// after main has taken the keyboard: either way main's title plays to its
// end (its name in full), as when the key is let go at once.
TEST_F(IntroRun, TheKeyThatEndsTheIntroDoesNotEndTheTitle) {
    const std::string tags[] = {"soon", "later", "late"};
    const int releases[]     = {kHandOver + 4, kHandOver + 20, kHandOver + 60};
    for (int i = 0; i < 3; ++i) {
        const ProgramRun run = run_with_shots(
            "main", {}, tags[i], {kMainShot},
            {{kHandOver, "key 39 down"}, {releases[i], "key 39 up"}, {kMainEnd, "exit"}});
        EXPECT_EQ(run.exit_code, 0) << run.out;
    }
    for (int i = 1; i < 3; ++i) {
        SCOPED_TRACE(releases[i]);
        EXPECT_EQ(read_bytes(shot(tags[i], kMainShot)), read_bytes(shot(tags[0], kMainShot)));
    }
}

// The options reach the intro; `exit` inside the intro switches the machine
// off, so main never goes on.
TEST_F(IntroRun, MainsOptionsReachTheIntroAndAnExitInsideItEndsTheChain) {
    const ProgramRun r =
        run_with_shots("main", {"/c1", "/s"}, "quiet", {158, 2093, 2311}, {{2200, "exit"}});
    EXPECT_EQ(r.exit_code, 0) << r.out;
    expect_captions("quiet", 1, 2200);
    EXPECT_FALSE(fs::exists(shot("quiet", 2311)));
    EXPECT_EQ(wav_level(wav("quiet")), 0.0);
}

// The Spanish build of main starts the Spanish intro, whatever /c says.
TEST_F(IntroRun, MorlaStartsTheSpanishIntro) {
    for (const char* option : {"/c0", "/c1"}) {
        SCOPED_TRACE(option);
        const std::string tag = std::string("morla") + (option + 1);
        const ProgramRun r    = run_with_shots("morla", {option}, tag, {158}, {{300, "exit"}});
        EXPECT_EQ(r.exit_code, 0) << r.out;
        PngRgb png;
        ASSERT_TRUE(png.read(shot(tag, 158).string()));
        EXPECT_EQ(shot_band(png),
                  caption_ink("NOMBRE CIUDAD : NUEVA HESSE EUROPA", font_data, font_table));
    }
}

} // namespace
