// The main menu: six entries in the large font, the one under the pointer
// highlighted; a click on an entry or F1..F6 chooses it. MULTIPLAYER GAME
// counts only while a network is there.
#include "frontend/front_end.h"

#include "frontend/entry.h"
#include "frontend/text_table.h"
#include "frontend/widgets.h"
#include "library/flic.h"
#include "library/input.h"
#include "library/pointer.h"
#include "library/sound.h"
#include "mission/edition.h"

namespace {

constexpr int kEntries       = 6;
constexpr int kNetworkEntry  = 4;
constexpr SLONG kTopY        = 125; // (y - 90) / 34 gives entries 1..6 over 125..327
constexpr SLONG kBottomY     = 327;
constexpr SLONG kOriginY     = 90;
constexpr SLONG kEntryStep   = 34;
constexpr SLONG kEntryX      = 208;
constexpr SLONG kFirstEntryY = 140;
constexpr SLONG kLineStep    = 16;
constexpr UBYTE kKeyF1       = 0x3B;
constexpr int kTextMainMenu  = 85;

// The entries in English, French and Italian; the Spanish build has its own.
constexpr const char* kMenuTexts[kEntries][kTextLanguages] = {
    {"CONFIGURE COMPANY", "CONFIGURER SOCIETE", "CONFIGURA COMPAGNIA"},
    {"BEGIN MISSION", "COMMENCER MISSION", "INIZIO MISSIONE"},
    {"LOAD AND SAVE GAME", "CHARG./SAUVER PARTIE", "CARICA E SALVA GIOCO"},
    {"MULTIPLAYER GAME", "JEU MULTI-JOUEURS", "GIOCO MULTIPLAYER"},
    {"RESTART GAME", "NOUVELLE PARTIE", "RICOMINCIA PARTITA"},
    {"QUIT TO DOS", "RETOUR AU DOS", "ESCI AL DOS"},
};
constexpr const char* kSpanishMenuTexts[kEntries] = {
    "CONFIGURAR COMPA\xA5IA", "EMPEZAR MISION", "CARGAR Y GRABAR",
    "JUEGO MULTIJUGADOR",     "NUEVA PARTIDA",  "SALIR AL DOS",
};

const char* menu_text(int entry) {
    if (kSpanishBuild) return kSpanishMenuTexts[entry - 1];
    return kMenuTexts[entry - 1][language < kTextLanguages ? language : 0];
}

UBYTE chosen_entry(bool network) {
    UBYTE chosen = 0;
    if (LeftButton) {
        LeftButton = 0;
        chosen     = menu_entry_at(MouseY, true);
    }
    for (int k = 0; k < kEntries; ++k)
        if (Inkey == kKeyF1 + k) chosen = UBYTE(k + 1);
    if (chosen == kNetworkEntry && !network) chosen = 0;
    return chosen;
}

} // namespace

UBYTE menu_entry_at(SLONG y, bool network_available) {
    if (y < kTopY || y > kBottomY) return 0;
    const auto entry = UBYTE((y - kOriginY) / kEntryStep);
    if (entry == kNetworkEntry && !network_available) return 0;
    return entry;
}

UBYTE main_menu_frame() {
    const bool network = edition_hooks.network_offered() != 0;
    print_title(text_of(kTextMainMenu));
    const UBYTE hovered       = menu_entry_at(MMouseY, network);
    const SpriteTable sprites = front_sprite_table();
    for (int k = 1; k <= kEntries; ++k)
        print_text(menu_text(k), kEntryX, kFirstEntryY + kEntryStep * (k - 1), kLineStep,
                   k == hovered ? kFontLargeLit : kFontLarge, sprites, kFrontSpacing, 0, 0,
                   kToWorkScreen);
    const UBYTE chosen = chosen_entry(network);
    if (chosen == 0) return SCREEN_MAIN_MENU;
    MouseSwap    = 1;
    MouseOldW    = 0;
    FlicFileName = "data/multiout.dat";
    PlaySample(2);
    PlayFlic(0, 0, flic_cues_none);
    store_work_screen();
    restore_work_screen();
    return chosen;
}
