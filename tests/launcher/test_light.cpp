// Light tables, the boxes drawn through them, and the palette fades.
#include "tests/launcher/launcher_fixture.h"

namespace {

using namespace launcher;

// --- make_fade_table ------------------------------------------------------------

TEST(FadeTable, DimsWithFlooredDivisionAndTakesTheNearestLowestIndex) {
    // A palette with a few chosen colours; the rest a colour far from all.
    std::vector<UBYTE> pal(768, 63);
    auto set = [&](int c, int r, int g, int b) {
        pal[3 * c] = r, pal[3 * c + 1] = g, pal[3 * c + 2] = b;
    };
    set(0, 1, 0, 0); // r 1 dimmed by 148: 1 + floor(-148 / 256) = 0 (truncation keeps 1)
    set(1, 0, 0, 0); // black
    set(2, 1, 0, 0); // the same as 0: ties go to the lower index
    set(3, 0, 0, 1); // blue 1: distance 1 from black, where r 1 is 2
    set(4, 20, 10, 30);
    set(5, 0, 0, 0); // a second black
    UBYTE table[256];
    make_fade_table(pal.data(), table, 0, 0, 0, 148, 148, 148);
    EXPECT_EQ(table[0], 1); // floored to (0, 0, 0): black, not colour 0 itself
    EXPECT_EQ(table[2], 1);
    EXPECT_EQ(table[1], 1);
    EXPECT_EQ(table[5], 1); // the first black of the two
    // (20, 10, 30) dimmed: 20 - 12 = 8, 10 - 6 = 4, 30 - 18 = 12. Blue counts
    // half: colour 0 (1, 0, 0) is at 2*49 + 2*16 + 144 = 274, colour 3 (0, 0, 1)
    // at 2*64 + 2*16 + 121 = 281 (with equal weights colour 3 would win).
    EXPECT_EQ(table[4], 0);
}

TEST(FadeTable, TablesZeroAndThirtyOneOnAPaletteWithTwoBlacks) {
    const std::vector<uint8_t> picture = fixture_picture();
    const UBYTE* pal                   = picture.data() + kPicturePixels;
    UBYTE t0[256], t31[256];
    make_fade_table(pal, t0, 0, 0, 0, 256, 256, 256);
    make_fade_table(pal, t31, 0, 0, 0, 256 - 9 * 31, 256 - 9 * 31, 256 - 9 * 31);
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(t0[c], 0) << c; // every colour to the first black
    EXPECT_EQ(t31[0], 0);
    EXPECT_EQ(t31[200], 0); // the second black brightens to the first
    // Brightening by 23/256 moves a mid colour, by the floored rule.
    const int r = pal[3 * 40], g = pal[3 * 40 + 1], b = pal[3 * 40 + 2];
    const int r2 = r + (r * 23) / 256, g2 = g + (g * 23) / 256, b2 = b + (b * 23) / 256;
    int best = 0, best_d = 1 << 30;
    for (int c = 0; c < 256; ++c) {
        const int dr = pal[3 * c] - r2, dg = pal[3 * c + 1] - g2, db = pal[3 * c + 2] - b2;
        if (2 * dr * dr + 2 * dg * dg + db * db < best_d) {
            best   = c;
            best_d = 2 * dr * dr + 2 * dg * dg + db * db;
        }
    }
    EXPECT_EQ(t31[40], best);
}

// --- setup_light and DATA/LIGHT.DAT ----------------------------------------------------

class LightFile : public LauncherTest {};

TEST_F(LightFile, BuiltSavedThenLoaded) {
    write_pictures({"select.dat"});
    testing::internal::CaptureStdout();
    setup_light();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Generating light tables.\nSaving light tables.\n");
    const std::vector<uint8_t> saved = read_file_bytes(temp.path() / "data" / "LIGHT.DAT");
    ASSERT_EQ(saved.size(), kLightBytes);
    EXPECT_EQ(0, std::memcmp(saved.data(), fade_tables, kLightBytes));
    // Table t is make_fade_table at 256 - 9t.
    const std::vector<uint8_t> picture = fixture_picture();
    UBYTE t12[256];
    make_fade_table(picture.data() + kPicturePixels, t12, 0, 0, 0, 148, 148, 148);
    EXPECT_EQ(0, std::memcmp(t12, saved.data() + kDarker, 256));

    // The next start reads the file.
    std::memset(fade_tables, 0, kLightBytes);
    testing::internal::CaptureStdout();
    setup_light();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Loading light tables.\n");
    EXPECT_EQ(0, std::memcmp(saved.data(), fade_tables, kLightBytes));
}

// A file cut short is not trusted: the tables are built again and saved
// whole over it; a file of the full length is read as it stands.
TEST_F(LightFile, AShortFileIsBuiltAgainAndReplaced) {
    write_pictures({"select.dat"});
    std::vector<uint8_t> built;
    {
        testing::internal::CaptureStdout();
        setup_light();
        testing::internal::GetCapturedStdout();
        built = read_file_bytes(temp.path() / "data" / "LIGHT.DAT");
        ASSERT_EQ(built.size(), kLightBytes);
    }
    for (const size_t size : {size_t(0), size_t(100), size_t(kLightBytes - 1)}) {
        SCOPED_TRACE(size);
        write_file(temp.path() / "data" / "LIGHT.DAT", std::vector<uint8_t>(size, 7));
        std::memset(fade_tables, 9, kLightBytes);
        testing::internal::CaptureStdout();
        setup_light();
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Loading light tables.\nDATA/LIGHT.DAT is cut short: " + std::to_string(size) +
                      " of 8192 bytes.\nGenerating light tables.\nSaving light tables.\n");
        EXPECT_EQ(0, std::memcmp(built.data(), fade_tables, kLightBytes));
        EXPECT_EQ(read_file_bytes(temp.path() / "data" / "LIGHT.DAT"), built);
    }
}

