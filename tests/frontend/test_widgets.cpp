// The front-end text kit on a small font of our own: paragraphs and their
// paging, the text field's keys, and the hit test of button tables.
#include "frontend/widgets.h"

#include "host/dpmi.h"
#include "host/keyboard.h"
#include "host/machine.h"
#include "library/input.h"
#include "library/screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kGlyphPixels = 4; // each glyph 4 x 6 pixels of 320 x 200
constexpr int kGlyphRows   = 6;
constexpr int kFontSprites = kFontTitle + 137;
constexpr UBYTE kInk       = 15;

// Every font of the table: glyphs 8 units wide and 12 high (doubled), a
// solid block of ink except the space, which is empty.
class Widgets : public ::testing::Test {
  protected:
    void SetUp() override {
        host_reset();
        block = static_cast<UBYTE*>(arena_alloc(kWorkBlockSize));
        std::memset(block, 0, kWorkBlockSize);
        WScreen    = block;
        TileCache  = block + 64000;
        ScreenMode = kScreenMcga;
        // One row-coded glyph: per row a run of 4 ink bytes; an empty one for the space.
        data     = static_cast<UBYTE*>(arena_alloc(64));
        UBYTE* p = data;
        for (int r = 0; r < kGlyphRows; ++r) {
            *p++ = kGlyphPixels;
            for (int i = 0; i < kGlyphPixels; ++i)
                *p++ = kInk;
            *p++ = 0;
        }
        blank = p;
        for (int r = 0; r < kGlyphRows; ++r)
            *p++ = 0;
        sprites.assign(kFontSprites, Sprite{ptr_to_lin(data), 2 * kGlyphPixels, 2 * kGlyphRows});
        for (int f = 84; f < kFontSprites; f += 137)
            sprites[size_t(f)].Data = ptr_to_lin(blank); // the space of each font
        std::memset(KeyOn, 0, sizeof KeyOn);
        Inkey = 0;
    }
    void TearDown() override {
        WScreen = TileCache = nullptr;
        arena_free(data);
        arena_free(block);
        std::memset(KeyOn, 0, sizeof KeyOn);
    }
    SpriteTable table() const { return {sprites.data(), sprites.data() + sprites.size()}; }
    // The ink of the glyph cell whose logical top-left corner is (x, y).
    bool ink_at(int x, int y) const { return WScreen[(y / 2) * 320 + x / 2] == kInk; }
    int ink_count() const {
        int n = 0;
        for (int i = 0; i < 64000; ++i)
            n += WScreen[i] == kInk;
        return n;
    }

    UBYTE* block = nullptr;
    UBYTE* data  = nullptr;
    UBYTE* blank = nullptr;
    std::vector<Sprite> sprites;
};

constexpr UWORD kFont      = kFontMediumLit;
constexpr SBYTE kNoSpacing = 0;

// With spacing 0 a glyph advances 8 units; a 24-unit-wide box holds three.
TEST_F(Widgets, ParagraphEndsResumesAndBreaksLines) {
    struct Case {
        const char* text;
        SLONG width, height;
        UBYTE result;
        int resume_at; // -1: not asked
    };
    const Case cases[] = {
        {"AB CD|EF", 80, 0, 1, -1},  // '|' ends the text
        {"AB|", 80, 0, 1, -1},       // a final '|'
        {"AB CD", 48, 0, 1, -1},     // fills one line exactly (AB_CD_ is 48)
        {"AB CD EF", 48, 16, 1, -1}, // the second line at y + 16 is still in the box
        {"AB CD EF", 48, 15, 0, 6},  // one line lower than the box: resumes at EF
        {"AB\\CD", 200, 15, 0, 3},   // '\' breaks the line
        {"AB\n\nCD", 200, 31, 0, 4}, // a blank line moves down two steps
        {"AB\nCD", 200, 0, 1, -1},   // a single newline is a space
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const char* resume = nullptr;
        EXPECT_EQ(print_paragraph(c.text, 0, 0, c.width, c.height, table(), kFont, 16, kNoSpacing,
                                  &resume),
                  c.result);
        if (c.resume_at >= 0) {
            ASSERT_NE(resume, nullptr);
            EXPECT_EQ(resume - c.text, c.resume_at);
        }
    }
}

