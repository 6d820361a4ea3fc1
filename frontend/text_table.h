// Every text the game shows, by text id. The three-language builds keep three
// pointers per id (English, French, Italian) looked up at 3 x id + language,
// and three null pointers after the last id; the Spanish build keeps one
// Spanish text per id and ignores the language setting. Texts are upper case;
// accented letters are the font's characters 128 to 168 (CP437 codes).
#pragma once

#include "kalv/types.h"

#include <array>

constexpr int kTextIds       = 227;
constexpr int kTextLanguages = 3;

// Ids that code reaches by arithmetic.
constexpr int kTextRegionFirst   = 0;   // + region number, 0..49
constexpr int kTextModDescFirst  = 172; // + modification kind
constexpr int kTextModNameFirst  = 190; // + modification kind
constexpr int kTextWeaponFirst   = 207; // + weapon kind 1..19
constexpr int kTextCategoryFirst = 140; // + weapon category 0..3

#if KALV_SPANISH
constexpr bool kSpanishBuild = true;
#else
constexpr bool kSpanishBuild = false;
#endif

using TextTable = std::array<const char*, kTextLanguages * kTextIds + kTextLanguages>;
extern const TextTable text_table;
extern const std::array<const char*, kTextIds> spanish_text_table;

// The text of `id` in the current language (the Spanish text in the Spanish
// build); an id past the table reads as the empty text.
const char* text_of(int id);
// The same for a language given (three-language table only).
const char* text_in(int id, int language_number);
