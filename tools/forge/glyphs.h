// The forge's own bitmap letters: a 5 x 7 design for the characters 32..126,
// with the accented letters 128..168 of the DOS code page built from a base
// letter and an accent above it. Every font of the data set is drawn from it.
#pragma once

#include <array>
#include <cstdint>

// Nine rows of five bits (bit 4 the leftmost pixel): two rows for an accent,
// then the seven rows of the letter. Characters without a drawing are blank.
std::array<uint8_t, 9> glyph_rows(int c);

// The accent of a letter 128..168 in one row of five bits, as the front-end
// fonts draw it over the letter (0 without one). Each is two pixels or more
// and two apart from every other an accented text letter takes, so that a
// letter reads apart from itself under another accent.
uint8_t accent_row(int c);

// The narrow fonts' own drawings: an accent row, then five rows of `width`
// bits (the highest bit on the left). Folding the 5 x 7 design into three
// columns would make letters read as others (G as 6, M as H, W as a fork) and
// accents as one another, so every letter, digit and sign that the texts
// print is drawn here: three columns, or four for M, N and W and five for @,
// whose strokes three columns cannot hold. An accented letter is its capital
// under the accent (the texts are in capitals), each accent two or three
// pixels so that it stands apart from the bare letter and from the others.
// False for characters without a drawing (lower-case letters), which are
// folded from the 5 x 7 design.
struct NarrowGlyph {
    int width;
    std::array<uint8_t, 6> rows;
};
bool narrow_drawing(int c, NarrowGlyph& glyph);
