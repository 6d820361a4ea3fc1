// First versions of the sprite files: the mission's planar sprites, the front
// end's row-coded pictures and fonts, and the mission font.
#include "tools/forge/sprites_data.h"

#include "tools/forge/display_data.h"
#include "tools/forge/figure_art.h"
#include "tools/forge/glyphs.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace {

// A standing figure 16 x 24: head, body in `coat`, legs.
Picture person(int coat, int skin) {
    Picture p(16, 24);
    p.disc(7, 3, 2, skin);
    p.box(4, 6, 8, 9, coat);
    p.frame(4, 6, 8, 9, kBlack);
    p.box(5, 15, 2, 8, kDarkGrey);
    p.box(9, 15, 2, 8, kDarkGrey);
    return p;
}

Picture vehicle(int body) {
    Picture p(32, 20);
    p.box(2, 6, 28, 9, body);
    p.frame(2, 6, 28, 9, kBlack);
    p.box(8, 2, 14, 5, kCyan);
    p.frame(8, 2, 14, 5, kBlack);
    p.disc(8, 16, 3, kBlack);
    p.disc(24, 16, 3, kBlack);
    return p;
}

Picture item(int colour, int n) {
    Picture p(16, 12);
    p.box(1, 4, 12, 4, colour);
    p.box(2 + n % 6, 8, 3, 3, colour);
    p.frame(1, 4, 12, 4, kBlack);
    return p;
}

Picture effect(int colour, int size) {
    Picture p(size, size);
    p.disc(size / 2, size / 2, size / 2 - 1, colour);
    p.disc(size / 2, size / 2, size / 4, kYellow);
    return p;
}

Picture mission_picture(int n) {
    if (n < 128) return person(1 + n % 15, n % 3 == 0 ? kBrown : kLightGrey);
    if (n < 192) return vehicle(1 + n % 15);
    if (n < 224) return item(1 + n % 15, n);
    return effect(n % 2 ? kRed : kYellow, n % 3 == 0 ? 8 : 16);
}

// Front-end pictures, in 320 x 200 pixels and the menu palette.
constexpr int kFrontYellow = 252, kFrontPanel = 249, kFrontLight = 250, kFrontOrange = 251;

Picture front_arrow(bool right, int colour) {
    Picture p(15, 10);
    for (int x = 0; x < 9; ++x) {
        int half = right ? 8 - x : x;
        for (int y = 4 - half / 2; y <= 5 + half / 2; ++y)
            p.set(right ? x + 6 : x, y, colour);
    }
    p.box(right ? 0 : 9, 3, 6, 4, colour);
    return p;
}

// The world map's tax buttons: a small arrow, 4 x 5 pixels, pointing left
// (lower) or right (higher).
Picture front_tax_arrow(bool right) {
    Picture p(4, 5);
    for (int x = 0; x < 3; ++x) {
        const int half = right ? 2 - x : x;
        for (int y = 2 - half; y <= 2 + half; ++y)
            p.set(right ? x + 1 : x, y, kFrontYellow);
    }
    return p;
}

Picture front_pointer() {
    Picture p(12, 16);
    p.art(0, 0,
          {"X...........", "XX..........", "XoX.........", "XooX........", "XoooX.......",
           "XooooX......", "XoooooX.....", "XooooooX....", "XoooooooX...", "XooooooooX..",
           "XoooooXXXXX.", "XooXooX.....", "XoX.XooX....", "XX..XooX....", "X....XooX...",
           ".....XXX...."},
          {{'X', kBlack}, {'o', kWhite}});
    return p;
}

// The shop's icons of a weapon kind: in a weapon slot picture kind + 13, in
// the information panel picture kind + 63. Edition B's kinds 2 and 13 are its
// pistol and access card, not edition A's air-raid com and clone shield, so
// they get pictures of their own.
constexpr int kShopSlotIconBase = 13, kShopInfoIconBase = 63;
constexpr int kPistolKind = 2, kAccessCardKind = 13;

