// The front end's text kit: sprite-font text into the work screen, the
// background buffer or video memory, centred titles and button labels, the
// ACCEPT and MENU buttons, word-wrapped paragraphs with paging, the one-line
// text field and the hit test of button tables by click or hot key.
//
// A font is a run of 137 glyph sprites (characters 32..168) in the front-end
// sprite table, named by its first sprite; glyph sizes are doubled to the
// 640 x 400 logical space. Glyphs stand with their bottom on y + 12.
#pragma once

#include "kalv/types.h"
#include "library/sprite.h"

// The eight fonts by their first sprite.
constexpr UWORD kFontSmallLit  = 84;   // information panels, list row under the pointer
constexpr UWORD kFontSmall     = 221;  // list rows
constexpr UWORD kFontMediumLit = 358;  // buttons under the pointer, fields, briefing text
constexpr UWORD kFontMedium    = 495;  // buttons not under the pointer
constexpr UWORD kFontLargeLit  = 632;  // main-menu entry under the pointer
constexpr UWORD kFontLarge     = 769;  // main-menu entries
constexpr UWORD kFontLeaving   = 906;  // the leaving texts
constexpr UWORD kFontTitle     = 1043; // screen titles
constexpr SBYTE kFrontSpacing  = -2;

constexpr UBYTE kFirstGlyph = 32, kLastGlyph = 168;

// Where print_text draws.
constexpr UBYTE kToWorkScreen = 0, kToBackground = 1, kToVideo = 2;

// A sprite table with its end, so that no glyph is looked up past it.
struct SpriteTable {
    const Sprite* first = nullptr;
    const Sprite* end   = nullptr;
    // Counted in bytes: a table file cut inside an entry has only its whole
    // entries (a difference of pointers to entries would be no count then).
    const Sprite* at(SLONG n) const {
        if (n < 0 || first == nullptr || end < first) return nullptr;
        const size_t bytes =
            size_t(reinterpret_cast<const UBYTE*>(end) - reinterpret_cast<const UBYTE*>(first));
        return size_t(n) < bytes / sizeof(Sprite) ? first + n : nullptr;
    }
};
// The loaded front-end sprite table.
SpriteTable front_sprite_table();

#pragma pack(push, 1)
// A button: a point is inside when strictly between both pairs.
struct ScreenButton {
    UWORD x1, y1, x2, y2;
    UBYTE id;
    UBYTE hot_key; // scan code, 0 none
};
#pragma pack(pop)
static_assert(sizeof(ScreenButton) == 10);

constexpr UBYTE kScanEsc = 0x01, kScanEnter = 0x1C;
constexpr ScreenButton kAcceptButton = {16, 346, 146, 372, 4, kScanEnter};
constexpr ScreenButton kMenuButton   = {500, 346, 628, 372, 5, kScanEsc};

// True when (x, y) lies strictly inside the rectangle.
inline bool strictly_inside(SLONG x, SLONG y, SLONG x1, SLONG y1, SLONG x2, SLONG y2) {
    return x > x1 && x < x2 && y > y1 && y < y2;
}
// The pointer (MMouseX, MMouseY) strictly inside.
bool pointer_inside(SLONG x1, SLONG y1, SLONG x2, SLONG y2);

void print_text(const char* text, SLONG x, SLONG y, SLONG line_step, UWORD font,
                SpriteTable sprites, SBYTE spacing, UBYTE underline_extra, UBYTE underline_colour,
                UBYTE target);
SLONG line_width(const char* text, SpriteTable sprites, UWORD font, SBYTE spacing);
// Up to the end or the first space, newline, '\' or '|'.
SLONG word_width(const char* text, SpriteTable sprites, UWORD font, SBYTE spacing);
// Centred on the 640 width at y 48 in the title font, into the background.
void print_title(const char* text);
void print_button_label(const char* text, SLONG x, SLONG y, SLONG width, UWORD font, SBYTE spacing,
                        UBYTE underline_extra);
void draw_accept_button();
void draw_menu_button();

// Draws `text` word by word into the box and returns 1 when it was drawn to
// its end (or its first '|'), 0 when the box filled; then *resume (when given)
// is where the text goes on. Tabs draw as spaces; the text is not changed.
UBYTE print_paragraph(const char* text, SLONG x, SLONG y, SLONG width, SLONG height,
                      SpriteTable sprites, UWORD font, SLONG line_step, SBYTE spacing,
                      const char** resume);

// One frame of a one-line text field over `text` (room for maximum + 1
// characters). Returns 1 when this frame's key was an editing key.
UBYTE edit_text_field(SLONG x, SLONG y, UWORD visible, UWORD maximum, UWORD* cursor, UWORD* editing,
                      char* text, SpriteTable sprites, UWORD font, UBYTE upper_case,
                      SLONG line_step, UWORD flags, SBYTE spacing, UBYTE underline_extra);

constexpr UBYTE kButtonsByKey = 0, kButtonsByClick = 1;
// The id of the last record up to the end id that the click (mode 1) lies in
// or whose hot key is down (mode 0, every matching key cleared); end_id when
// none.
UBYTE get_button(const ScreenButton* table, UBYTE mode, UBYTE end_id);