TEST_F(Widgets, ParagraphDrawsWordsWhereTheyFallAndATabAsASpace) {
    char text[] = "AB C\tD";
    ASSERT_EQ(print_paragraph(text, 0, 0, 24, 100, table(), kFont, 16, kNoSpacing, nullptr), 1);
    EXPECT_STREQ(text, "AB C\tD"); // the text is left alone
    // AB on the first line; "C\tD" (24 wide) does not fit after "AB " and
    // goes to the next line, the tab as a blank cell.
    EXPECT_TRUE(ink_at(0, 0));
    EXPECT_TRUE(ink_at(8, 0));
    EXPECT_TRUE(ink_at(0, 16));
    EXPECT_FALSE(ink_at(8, 16));
    EXPECT_TRUE(ink_at(16, 16));
}

TEST_F(Widgets, PrintTextDrawsNothingForEmptyTextsOrCharactersWithoutGlyphs) {
    print_text("", 0, 0, 16, kFont, table(), kNoSpacing, 0, 0, kToWorkScreen);
    print_text("\x01\xA9\xFF", 0, 0, 16, kFont, table(), kNoSpacing, 0, 0, kToWorkScreen);
    // The last font's glyphs run past a table that stops early.
    const SpriteTable short_table = {sprites.data(), sprites.data() + kFontTitle + 10};
    print_text("Z", 0, 0, 16, kFontTitle, short_table, kNoSpacing, 0, 0, kToWorkScreen);
    EXPECT_EQ(ink_count(), 0);
    EXPECT_EQ(line_width("\x01Z", short_table, kFontTitle, kNoSpacing), 0);
    // A long text is drawn to its end: no byte index wraps at 256.
    const std::string long_text(300, 'A');
    print_text(long_text.c_str(), -8 * 290, 0, 16, kFont, table(), kNoSpacing, 0, 0, kToWorkScreen);
    EXPECT_TRUE(ink_at(0, 0));
    EXPECT_TRUE(ink_at(72, 0));
    EXPECT_FALSE(ink_at(80, 0));
}

// A table file cut inside an entry: only its whole entries are looked up.
TEST(SpriteTables, HoldOnlyTheirWholeEntries) {
    const Sprite entries[3] = {};
    const auto* bytes       = reinterpret_cast<const UBYTE*>(entries);
    struct Case {
        size_t length;
        SLONG whole;
    };
    for (const Case c :
         {Case{0, 0}, Case{1, 0}, Case{6, 1}, Case{7, 1}, Case{17, 2}, Case{18, 3}}) {
        SCOPED_TRACE(c.length);
        const SpriteTable t = {entries, reinterpret_cast<const Sprite*>(bytes + c.length)};
        for (SLONG n = 0; n < 4; ++n)
            EXPECT_EQ(t.at(n), n < c.whole ? &entries[n] : nullptr) << n;
        EXPECT_EQ(t.at(-1), nullptr);
        EXPECT_EQ(t.at(1 << 30), nullptr);
    }
}

TEST_F(Widgets, WidthsStopWhereTheyShould) {
    EXPECT_EQ(line_width("AB C\nDEF", table(), kFont, -2), 4 * 6);
    EXPECT_EQ(word_width("AB C", table(), kFont, -2), 2 * 6);
    EXPECT_EQ(word_width("ABC\\D", table(), kFont, -2), 3 * 6);
    EXPECT_EQ(word_width("ABC|D", table(), kFont, -2), 3 * 6);
}

struct FieldCase {
    const char* name;
    const char* before;
    UWORD cursor;
    UBYTE scan;
    bool ctrl;
    const char* after;
    UWORD cursor_after;
    UWORD editing_after;
};

