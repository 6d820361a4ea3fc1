// Every text the game shows, by text id. The three-language builds keep three
// pointers per id (English, French, Italian) looked up at 3 x id + language,
// and three null pointers after the last id; the Spanish build keeps one
// Spanish text per id and ignores the language setting. Texts are upper case;
// accented letters are the font's characters 128 to 168 (CP437 codes).
//
// The tables here are the one source, numbered as edition A numbers its
// texts, and the code names every text by that number. Each edition's own
// table is derived from them: edition B lacks a run of ids (so every later id
// is lower there) and has a few texts of its own (edition_b/texts.cpp).
#pragma once

#include "kalv/types.h"
#include "mission/edition.h"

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

// The ids the edition's table lacks: `count` of them from `first`.
struct TextIdGap {
    int first;
    int count;
};
constexpr TextIdGap kTextIdGap      = kEditionB ? TextIdGap{50, 7} : TextIdGap{0, 0};
constexpr int kEditionTextIds       = kTextIds - kTextIdGap.count;
constexpr int kEditionSpanish       = kTextLanguages; // the Spanish column of the edition's table
constexpr int kEditionTextLanguages = kTextLanguages + 1;

// The edition's own id of the source's text `id`; -1 when it has no such text.
constexpr int edition_text_id(int id) {
    if (id < 0 || id >= kTextIds) return -1;
    if (id < kTextIdGap.first) return id;
    if (id < kTextIdGap.first + kTextIdGap.count) return -1;
    return id - kTextIdGap.count;
}

// A text of the edition's own in place of the source's, by the edition's id
// and language (kEditionSpanish for the Spanish build's).
struct TextReplacement {
    int id;
    int language;
    const char* text;
};
struct TextReplacements {
    const TextReplacement* rows;
    int count;
};
extern const TextReplacements edition_text_replacements;

// The edition's table, by its own id: null past its ids.
const char* edition_text(int edition_id, int language_number);

// The text of source id `id` in the current language (the Spanish text in
// the Spanish build); an id that the edition lacks reads as the empty text.
const char* text_of(int id);
// The same for a language given (three-language table only).
const char* text_in(int id, int language_number);
