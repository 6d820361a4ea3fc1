// The forge's own bitmap letters: a 5 x 7 design for the characters 32..126,
// with the accented letters 128..168 of the DOS code page built from a base
// letter and an accent above it. Every font of the data set is drawn from it.
#pragma once

#include <array>
#include <cstdint>

// Nine rows of five bits (bit 4 the leftmost pixel): two rows for an accent,
// then the seven rows of the letter. Characters without a drawing are blank.
std::array<uint8_t, 9> glyph_rows(int c);

// The narrow fonts' own drawings, five rows of three bits (bit 2 the leftmost
// pixel), of the characters that folding the 5 x 7 design into three columns
// would lose or make read as another (digits, C, G, I, J, K, M, N, U, V, W,
// Z, also under an accent); false for the others.
bool narrow_drawing(int c, std::array<uint8_t, 5>& rows);