// A small pistol, facing right (12 x 9), and an access card with its magnetic
// stripe and chip (12 x 8).
const std::vector<std::string> kPistolArt = {
    "XXXXXXXXXXXX", "XwwwwwwwwwoX", "XooooooooooX", "XXXXdddXXXXX", ".XddX.X.....",
    ".XddXXX.....", ".XddX.......", ".XddX.......", ".XXXX.......",
};
const std::vector<std::string> kCardArt = {
    "XXXXXXXXXXXX", "XwwwwwwwwwwX", "XddddddddddX", "XwwwwwwwwwwX",
    "XwyywwwwwwwX", "XwyywwwwwwwX", "XwwwwwwwwwwX", "XXXXXXXXXXXX",
};
const std::vector<std::pair<char, int>> kShopArtKey = {
    {'X', kBlack}, {'w', kWhite}, {'o', kLightGrey}, {'d', kDarkGrey}, {'y', kYellow}};

const std::vector<std::string>& shop_art(int kind) {
    return kind == kPistolKind ? kPistolArt : kCardArt;
}

// Edition B's weapon-slot icon: a yellow frame round the art on dark blue
// (edition A's icons are plain colour squares). The art keeps to the top
// rows: the slot's ammunition bar is drawn over rows 11 to 13.
Picture shop_slot_icon_b(int kind) {
    Picture p(16, 16, kDarkBlue);
    p.frame(0, 0, 16, 16, kFrontYellow);
    p.art(2, 2, shop_art(kind), kShopArtKey);
    return p;
}

// Edition B's information-panel icon, framed as edition A's.
Picture shop_info_icon_b(int kind) {
    Picture p(24, 12, kFrontPanel);
    p.frame(0, 0, 24, 12, kFrontOrange);
    p.art(6, 2, shop_art(kind), kShopArtKey);
    return p;
}

Picture front_picture(int n, Install edition) {
    if (edition == Install::B)
        for (int kind : {kPistolKind, kAccessCardKind}) {
            if (n == kind + kShopSlotIconBase) return shop_slot_icon_b(kind);
            if (n == kind + kShopInfoIconBase) return shop_info_icon_b(kind);
        }
    switch (n) {
    case 5: return front_arrow(false, kFrontLight);
    case 6: return front_arrow(true, kFrontLight);
    case 8: return front_arrow(false, kFrontYellow);
    case 9: return front_arrow(true, kFrontYellow);
    case 11: return front_tax_arrow(false);
    case 12: return front_tax_arrow(true);
    case 7:
    case 10: {
        Picture p(8, 8);
        p.disc(3, 3, 3, n == 7 ? kFrontLight : kFrontYellow);
        return p;
    }
    case kFrontPointer: return front_pointer();
    // The briefing's page arrows (lit while the pointer is over them), each
    // as large as the place it is clicked in.
    case 79: return front_arrow(true, kFrontYellow);
    case 80: return front_arrow(false, kFrontYellow);
    case 81: return front_arrow(true, kFrontLight);
    case 82: return front_arrow(false, kFrontLight);
    default: break;
    }
    if (n >= 64 && n <= 78) { // weapon icons
        Picture p(24, 12, kFrontPanel);
        p.box(3, 4, 16, 3, 32 + (n * 37) % 216);
        p.box(6, 7, 3, 4, 32 + (n * 37) % 216);
        p.frame(0, 0, 24, 12, kFrontOrange);
        return p;
    }
    Picture p(16, 16, 32 + (n * 53) % 216);
    p.frame(0, 0, 16, 16, kFrontYellow);
    return p;
}