TEST_F(LightFile, TablesOfAMissingOrDamagedPictureAreUsedNotSaved) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes; // empty: no file
    };
    std::vector<uint8_t> short_picture = fixture_picture();
    short_picture.resize(64000);
    std::vector<uint8_t> bad_pack = {'R', 'N', 'C', 1, 0, 0, 0xFD, 0x00, 0, 0, 0, 40};
    bad_pack.resize(60, 0x55);
    const Case cases[] = {{"missing", {}}, {"short", short_picture}, {"damaged", bad_pack}};
    for (const Case& c : cases) {
        std::filesystem::remove(temp.path() / "data" / "select.dat");
        if (!c.bytes.empty()) write_file(temp.path() / "data" / "select.dat", c.bytes);
        std::memset(fade_tables, 9, kLightBytes);
        testing::internal::CaptureStdout();
        setup_light();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("data/SELECT.DAT"), std::string::npos) << c.name << out;
        EXPECT_NE(out.find("Generating light tables.\n"), std::string::npos) << c.name;
        EXPECT_EQ(out.find("Saving"), std::string::npos) << c.name;
        EXPECT_FALSE(std::filesystem::exists(temp.path() / "data" / "LIGHT.DAT")) << c.name;
        EXPECT_EQ(fade_tables[kDarker + 77], 0) << c.name; // a zero palette's tables
    }
}

TEST_F(LightFile, ACutWriteLeavesNoFile) {
    write_pictures({"select.dat"});
    {
        // The file system takes only the first 4,000 bytes.
        const FileSizeLimit limit(4000);
        testing::internal::CaptureStdout();
        setup_light();
        testing::internal::GetCapturedStdout();
    }
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "data" / "LIGHT.DAT"));
    // The tables built are used all the same.
    const std::vector<uint8_t> picture = fixture_picture();
    UBYTE t12[256];
    make_fade_table(picture.data() + kPicturePixels, t12, 0, 0, 0, 148, 148, 148);
    EXPECT_EQ(0, std::memcmp(t12, fade_tables + kDarker, 256));
}

