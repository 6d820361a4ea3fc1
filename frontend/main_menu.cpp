// The main menu: the edition's entries in the large font, the one under the
// pointer highlighted; a click on an entry or F1 onwards chooses it.
// MULTIPLAYER GAME counts only while a network is there.
#include "frontend/front_end.h"

#include "frontend/entry.h"
#include "frontend/front_end_edition.h"
#include "frontend/text_table.h"
#include "frontend/widgets.h"
#include "library/flic.h"
#include "library/input.h"
#include "library/pointer.h"
#include "library/sound.h"
#include "mission/edition.h"

namespace {

constexpr int kEntries       = 6;
constexpr SLONG kTopY        = 125; // (y - 90) / 34 gives rows 1..6 over 125..327
constexpr SLONG kBottomY     = 327; // the last y that highlights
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

// The row chosen by a click or a function key, 0 for none.
UBYTE chosen_row(bool network) {
    const FrontEndEdition& e = front_end_edition;
    UBYTE chosen             = 0;
    if (LeftButton) {
        LeftButton = 0;
        chosen     = menu_row_at(MouseY, e.menu_click_bottom, true);
    }
    if (const UBYTE by_key = menu_row_for_key(Inkey)) chosen = by_key;
    if (chosen != 0 && e.menu_rows[chosen - 1].needs_network && !network) chosen = 0;
    return chosen;
}

} // namespace

UBYTE menu_row_at(SLONG y, SLONG bottom, bool network_available) {
    if (y < kTopY || y > bottom || y > kBottomY) return 0;
    const auto row           = UBYTE((y - kOriginY) / kEntryStep);
    const FrontEndEdition& e = front_end_edition;
    if (row > e.menu_row_count) return 0;
    if (e.menu_rows[row - 1].needs_network && !network_available) return 0;
    return row;
}

UBYTE menu_row_for_key(UBYTE scan) {
    const int row = int(scan) - kKeyF1 + 1;
    return row >= 1 && row <= front_end_edition.menu_row_count ? UBYTE(row) : 0;
}

UBYTE menu_entry_at(SLONG y, bool network_available) {
    return menu_row_at(y, kBottomY, network_available);
}

UBYTE main_menu_frame() {
    const bool network = edition_hooks.network_offered() != 0;
    print_title(text_of(kTextMainMenu));
    const FrontEndEdition& e  = front_end_edition;
    const UBYTE hovered       = menu_entry_at(MMouseY, network);
    const SpriteTable sprites = front_sprite_table();
    for (int k = 1; k <= e.menu_row_count; ++k)
        print_text(menu_text(e.menu_rows[k - 1].label), kEntryX,
                   kFirstEntryY + kEntryStep * (k - 1), kLineStep,
                   k == hovered ? kFontLargeLit : kFontLarge, sprites, kFrontSpacing, 0, 0,
                   kToWorkScreen);
    const UBYTE chosen = chosen_row(network);
    if (chosen == 0) return SCREEN_MAIN_MENU;
    MouseSwap    = 1;
    MouseOldW    = 0;
    FlicFileName = e.menu_animation;
    PlaySample(2);
    PlayFlic(0, 0, flic_cues_none);
    store_work_screen();
    restore_work_screen();
    return e.menu_rows[chosen - 1].screen;
}
