// The forged front-end fonts fit the line steps their texts are printed with
// (the sprites are doubled into logical units, so a glyph of h pixels takes
// 2h units of a line), and every text fits the boxes it is drawn in.
#include "frontend/text_table.h"
#include "frontend/widgets.h"
#include "tools/forge/sprites_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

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

// The game's own text-width routine over the forged fonts, with the glyph
// sizes doubled into logical units as the loader doubles them.
class ForgedFontWidths {
  public:
    ForgedFontWidths() {
        const SpriteFile front = forge_front_sprites();
        sprites_.resize(front.table.size() / 6);
        for (size_t n = 0; n < sprites_.size(); ++n)
            sprites_[n] = {0, UBYTE(2 * front.table[6 * n + 4]), UBYTE(2 * front.table[6 * n + 5])};
    }
    SLONG width(const std::string& text, UWORD font) const {
        return line_width(text.c_str(), {sprites_.data(), sprites_.data() + sprites_.size()}, font,
                          kFrontSpacing);
    }

  private:
    std::vector<Sprite> sprites_;
};

struct Text {
    std::string line;
    int id, language; // kTextLanguages: the Spanish build's table
};

// The texts of ids first..last in English, French, Italian and the Spanish
// build's table, each put into `format` (after the same language's text of
// `lead_id` when that is given).
std::vector<Text> texts(int first, int last, const char* format = "%s", int lead_id = -1) {
    std::vector<Text> out;
    for (int id = first; id <= last; ++id)
        for (int l = 0; l <= kTextLanguages; ++l) {
            const auto of = [l](int i) {
                return l < kTextLanguages ? text_table[size_t(kTextLanguages * i + l)]
                                          : spanish_text_table[size_t(i)];
            };
            const char* lead = lead_id >= 0 ? of(lead_id) : nullptr;
            if (of(id) == nullptr || (lead_id >= 0 && lead == nullptr)) continue;
            char line[200];
            if (lead_id >= 0)
                std::snprintf(line, sizeof line, format, lead, of(id));
            else
                std::snprintf(line, sizeof line, format, of(id));
            out.push_back({line, id, l});
        }
    return out;
}

std::vector<Text> literal(std::initializer_list<const char*> lines) {
    std::vector<Text> out;
    for (const char* t : lines)
        out.push_back({t, -1, 0});
    return out;
}

// Translations longer than their box in any font narrow enough to read
// (letters three pixels wide and a pixel apart): the text table has to
// say them shorter. By id and language (1 French, 2 Italian, 3 Spanish).
constexpr std::pair<int, int> kTooLongTranslations[] = {
    // weapon panel labels
    {136, 1},
    {136, 2},
    {136, 3},
    {137, 2},
    {137, 3},
    {138, 3},
    {139, 1},
    {139, 2},
    {139, 3},
    // list items
    {219, 1},
    {219, 3},
    {221, 2},
    {222, 2},
    {224, 1},
    {224, 2},
    {224, 3},
};

bool too_long_translation(const Text& t) {
    for (const auto& [id, language] : kTooLongTranslations)
        if (t.id == id && t.language == language) return true;
    return false;
}

// Each box a text is drawn in, with the room its screen leaves it: from where
// the text starts to where the next thing on its line, or its panel's edge,
// begins (logical units, positions as the screens draw them).
TEST(ForgedFonts, EveryTextFitsTheBoxItIsDrawnIn) {
    const ForgedFontWidths fonts;
    constexpr int kResearching = 146, kNumberOfPlayers = 56;
    struct Box {
        const char* what;
        std::vector<UWORD> fonts;
        SLONG room;
        std::vector<Text> texts;
    };
    const Box boxes[] = {
        {"team and shop lists: x 504 to the panel's edge at 625",
         {kFontSmall, kFontSmallLit},
         121,
         texts(190, 226)},
        {"CRYO CHAMBER over the roster", {kFontSmallLit}, 121, texts(57, 57)},
        {"weapon panel labels: x 504 to the values at 556", {kFontSmallLit}, 52, texts(135, 139)},
        {"research list: x 20 to the rules' end at 142",
         {kFontSmall, kFontSmallLit},
         122,
         texts(140, 145)},
        {"research list's items", {kFontSmall, kFontSmallLit}, 122, texts(190, 226)},
        {"RESEARCHING: x 158 to the cash box at 500",
         {kFontMediumLit},
         342,
         texts(140, 143, "%s : %s", kResearching)},
        {"world map labels: x 194 to the values at 268", {kFontSmallLit}, 74, texts(113, 116)},
        {"world map values and moods: x 268 to the band's end at 464",
         {kFontSmallLit},
         196,
         texts(117, 123)},
        {"region names, centred in the band 184 to 464", {kFontSmallLit}, 280, texts(0, 49)},
        {"debriefing labels: x 18 to the values at 320", {kFontMediumLit}, 302, texts(150, 166)},
        {"debriefing status: x 320 to the screen's edge", {kFontMediumLit}, 320, texts(151, 153)},
        {"buttons 128 wide", {kFontMedium, kFontMediumLit}, 128, texts(92, 97)},
        {"company setup's headings: x 300 to the frame at 612",
         {kFontMediumLit},
         310,
         texts(126, 126)},
        {"company setup's entries: x 362 to the frame", {kFontMedium}, 250, texts(127, 129)},
        {"a 14-letter company name in its box, x 28 to 172",
         {kFontSmallLit},
         144,
         literal({"WWWWWWWWWWWWWW", "MMMMMMMMMMMMMM"})},
        {"NUMBER OF PLAYERS: x 172 to the arrow at 422",
         {kFontMedium, kFontMediumLit},
         250,
         texts(kNumberOfPlayers, kNumberOfPlayers, "%s 8")},
        {"the main menu's longest entries: x 208 to the well's end at 616",
         {kFontLarge, kFontLargeLit},
         400,
         literal({"CARICA E SALVA GIOCO", "CHARG./SAUVER PARTIE", "CONFIGURAR COMPA\xA5IA"})},
    };
    for (const Box& box : boxes) {
        SCOPED_TRACE(box.what);
        EXPECT_FALSE(box.texts.empty());
        for (const Text& t : box.texts) {
            if (too_long_translation(t)) continue;
            for (UWORD font : box.fonts)
                EXPECT_LE(fonts.width(t.line, font), box.room) << t.line << " in font " << font;
        }
    }
}