// Front-end fonts by their number 0..7 (first sprite 84 + 137 k). Each fits
// the line step its texts are printed with (in 320 x 200 pixels, half the
// logical units): list rows 12 units, so the small fonts are 6 rows high;
// paragraphs and buttons 16, so the medium fonts are 7 with their shadow;
// the main menu's rows 34, so the large fonts are 17 with theirs and narrow
// enough that the longest entry (20 letters) stays inside the menu's panel.
// The leaving texts stand on row 100 inside the join's blinking band, whose
// top is row 89: their font, full letters a row each, is no higher than the
// band and has no shadow (the texts are drawn on black), so that no row of
// one text stays on screen over the other as the band swaps.
// A compact letter is one accent row over five of the letter's seven; a full
// one keeps all seven under its accent row. So that the texts fit the
// panels, buttons and list boxes they are drawn in, in every language, the
// compact fonts fold the five columns into three.
struct FontStyle {
    bool compact;
    int width;  // pixels of a letter's five columns, stretched or folded
    int height; // pixels of each letter row
    int ink, shadow;
};
constexpr int kNarrow = 3, kCompactSpace = 2;
constexpr FontStyle kFontStyles[kFrontFonts] = {
    {true, kNarrow, 1, kWhite, -1},
    {true, kNarrow, 1, kLightGrey, -1},
    {true, kNarrow, 1, kFrontYellow, kDarkGrey},
    {true, kNarrow, 1, kCyan, kDarkGrey},
    {false, 7, 2, kFrontYellow, kBlack},
    {false, 7, 2, kGreen, kBlack},
    {false, 6, 1, kWhite, -1},
    {false, 10, 2, 255, kFrontOrange},
};

// The two of a letter's seven rows that its compact form leaves out: rows 1
// and 5, which the letters read without; a colon keeps both its dots (or it
// reads as a full stop).
std::pair<int, int> compact_dropped_rows(int c) {
    return c == ':' ? std::pair{0, 6} : std::pair{1, 5};
}

// The letter's rows: its accent in one row, then the letter, in compact form
// without two of them.
std::vector<uint8_t> font_rows(int c, const FontStyle& s) {
    const std::array<uint8_t, 9> g = glyph_rows(c);
    std::vector<uint8_t> rows      = {accent_row(c)};
    const auto [first, second]     = compact_dropped_rows(c);
    for (int r = 0; r < 7; ++r)
        if (!s.compact || (r != first && r != second)) rows.push_back(g[size_t(2 + r)]);
    return rows;
}

// Whether column x (0 on the left) of a row of the letter is inked. Folded
// into three columns, the inner three of the five share the middle one, so
// that every stroke stays.
bool inked(uint8_t row, int x, int width) {
    if (width == kNarrow) {
        const uint8_t folded = uint8_t((row & 0x10) >> 2 | (row & 0x0E ? 0x02 : 0) | (row & 0x01));
        return folded & (0x04 >> x);
    }
    return row & (0x10 >> (x * 5 / width));
}

// A letter as rows of `width` bits, the highest on the left.
struct LetterRows {
    int width;
    std::vector<uint16_t> rows;
    bool at(size_t r, int x) const { return rows[r] & (1 << (width - 1 - x)); }
};

// The narrow fonts draw a letter from their own drawing where it has one,
// else by folding the 5 x 7 design; the others stretch the design.
LetterRows letter_rows(int c, const FontStyle& s) {
    NarrowGlyph own{};
    if (s.width == kNarrow && narrow_drawing(c, own))
        return {own.width, std::vector<uint16_t>(own.rows.begin(), own.rows.end())};
    LetterRows out{s.width, {}};
    for (uint8_t row : font_rows(c, s)) {
        uint16_t bits = 0;
        for (int x = 0; x < s.width; ++x)
            if (inked(row, x, s.width)) bits = uint16_t(bits | 1 << (s.width - 1 - x));
        out.rows.push_back(bits);
    }
    return out;
}

void draw_font_letter(Picture& p, int x0, int y0, const LetterRows& letter, const FontStyle& s,
                      int colour) {
    for (size_t r = 0; r < letter.rows.size(); ++r)
        for (int x = 0; x < letter.width; ++x)
            if (letter.at(r, x)) p.box(x0 + x, y0 + int(r) * s.height, 1, s.height, colour);
}

