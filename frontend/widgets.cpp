// Sprite-font text, titles, button labels, the two standard buttons and the
// hit test of button tables.
#include "frontend/widgets.h"

#include "frontend/front_end_edition.h"
#include "frontend/load_tables.h"
#include "frontend/text_table.h"
#include "library/input.h"
#include "library/screen.h"

#include "host/dpmi.h"

namespace {

// Draws and measures sprite-font text and matches button tables against clicks and keys. Measuring
// and drawing both step through advance(), so a centred string takes up the width it was measured
// at. Titles and button labels pass through print_text(), which picks a pixel buffer, walks the
// characters and blits one sprite per visible glyph. Positions are in the 640 x 400 logical space,
// and only underline() halves them itself, because it writes pixels directly. The glyphs come from
// the loaded front-end sprite table, so that must be in memory before a title or label is drawn.
constexpr SLONG kGlyphBase     = 12; // glyph bottoms stand on y + 12
constexpr SLONG kTitleY        = 48;
constexpr SLONG kTitleStep     = 16;
constexpr SLONG kLabelDrop     = 8;
constexpr SLONG kLabelStep     = 10;
constexpr UBYTE kTextIdAccept  = 92;
constexpr UBYTE kTextIdMenu    = 93;
constexpr SLONG kLogicalWidth  = 640;
constexpr SLONG kUnderlineLift = 2;

// An edition that never draws straight into video memory takes every target
// but the work screen for the background buffer.
UBYTE* target_buffer(UBYTE target) {
    if (target == kToWorkScreen) return WScreen;
    if (target == kToBackground || !front_end_edition.prints_to_video) return TileCache;
    return PScreen;
}

// The glyph of character c, or null when the font has none for it.
const Sprite* glyph(SpriteTable sprites, UWORD font, UBYTE c) {
    // The sprite table's own bound covers all the fonts together, so the character range must be
    // checked here. Without it, character 169 in the font at 84 would give 84 + 169 - 32 = 221,
    // the first glyph of the next font.
    if (c < kFirstGlyph || c > kLastGlyph) return nullptr;
    return sprites.at(SLONG(font) + c - kFirstGlyph);
}

// How far a character moves the pen: a space (and a tab) by the font's first
// glyph, a character without a glyph not at all.
SLONG advance(SpriteTable sprites, UWORD font, UBYTE c, SBYTE spacing) {
    if (c == ' ' || c == '\t') c = kFirstGlyph;
    const Sprite* g = glyph(sprites, font, c);
    // Spacing is added per glyph: a glyph 12 wide with spacing -2 moves the pen 10.
    return g == nullptr ? 0 : SLONG(g->SWidth) + spacing;
}

// A row of the 320 x 200 picture from logical x1 to x2 at logical y.
void underline(UBYTE* dest, SLONG x1, SLONG x2, SLONG y, UBYTE colour) {
    const SLONG row = y / 2;
    if (dest == nullptr || row < 0 || row >= SLONG(kMcgaHeight)) return;
    // Both ends are drawn, so logical 10 to 20 fills columns 5 to 10, six pixels. Columns off the
    // picture are skipped one by one, so a line may run past either edge.
    for (SLONG x = x1 / 2; x <= x2 / 2; ++x)
        if (x >= 0 && x < SLONG(kMcgaWidth)) dest[row * SLONG(kMcgaWidth) + x] = colour;
}

// Sums pen steps up to the end of the text or the first newline, so a text of several lines is
// measured by its first line. Null text measures 0. The last glyph's spacing is counted too: three
// glyphs 12 wide at spacing -2 give 30.
SLONG width_until(const char* text, SpriteTable sprites, UWORD font, SBYTE spacing,
                  bool stop_at_word_end) {
    SLONG width = 0;
    for (const char* p = text; p != nullptr && *p != '\0' && *p != '\n'; ++p) {
        if (stop_at_word_end && (*p == ' ' || *p == '\\' || *p == '|')) break;
        width += advance(sprites, font, UBYTE(*p), spacing);
    }
    return width;
}

} // namespace

SpriteTable front_sprite_table() {
    return {reinterpret_cast<const Sprite*>(front_sprites),
            reinterpret_cast<const Sprite*>(front_sprites_end)};
}

// Tests the pointer's position, which lights buttons; get_button() tests the separate click
// position in MouseX and MouseY.
bool pointer_inside(SLONG x1, SLONG y1, SLONG x2, SLONG y2) {
    return strictly_inside(MMouseX, MMouseY, x1, y1, x2, y2);
}

