// Word-wrapped paragraphs with paging, and the one-line text field.
#include "frontend/widgets.h"

#include "library/input.h"
#include "library/screen.h"
#include "library/utils.h"

#include <cstring>

namespace {

constexpr UBYTE kCursorColour   = 252;
constexpr UBYTE kCursorBlink    = 88; // while bit 2 of the flags is set
constexpr UWORD kCursorBlinkBit = 4;

// A tab is not a word end, so it joins its neighbours into one unbreakable word.
bool word_end(char c) {
    return c == '\0' || c == ' ' || c == '\n' || c == '\\' || c == '|';
}

// -1 marks a character without a glyph; the loops that advance the pen then leave it where it is.
SLONG glyph_width(SpriteTable sprites, UWORD font, UBYTE c) {
    if (c == '\t') c = ' ';
    if (c < kFirstGlyph || c > kLastGlyph) return -1;
    const Sprite* g = sprites.at(SLONG(font) + c - kFirstGlyph);
    return g == nullptr ? -1 : g->SWidth;
}

// One word glyph by glyph; returns the pen after it.
SLONG draw_word(const char* word, SLONG x, SLONG y, SpriteTable sprites, UWORD font,
                SBYTE spacing) {
    char one[2] = {};
    for (const char* p = word; !word_end(*p); ++p) {
        one[0] = *p == '\t' ? ' ' : *p;
        print_text(one, x, y, 0, font, sprites, spacing, 0, 0, kToWorkScreen);
        const SLONG w = glyph_width(sprites, font, UBYTE(one[0]));
        if (w >= 0) x += w + spacing;
    }
    return x;
}

} // namespace

// Returns 1 when the text is finished (or null) and 0 when the height runs out; *resume then
// points at the first undrawn word, and passing it back as text prints the next page.
UBYTE print_paragraph(const char* text, SLONG x, SLONG y, SLONG width, SLONG height,
                      SpriteTable sprites, UWORD font, SLONG line_step, SBYTE spacing,
                      const char** resume) {
    if (text == nullptr) return 1;
    const SLONG space = glyph_width(sprites, font, ' ') + spacing;
    SLONG cx = x, cy = y;
    const char* p = text;
    while (*p != '\0' && *p != '|') {
        // With x 10 and width 100, a 30-wide word at 90 would reach 120, past 110, so it starts
        // the next line.
        if (cx + word_width(p, sprites, font, spacing) > x + width) {
            cx = x;
            cy += line_step;
        }
        // Tested before drawing, so the word at p is kept for the next page. The height limits the
        // line's top: a line exactly at y + height is still drawn.
        if (cy > y + height) {
            if (resume != nullptr) *resume = p;
            return 0;
        }
        cx = draw_word(p, cx, cy, sprites, font, spacing);
        while (!word_end(*p))
            ++p;
        // The one space per word is added here; the loop below only skips blanks, so several in a
        // row look like one, as does a single newline.
        cx += space;
        for (bool walking = true; walking;) {
            switch (*p) {
            case '\n':
                // Two newlines end a paragraph: with a line_step of 16, cy moves 32, leaving one
                // empty line.
                if (p[1] == '\n') {
                    cy += 2 * line_step;
                    cx = x;
                    ++p;
                }
                ++p;
                break;
            case '\\':
                cy += line_step;
                cx = x;
                ++p;
                break;
            case ' ': ++p; break;
            default: walking = false; break; // '|', the end, or the next word
            }
        }
    }
    return 1;
}

// Handles one frame of the field: takes a key, edits text in place, then draws it. The buffer
// needs room for maximum characters plus the terminator. Returns 1 only for the editing keys in
// the switch; a typed character alone returns 0.
UBYTE edit_text_field(SLONG x, SLONG y, UWORD visible, UWORD maximum, UWORD* cursor, UWORD* editing,
                      char* text, SpriteTable sprites, UWORD font, UBYTE upper_case,
                      SLONG line_step, UWORD flags, SBYTE spacing, UBYTE underline_extra) {
    auto length = UWORD(std::strlen(text));
    // Keeps length - *cursor from going negative in the moves below.
    if (*cursor > length) *cursor = length;
    UBYTE key_used = 0;
    if (*editing) {
        const UWORD key = ReadKey();
        auto typed      = char(key & 0xFF);
        if (UBYTE(typed) >= 32 && length < maximum) {
            if (upper_case && typed >= 'a' && typed <= 'z') typed = char(typed - 'a' + 'A');
            // The + 1 carries the terminator along: X typed at 1 in "CAB" moves "AB" and its end,
            // giving "CXAB".
            std::memmove(text + *cursor + 1, text + *cursor, size_t(length - *cursor + 1));
            text[*cursor] = typed;
            ++*cursor;
            ++length;
        }
        const bool ctrl = KeyOn[0x1D] != 0;
        key_used        = 1;
        switch (Inkey) {
        case 0x0E: // Backspace
            if (*cursor > 0) {
                // Ctrl cuts everything before the cursor; with Delete it cuts everything from the
                // cursor on.
                const UWORD cut = ctrl ? *cursor : 1;
                std::memmove(text + *cursor - cut, text + *cursor, size_t(length - *cursor + 1));
                *cursor = UWORD(*cursor - cut);
            }
            break;
        case 0x1C: *editing = 0; break; // Enter: the caller ends the field
        case 0x47: *cursor = 0; break;  // Home
        case 0x4B:                      // Left
            if (*cursor > 0) --*cursor;
            break;
        case 0x4D: // Right
            if (*cursor < length) ++*cursor;
            break;
        case 0x4F: *cursor = length; break; // End
        case 0x53:                          // Delete
            if (*cursor < length) {
                if (ctrl)
                    text[*cursor] = '\0';
                else
                    std::memmove(text + *cursor, text + *cursor + 1, size_t(length - *cursor));
            }
            break;
        default: key_used = 0; break;
        }
        if (key_used) KeyOn[Inkey] = 0;
    }
    // Cleared even when the field is not being edited, so callers cannot read the key from Inkey
    // afterwards.
    Inkey = 0;
    (void)visible; // every field shows its whole text
    print_text(text, x, y, line_step, font, sprites, spacing, underline_extra, 0, kToWorkScreen);
    if (*editing) {
        // The mark under the character at the cursor; at the end of the text it
        // is as wide as a space.
        SLONG cx = x;
        for (UWORD i = 0; i < *cursor && text[i] != '\0'; ++i) {
            const SLONG w = glyph_width(sprites, font, UBYTE(text[i]));
            if (w >= 0) cx += w + spacing;
        }
        const char under   = text[*cursor] != '\0' ? text[*cursor] : ' ';
        const SLONG w      = glyph_width(sprites, font, UBYTE(under)) + spacing;
        const UBYTE colour = (flags & kCursorBlinkBit) ? kCursorBlink : kCursorColour;
        // Text coordinates are twice the work screen's pixels: y 100 with line_step 16 puts the
        // mark on row 57.
        const SLONG row    = (y + line_step - 2) / 2;
        if (WScreen != nullptr && row >= 0 && row < SLONG(kMcgaHeight))
            for (SLONG px = cx / 2; px <= (cx + (w > 0 ? w : 0)) / 2; ++px)
                if (px >= 0 && px < SLONG(kMcgaWidth))
                    WScreen[row * SLONG(kMcgaWidth) + px] = colour;
    }
    return key_used;
}