Picture front_glyph(int c, const FontStyle& s) {
    // A cell: the letter with one clear column after it (the texts are drawn
    // with a spacing of -1 pixel, which leaves one column between letters).
    // In the compact fonts a space adds one column to that gap (and one for
    // the shadow): two clear columns part words where one parts letters, and
    // the longest texts keep room for the wider M, N and W.
    const LetterRows letter = letter_rows(c, s);
    const int shade         = s.shadow >= 0 ? 1 : 0;
    const int width = c == ' ' && s.compact ? kCompactSpace + shade : letter.width + 2 + shade;
    Picture p(width, int(letter.rows.size()) * s.height + shade);
    if (s.shadow >= 0) draw_font_letter(p, 1, 1, letter, s, s.shadow);
    draw_font_letter(p, 0, 0, letter, s, s.ink);
    return p;
}

void add_row_coded(SpriteFile& f, const Picture& p) {
    f.add(encode_row_coded(p), p.width, p.height);
}

} // namespace

SpriteFile forge_mission_sprites() {
    SpriteFile f;
    for (int n = 0; n < kForgedMissionSprites; ++n) {
        Picture p = mission_picture(n);
        f.add(encode_planar(p), p.width, p.height);
    }
    return f;
}

Picture forge_front_picture(int n, Install edition) {
    return front_picture(n, edition);
}

Picture forge_front_glyph(int font, int c) {
    return front_glyph(c, kFontStyles[font]);
}

SpriteFile forge_front_sprites(Install edition) {
    SpriteFile f;
    for (int n = 0; n < kFrontFontFirst; ++n)
        add_row_coded(f, front_picture(n, edition));
    for (const FontStyle& s : kFontStyles)
        for (int c = 32; c < 32 + kFrontFontGlyphs; ++c)
            add_row_coded(f, front_glyph(c, s));
    for (int body = 0; body < 2; ++body)
        for (int part = 0; part < 6; ++part)
            for (int level = 0; level < 4; ++level)
                add_row_coded(f, forge_figure_part(body, part, level));
    return f;
}

// One glyph of the caption font: the letter in the ink colour, one clear
// column after it, its blank top rows left out so that every glyph sits on the
// baseline when drawn bottom-aligned. The hyphen and the apostrophe are short
// (the mark and one clear row), as the captions lift them to mid-height and to
// cap height.
Picture caption_glyph(int c) {
    const std::array<uint8_t, 9> rows = glyph_rows(c);
    int first = 0, last = 8;
    if (c == '-' || c == '\'') {
        while (first < 8 && rows[size_t(first)] == 0)
            ++first;
        last = first;
        while (last < 8 && rows[size_t(last) + 1] != 0)
            ++last;
        ++last; // the clear row under the mark
    } else {
        while (first < 8 && rows[size_t(first)] == 0)
            ++first;
    }
    Picture p(kCaptionCell, last - first + 1);
    for (int y = first; y <= last; ++y)
        for (int x = 0; x < 5; ++x)
            if (rows[size_t(y)] & (0x10 >> x)) p.set(x, y - first, kCaptionInk);
    return p;
}

SpriteFile forge_caption_font() {
    SpriteFile f;
    for (int c = 32; c < 32 + kFrontFontGlyphs; ++c)
        add_row_coded(f, caption_glyph(c));
    return f;
}

// The mission sprites are written by the view's step, which builds on
// forge_mission_sprites().
FORGE_STEP(sprites, 110) {
    const SpriteFile front = forge_front_sprites();
    ctx.write(Install::A, "data/mspr-0-d.dat", front.data, true);
    ctx.write(Install::A, "data/mspr-0-d.tab", front.table);
    const SpriteFile front_b = forge_front_sprites(Install::B);
    ctx.write(Install::B, "data/mspr-0.dat", front_b.data, true);
    ctx.write(Install::B, "data/mspr-0.tab", front_b.table);
    SpriteFile font = forge_caption_font();
    ctx.write_both("data/mfnt-0.dat", font.data);
    ctx.write_both("data/mfnt-0.tab", font.table);
    // The mission font has the fixed font's layout.
    ctx.write_both("data/hfnt01.dat", forge_fixed_font(), true);
}