// The rows of a glyph in its ink colour (the first colour in reading order;
// a shadow lies one pixel right and down), one string of 'x' and '.' a row.
std::vector<std::string> ink_rows(const Picture& p) {
    int ink = kClear;
    for (int c : p.pixels)
        if (c != kClear) {
            ink = c;
            break;
        }
    std::vector<std::string> rows;
    for (int y = 0; y < p.height; ++y) {
        std::string row;
        for (int x = 0; x < p.width; ++x)
            row += p.at(x, y) == ink ? 'x' : '.';
        if (row.find('x') != std::string::npos || !rows.empty()) rows.push_back(row);
    }
    while (!rows.empty() && rows.back().find('x') == std::string::npos)
        rows.pop_back();
    return rows;
}

// The date's figures read apart in every font: a 5 keeps its upright (a row
// under its top bar inked at the left alone, which no 3 has) and a colon its
// two dots (two runs of inked rows, where a full stop has one).
TEST(ForgedFonts, FivesKeepTheirUprightAndColonsTheirTwoDots) {
    for (int font = 0; font < kFrontFonts; ++font) {
        SCOPED_TRACE(testing::Message() << "font " << font);
        const auto left_alone = [](const std::vector<std::string>& rows) {
            for (size_t r = 1; r < rows.size() / 2 + 1; ++r)
                if (rows[r][0] == 'x' && rows[r].find('x', rows[r].size() / 2) == std::string::npos)
                    return true;
            return false;
        };
        EXPECT_TRUE(left_alone(ink_rows(forge_front_glyph(font, '5'))));
        EXPECT_FALSE(left_alone(ink_rows(forge_front_glyph(font, '3'))));
        int runs    = 0;
        bool in_run = false;
        for (const std::string& row : ink_rows(forge_front_glyph(font, ':'))) {
            const bool inked = row.find('x') != std::string::npos;
            runs += inked && !in_run;
            in_run = inked;
        }
        EXPECT_EQ(runs, 2);
    }
}

// Every letter, digit and sign that the texts print reads as itself: in every
// front-end font any two of them differ in two pixels or more (so no letter
// is taken for a digit, nor an accented letter for its bare letter or for the
// same letter under another accent).
TEST(ForgedFonts, EveryLetterDigitAndSignTheTextsPrintReadsAsItself) {
    std::string printed = "0123456789%@:.,-/'!?+";
    for (char c = 'A'; c <= 'Z'; ++c)
        printed += c;
    const auto add_accented = [&printed](const char* text) {
        for (; text != nullptr && *text != 0; ++text)
            if (UBYTE(*text) >= 128 && printed.find(*text) == std::string::npos) printed += *text;
    };
    for (const char* t : text_table)
        add_accented(t);
    for (const char* t : spanish_text_table)
        add_accented(t);
    for (int font = 0; font < kFrontFonts; ++font) {
        SCOPED_TRACE(testing::Message() << "font " << font);
        std::vector<Picture> glyphs;
        for (char c : printed)
            glyphs.push_back(forge_front_glyph(font, UBYTE(c)));
        const auto pixel = [](const Picture& p, int x, int y) {
            return x < p.width && y < p.height ? p.at(x, y) : kClear;
        };
        for (size_t i = 0; i < glyphs.size(); ++i)
            for (size_t j = i + 1; j < glyphs.size(); ++j) {
                const Picture &a = glyphs[i], &b = glyphs[j];
                int differ = 0;
                for (int y = 0; y < std::max(a.height, b.height); ++y)
                    for (int x = 0; x < std::max(a.width, b.width); ++x)
                        differ += pixel(a, x, y) != pixel(b, x, y);
                std::string sheet;
                for (const Picture* g : {&a, &b})
                    for (const std::string& row : ink_rows(*g))
                        sheet += row + "\n";
                EXPECT_GE(differ, 2)
                    << int(UBYTE(printed[i])) << " and " << int(UBYTE(printed[j])) << "\n"
                    << sheet;
            }
    }
}

} // namespace