TEST_F(Widgets, FieldKeysEditTheTextAtTheCursor) {
    const FieldCase cases[] = {
        {"backspace", "ABCD", 2, 0x0E, false, "ACD", 1, 1},
        {"backspace at the start", "ABCD", 0, 0x0E, false, "ABCD", 0, 1},
        {"ctrl backspace", "ABCD", 3, 0x0E, true, "D", 0, 1},
        {"delete", "ABCD", 1, 0x53, false, "ACD", 1, 1},
        {"delete at the end", "ABCD", 4, 0x53, false, "ABCD", 4, 1},
        {"ctrl delete", "ABCD", 1, 0x53, true, "A", 1, 1},
        {"home", "ABCD", 3, 0x47, false, "ABCD", 0, 1},
        {"end", "ABCD", 1, 0x4F, false, "ABCD", 4, 1},
        {"left at the start", "ABCD", 0, 0x4B, false, "ABCD", 0, 1},
        {"right at the end", "ABCD", 4, 0x4D, false, "ABCD", 4, 1},
        {"enter", "ABCD", 2, 0x1C, false, "ABCD", 2, 0},
        {"cursor past the end", "AB", 9, 0x00, false, "AB", 2, 1},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        char text[21] = {};
        std::strcpy(text, c.before);
        UWORD cursor = c.cursor, editing = 1;
        Inkey       = c.scan;
        KeyOn[0x1D] = c.ctrl;
        if (c.scan) KeyOn[c.scan] = 1;
        edit_text_field(0, 0, 20, 20, &cursor, &editing, text, table(), kFont, 1, 15, 0, -2, 0);
        EXPECT_STREQ(text, c.after);
        EXPECT_EQ(cursor, c.cursor_after);
        EXPECT_EQ(editing, c.editing_after);
        EXPECT_EQ(Inkey, 0);
        if (c.scan) {
            EXPECT_EQ(KeyOn[c.scan], 0);
        }
    }
}

TEST_F(Widgets, TypedLettersGoInUpperCaseUntilTheFieldIsFull) {
    char text[21] = "AB";
    UWORD cursor = 1, editing = 1;
    kbd_feed(0x1E); // 'a'
    kbd_feed(0x9E);
    edit_text_field(0, 0, 20, 20, &cursor, &editing, text, table(), kFont, 1, 15, 0, -2, 0);
    EXPECT_STREQ(text, "AAB");
    EXPECT_EQ(cursor, 2);
    std::strcpy(text, "ABCDEFGHIJKLMNOPQRST");
    kbd_feed(0x1E);
    kbd_feed(0x9E);
    edit_text_field(0, 0, 20, 20, &cursor, &editing, text, table(), kFont, 1, 15, 0, -2, 0);
    EXPECT_STREQ(text, "ABCDEFGHIJKLMNOPQRST");
}

TEST_F(Widgets, ButtonsHitStrictlyInsideTheLaterRecordWinsAndHotKeysAreCleared) {
    const ScreenButton buttons[] = {
        {100, 100, 200, 200, 1, 0x1C},
        {150, 150, 250, 250, 2, 0x01},
        {0, 0, 0, 0, 9, 0},
    };
    struct Click {
        UWORD x, y;
        UBYTE id;
    };
    const Click clicks[] = {
        {100, 120, 9}, {200, 120, 9}, {101, 120, 1}, {199, 149, 1}, {199, 199, 2},
        {160, 160, 2}, {249, 249, 2}, {250, 160, 9}, {120, 100, 9},
    };
    for (const Click& c : clicks) {
        MouseX = c.x;
        MouseY = c.y;
        EXPECT_EQ(get_button(buttons, kButtonsByClick, 9), c.id) << c.x << "," << c.y;
    }
    EXPECT_EQ(get_button(buttons, kButtonsByKey, 9), 9);
    KeyOn[0x1C] = KeyOn[0x01] = 1;
    EXPECT_EQ(get_button(buttons, kButtonsByKey, 9), 2);
    EXPECT_EQ(KeyOn[0x1C], 0);
    EXPECT_EQ(KeyOn[0x01], 0);
}

} // namespace
