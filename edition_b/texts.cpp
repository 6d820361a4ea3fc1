// Edition B's own texts: its weapon list names the pistol where edition A
// has the air-raid item and one access card where edition A has the clone
// shield; the French text of the second access card is a single character
// past the fonts' range, which the text kit draws and measures as nothing.
#include "frontend/text_table.h"

#include <iterator>

namespace {

constexpr int kPistol = 202, kAccessCard = 213, kSecondCard = 215;
constexpr int kEnglish = 0, kFrench = 1, kItalian = 2;
// The source's air-raid item, clone shield and second access card.
static_assert(edition_text_id(209) == kPistol && edition_text_id(220) == kAccessCard &&
              edition_text_id(222) == kSecondCard);

constexpr TextReplacement kOwnTexts[] = {
    {kPistol, kEnglish, "PISTOL"},
    {kPistol, kFrench, "PISTOLET"},
    {kPistol, kItalian, "PISTOLA"},
    {kPistol, kEditionSpanish, "PISTOLA"},
    {kAccessCard, kEnglish, "ACCESS CARD"},
    {kAccessCard, kFrench, "CARTE D'ACCES"},
    {kAccessCard, kItalian, "TESSERA ACCESSO"},
    {kAccessCard, kEditionSpanish, "TARJETA DE ACCESO"},
    {kSecondCard, kFrench, "\xFF"},
};

} // namespace

const TextReplacements edition_text_replacements = {kOwnTexts, int(std::size(kOwnTexts))};