// --- hilight_box ------------------------------------------------------------------

TEST_F(LightFile, ABoxIsRedrawnThroughItsTableCornersIncluded) {
    for (int c = 0; c < 256; ++c) {
        fade_tables[kDarker + c]   = static_cast<UBYTE>(c ^ 0x55);
        fade_tables[kBrighter + c] = static_cast<UBYTE>(c ^ 0xAA);
    }
    const std::vector<uint8_t> picture = fixture_picture();
    std::memcpy(bscreen, picture.data(), kPictureBytes);
    std::memset(WScreen, 0xEE, kPicturePixels);
    hilight_box(10, 20, 30, 25, kDarker);
    auto at = [](int x, int y) { return y * 320 + x; };
    EXPECT_EQ(WScreen[at(10, 20)], bscreen[at(10, 20)] ^ 0x55);
    EXPECT_EQ(WScreen[at(30, 25)], bscreen[at(30, 25)] ^ 0x55);
    EXPECT_EQ(WScreen[at(9, 20)], 0xEE);
    EXPECT_EQ(WScreen[at(31, 25)], 0xEE);
    EXPECT_EQ(WScreen[at(10, 26)], 0xEE);
    hilight_box(kLanguageBoxes[3], kBrighter);
    EXPECT_EQ(WScreen[at(238, 153)], bscreen[at(238, 153)] ^ 0xAA);
    EXPECT_EQ(WScreen[at(239, 153)], 0xEE);
}

// --- Fades ------------------------------------------------------------------------

TEST_F(LightFile, FadesTake33RetracesAndEndOnTheirTarget) {
    const std::vector<uint8_t> picture = fixture_picture();
    std::memcpy(bscreen, picture.data(), kPictureBytes);
    const uint64_t frame = kPitHz / 70;
    uint64_t before      = host_clock();
    fade_in();
    const uint64_t fade_in_clocks = host_clock() - before;
    EXPECT_GE(fade_in_clocks, 32 * frame);
    EXPECT_LE(fade_in_clocks, 34 * frame);
    for (int c = 0; c < 256; ++c)
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(vga_dac(c, k), bpalette[3 * c + k]) << c;
    before = host_clock();
    fade_out();
    EXPECT_GE(host_clock() - before, 32 * frame);
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(vga_dac(c, 0) | vga_dac(c, 1) | vga_dac(c, 2), 0);
}

// A device that watches DAC colour 1's red as the clock passes.
std::vector<int> g_dac_seen;
void watch_dac(uint64_t) {
    const int v = vga_dac(1, 0);
    if (g_dac_seen.empty() || g_dac_seen.back() != v) g_dac_seen.push_back(v);
}
uint64_t watch_next(uint64_t now) {
    return now + 500;
}

TEST_F(LightFile, FadeStepsGoFromOnePaletteToTheOtherTruncatingTowardZero) {
    struct Case {
        UBYTE from, to;
    };
    for (const Case c : {Case{63, 0}, Case{0, 45}, Case{10, 11}}) {
        UBYTE from[768], to[768];
        std::memset(from, c.from, sizeof from);
        std::memset(to, c.to, sizeof to);
        SetPaletteMCGA(from);
        g_dac_seen.clear();
        host_add_device("dac-watch", watch_dac, watch_next);
        fade_palette(from, to);
        host_advance(1000);
        host_remove_device("dac-watch");
        // One value a step, each (to - from) * s / 64 from `from`, s = 0, 2 .. 64.
        std::vector<int> expected;
        for (int s = 0; s <= 64; s += 2) {
            const int v = c.from + (c.to - c.from) * s / 64;
            if (expected.empty() || expected.back() != v) expected.push_back(v);
        }
        EXPECT_EQ(g_dac_seen, expected) << int(c.from) << " -> " << int(c.to);
    }
}

} // namespace
