// Captions: every text of the table drawn into the band matches a rendering
// made here from the forged font's own bytes; the hyphen and the apostrophe
// sit at mid-height and cap height; T cues clear, choose the language and
// ignore numbers outside the table; a glyph that points outside its data
// draws nothing.
#include "intro_fixture.h"

#include <string>

namespace {

using namespace intro_test;

constexpr int kBandTop = 180, kBandRows = 10, kWidth = 320;

ULONG le32(const Bytes& b, size_t at) {
    return ULONG(b[at] | b[at + 1] << 8 | b[at + 2] << 16) | ULONG(b[at + 3]) << 24;
}

// The band as a caption must look, built from the font files: glyph c - 32,
// drawn bottom-aligned on pixel row 190 (the hyphen 2 rows and the apostrophe
// 4 rows higher), advancing by its width; a space advances 4 pixels more.
Bytes expected_band(const std::string& text, const Bytes& data, const Bytes& table) {
    Bytes band(kBandRows * kWidth, 0);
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
                    const int y = 190 - h - lift + row - kBandTop;
                    if (y >= 0 && y < kBandRows && x + col < kWidth)
                        band[size_t(y * kWidth + x + col)] = data.at(p + size_t(i));
                }
                p += size_t(n);
            }
        }
        x += w;
    }
    return band;
}

class IntroCaptions : public IntroTest {
  protected:
    Bytes band() const {
        return Bytes(WScreen + kBandTop * kWidth, WScreen + (kBandTop + kBandRows) * kWidth);
    }
    void use_font(const Bytes& data, const Bytes& table) {
        write("data/mfnt-0.dat", data);
        write("data/mfnt-0.tab", table);
        intro::FreeAllData(intro::intro_files);
        intro::LoadAllData(intro::intro_files);
        intro::prepare_caption_font();
    }
    // The columns of the band that hold ink in `row` (0..9).
    std::string ink_rows_of(int x0, int x1) const {
        std::string rows;
        const Bytes b = band();
        for (int y = 0; y < kBandRows; y++) {
            bool ink = false;
            for (int x = x0; x < x1; x++)
                ink |= b[size_t(y * kWidth + x)] != 0;
            rows += ink ? '#' : '.';
        }
        return rows;
    }
};

TEST_F(IntroCaptions, EveryCaptionMatchesTheFontsOwnBytes) {
    const SpriteFile& font = caption_font();
    for (int number = 1; number < intro::kCaptions; number++)
        for (int language = 0; language < 3; language++) {
            const std::string text = intro::intro_captions[number][language];
            SCOPED_TRACE(text);
            ASSERT_FALSE(text.empty());
            std::memset(WScreen, 0x11, kMcgaSize);
            intro::draw_caption(text.c_str());
            EXPECT_EQ(band(), expected_band(text, font.data, font.table));
            EXPECT_EQ(WScreen[(kBandTop - 1) * kWidth], 0x11); // above the band: untouched
        }
}

TEST_F(IntroCaptions, TheHyphenAndTheApostropheSitAtMidHeightAndCapHeight) {
    intro::draw_caption("H-'");
    // Cells are 6 pixels wide: the letter, then the two marks.
    EXPECT_EQ(ink_rows_of(0, 6), "...#######");
    EXPECT_EQ(ink_rows_of(6, 12), "......#...");
    EXPECT_EQ(ink_rows_of(12, 18), "...##.....");
}

TEST_F(IntroCaptions, CaptionCuesClearChooseTheLanguageAndSkipOtherNumbers) {
    const SpriteFile& font = caption_font();
    struct Case {
        SLONG number;
        SWORD language;
        std::string shown; // "" for a clear band, "keep" for the band unchanged
    };
    const Case cases[] = {
        {1, 0, intro::intro_captions[1][0]},
        {13, 1, intro::intro_captions[13][1]},
        {19, 2, intro::intro_captions[19][2]},
        {0, 0, ""},
        {20, 0, "keep"},
        {-1, 0, "keep"},
        {400, 2, "keep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        intro::draw_caption("KEEP");
        const Bytes before              = band();
        intro::language                 = c.language;
        intro::FlicFrame                = 7;
        const intro::ScriptCue script[] = {{7, 't', c.number}, {-1, 0, 0}};
        intro::cue_position             = 0;
        intro::RunFlicCues(script);
        if (c.shown == "keep")
            EXPECT_EQ(band(), before);
        else
            EXPECT_EQ(band(), expected_band(c.shown, font.data, font.table));
    }
}

// An entry pointing outside the font data is emptied when the font is
// prepared and draws nothing; the glyphs around it still draw. (A table cut
// short is refused as it is loaded: IntroProgram.)
TEST_F(IntroCaptions, ADamagedGlyphDrawsNothingAndTheOthersStillDraw) {
    const SpriteFile& font = caption_font();
    Bytes damaged          = font.table;
    const size_t b         = size_t('B' - 32) * 6;
    damaged[b + 3]         = 0x7F; // data offset far past the end
    use_font(font.data, damaged);
    intro::draw_caption("B");
    EXPECT_EQ(band(), Bytes(kBandRows * kWidth, 0));
    intro::draw_caption("AB");
    EXPECT_EQ(band(), expected_band("A", font.data, font.table));
}

TEST_F(IntroCaptions, ClearingTouchesTheBandRowsOnly) {
    std::memset(WScreen, 5, kMcgaSize);
    intro::clear_caption();
    for (int y = 0; y < 200; y++)
        EXPECT_EQ(WScreen[y * kWidth + 160], y >= 180 && y < 190 ? 0 : 5) << "row " << y;
}

} // namespace
