// The forged front-end fonts fit the line steps their texts are printed with:
// the sprites are doubled into logical units, so a glyph of h pixels takes 2h
// units of a line.
#include "tools/forge/sprites_data.h"

#include <gtest/gtest.h>

namespace {

TEST(ForgedFonts, EveryGlyphFitsItsFontsLineStep) {
    const SpriteFile front = forge_front_sprites();
    ASSERT_EQ(front.table.size(), size_t(6 * (kFrontFigureFirst + kFrontFigurePictures)));
    // Font number (first sprite 84 + 137 k) and the line step of its texts;
    // the leaving texts stand on y 190 + 12 in the join's band, whose top is
    // y 178.
    struct Case {
        int font;
        int step; // logical units
        const char* used_for;
    };
    const Case cases[] = {
        {0, 12, "information panels"}, {1, 12, "list rows"},
        {2, 16, "paragraphs, fields"}, {3, 16, "buttons"},
        {4, 34, "main menu, lit"},     {5, 34, "main menu"},
        {6, 24, "leaving texts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.used_for);
        int tallest = 0;
        for (int g = 0; g < kFrontFontGlyphs; ++g) {
            const size_t entry = size_t(kFrontFontFirst + c.font * kFrontFontGlyphs + g);
            tallest            = std::max(tallest, int(front.table[6 * entry + 5]));
        }
        EXPECT_GT(tallest, 0);
        EXPECT_LE(2 * tallest, c.step);
    }
}

} // namespace
