// The fixed font: glyphs copied whole and opaque, byte-aligned, line breaks of
// eight rows, the character count, and the forged font's letters.
#include "test_screen_support.h"

#include "tools/forge/display_data.h"
#include "tools/forge/glyphs.h"

#include <algorithm>

namespace {

class FixedText : public ScreenTest {
  protected:
    Bytes font    = forge_fixed_font();
    UBYTE* loaded = nullptr;
    void SetUp() override {
        ScreenTest::SetUp();
        loaded = static_cast<UBYTE*>(arena_alloc(font.size()));
        std::memcpy(loaded, font.data(), font.size());
        ReqFont     = loaded;
        ReqFont_end = loaded + font.size();
    }
    void TearDown() override {
        arena_free(loaded);
        ScreenTest::TearDown();
    }
};

constexpr int kInk[kFixedFontVariants] = {kWhite, kYellow, kRed, kGreen};

// A letter of the forge's font in its 8 x 12 cell, ink on black.
void ref_letter(Canvas& c, int x, int y, int ch, int ink) {
    auto rows = glyph_rows(ch);
    for (int r = 0; r < 12; ++r)
        for (int i = 0; i < 8; ++i) {
            bool on =
                r >= 1 && r <= 9 && i >= 1 && i <= 5 && (rows[size_t(r - 1)] & (0x10 >> (i - 1)));
            c.at(x + i, y + r) = on ? ink : kBlack;
        }
}

TEST_F(FixedText, LinesOfTextMatchTheLettersInEveryVariant) {
    Canvas want = pattern(640, 400, 16);
    encode_planes(want, WScreen);
    const char* text = "AGENT KILLED 1997\rPRESS SPACE!\rE\x90 \xA5\xA8";
    for (int v = 0; v < kFixedFontVariants; ++v) {
        int x0 = 16 + 160 * v, y0 = 40 + 60 * v;
        DrawFixedText(text, UWORD(x0 + 5), UWORD(y0), UWORD(v), 0); // x 5 draws as 0
        int x = x0, y = y0;
        for (const char* s = text; *s; ++s) {
            if (*s == '\r') {
                y += 8, x = x0;
                continue;
            }
            ref_letter(want, x, y, UBYTE(*s), kInk[v]);
            x += 8;
        }
    }
    EXPECT_TRUE(same_picture(work(), want));
}

TEST_F(FixedText, CountLimitsTheCharactersAndCountsLineBreaks) {
    struct Case {
        const char* text;
        UWORD count;
        int cells_row0, cells_row8;
    };
    const Case cases[] = {
        {"ABCDEFGHIJKLMNOPQRST", 16, 16, 0},
        {"AB\rCD", 3, 2, 0},
        {"AB\rCD", 4, 2, 1},
        {"AB\rCD", 0, 2, 2}, // 0 allows 65,536
    };
    for (const Case& k : cases) {
        std::memset(WScreen, 0xFF, kWorkScreenSize);
        DrawFixedText(k.text, 0, 0, 0, k.count);
        // A drawn cell has a black background pixel in its first column.
        Canvas c   = work();
        auto cells = [&](int row) {
            int n = 0;
            while (n < 80 && c.at(8 * n, row) == kBlack)
                ++n;
            return n;
        };
        EXPECT_EQ(cells(0), k.cells_row0) << k.text << " " << k.count;
        EXPECT_EQ(cells(8 + 11), k.cells_row8) << k.text << " " << k.count;
    }
}

TEST_F(FixedText, WhatLiesOutsideTheFontOrTheModeIsNotDrawn) {
    DrawFixedText("A", 0, 0, kFixedFontVariants, 1); // a variant past the loaded file
    DrawFixedText("\x01\xC8Z", 0, 20, 0, 0);         // codes outside 32..191 leave a gap
    for (UBYTE mode : {kScreenMcga, kScreenLowres}) {
        ScreenMode = mode;
        DrawFixedText("HELLO", 0, 40, 0, 0);
    }
    ScreenMode = kScreenHires;
    Canvas want(640, 400);
    ref_letter(want, 16, 20, 'Z', kWhite);
    EXPECT_TRUE(same_picture(work(), want));
}

TEST_F(FixedText, TextIsNotClippedButStaysInTheWorkBlock) {
    std::memset(WScreen, 0xEE, kWorkBlockSize);
    DrawFixedText("A", 0, 65535, 0, 0); // far below the block: nothing is written
    DrawFixedText("W", 632, 395, 0, 0); // rows past 399 run on into the next plane
    std::vector<ULONG> changed;
    for (ULONG i = 0; i < kWorkBlockSize; ++i)
        if (WScreen[i] != 0xEE) changed.push_back(i);
    std::vector<ULONG> want;
    for (ULONG r = 0; r < 12; ++r)
        for (ULONG p = 0; p < 4; ++p)
            want.push_back(p * kPlaneStride + (395 + r) * 80 + 79);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(changed, want);
    auto rows = glyph_rows('W');
    EXPECT_EQ(WScreen[kPlaneStride + 79], UBYTE(rows[4] << 2)); // cell row 5, plane 0, at "row 400"
}

} // namespace