void print_text(const char* text, SLONG x, SLONG y, SLONG line_step, UWORD font,
                SpriteTable sprites, SBYTE spacing, UBYTE underline_extra, UBYTE underline_colour,
                UBYTE target) {
    if (text == nullptr) return;
    UBYTE* dest      = target_buffer(target);
    const SLONG left = x;
    for (const char* p = text; *p != '\0'; ++p) {
        const auto c = UBYTE(*p);
        if (c == '\n') {
            x = left;
            y += line_step;
            continue;
        }
        const SLONG step = advance(sprites, font, c, spacing);
        // A tab lies below the first glyph, so the space glyph stands in for it; that way an
        // underline runs on unbroken beneath it.
        const Sprite* g  = glyph(sprites, font, c == '\t' ? ' ' : c);
        // Colour 0 means no underline. The line is drawn before the glyph, so the glyph's pixels
        // lie over it where they meet.
        if (underline_colour != 0 && g != nullptr)
            underline(dest, x, x + g->SWidth + underline_extra, y + line_step - kUnderlineLift,
                      underline_colour);
        // Glyphs of different heights share a baseline: with y 48, one 10 high starts at 50 and
        // one 12 high at 48, and both end at 60.
        if (g != nullptr && c != ' ' && c != '\t')
            BlitSpriteMCGA(dest, x, y + kGlyphBase - g->SHeight, lin_to_ptr(g->Data), g->SWidth,
                           g->SHeight);
        x += step;
    }
}

SLONG line_width(const char* text, SpriteTable sprites, UWORD font, SBYTE spacing) {
    return width_until(text, sprites, font, spacing, false);
}

SLONG word_width(const char* text, SpriteTable sprites, UWORD font, SBYTE spacing) {
    return width_until(text, sprites, font, spacing, true);
}

void print_title(const char* text) {
    const SpriteTable sprites = front_sprite_table();
    // A title 200 wide starts at (640 - 200) / 2 = 220.
    const SLONG x = (kLogicalWidth - line_width(text, sprites, kFontTitle, kFrontSpacing)) / 2;
    print_text(text, x, kTitleY, kTitleStep, kFontTitle, sprites, kFrontSpacing, 0, 0,
               kToBackground);
}

void print_button_label(const char* text, SLONG x, SLONG y, SLONG width, UWORD font, SBYTE spacing,
                        UBYTE underline_extra) {
    const SpriteTable sprites = front_sprite_table();
    // For the ACCEPT button, 130 wide from x 16, a label 90 wide starts at 16 + 20 = 36. Further
    // lines of a label start at this same left edge and are not centred on their own.
    const SLONG left          = x + (width - line_width(text, sprites, font, spacing)) / 2;
    print_text(text, left, y + kLabelDrop, kLabelStep, font, sprites, spacing, underline_extra, 0,
               kToWorkScreen);
}

namespace {
void draw_standard_button(const ScreenButton& b, int text_id) {
    const bool lit = pointer_inside(b.x1, b.y1, b.x2, b.y2);
    print_button_label(text_of(text_id), b.x1, b.y1, b.x2 - b.x1,
                       lit ? kFontMediumLit : kFontMedium, kFrontSpacing, 0);
}
} // namespace

void draw_accept_button() {
    draw_standard_button(kAcceptButton, kTextIdAccept);
}

void draw_menu_button() {
    draw_standard_button(kMenuButton, kTextIdMenu);
}

UBYTE get_button(const ScreenButton* table, UBYTE mode, UBYTE end_id) {
    UBYTE found = end_id;
    // The table must hold a record with end_id, since nothing else stops the walk; that record is
    // itself never tested. The walk goes on after a match, so where buttons overlap the later one
    // wins.
    for (const ScreenButton* b = table; b != nullptr && b->id != end_id; ++b) {
        if (mode == kButtonsByClick) {
            if (strictly_inside(MouseX, MouseY, b->x1, b->y1, b->x2, b->y2)) found = b->id;
        } else if (b->hot_key != 0 && b->hot_key < sizeof KeyOn && KeyOn[b->hot_key]) {
            // Clearing the key makes one press count once, even if the key table is read again in
            // the next frame.
            KeyOn[b->hot_key] = 0;
            found             = b->id;
        }
    }
    return found;
}
