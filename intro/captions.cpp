// Captions: one line of text in the band below the picture, drawn with the
// caption font ("data/mfnt-0", its sizes doubled into the 640 x 400 logical
// units the sprite routine takes), from the left edge, neither centred nor
// clipped other than by the sprite routine.
//
// Texts are stored in the font's own single-byte codes (32 to 168, the
// accented capitals of the DOS code page among them), read unsigned.
#include "intro/intro.h"

#include "library/files.h"
#include "library/screen.h"
#include "library/sprite.h"

#include "host/dpmi.h"

#include <cstring>

namespace intro {

// The French and Italian columns say what the English one says; row 13 names
// the device the subject is fitted with.
#if KALV_SPANISH
// clang-format off
const char* const intro_captions[kCaptions][3] = {
    {"", "", ""}, // 0
    {"NOMBRE CIUDAD : NUEVA HESSE EUROPA", "", ""}, // 1
    {"FECHA :1/85 NC (NUEVO CALENDARIO)", "", ""}, // 2
    {"HORA : 18:20 H", "", ""}, // 3
    {"SE REQUIEREN NUEVOS SUJETOS PARA RECLUTAR", "", ""}, // 4
    {"POSIBLE SUJETO LOCALIZADO", "", ""}, // 5
    {"DATOS DEL SUJETO : VARON", "", ""}, // 6
    {"DATOS DEL SUJETO : ALTURA :1,85M", "", ""}, // 7
    {"DATOS DEL SUJETO : PESO :70KG", "", ""}, // 8
    {"SUJETO ACEPTADO", "", ""}, // 9
    {"CAPTURAR AL SUJETO", "", ""}, // 10
    {"REGRESO AL CUARTEL GENERAL", "", ""}, // 11
    {"PREPARAR SUJETO PARA INGENIERIA BIOGENETICA", "", ""}, // 12
    {"DISPOSITIVO 'NEURO-LINK' ACTIVADO", "", ""}, // 13
    {"GENERANDO MIEMBRO DE REPUESTO", "", ""}, // 14
    {"OPERACION COMPLETADA", "", ""}, // 15
    {"APLICAR CAPA DE CAUCHO POLIMORFICO", "", ""}, // 16
    {"COMPROBACION DEL SISTEMA", "", ""}, // 17
    {"PREPARARSE PARA LA MISION", "", ""}, // 18
    {"COMIENZA LA MISION", "", ""}, // 19
};
// clang-format on
#else
// clang-format off
const char* const intro_captions[kCaptions][3] = {
    {"", "", ""}, // 0
    {"CITY NAME : NEW HESSEN EUROPE", "NOM DE VILLE : NOUVELLE HESSE EUROPE", "NOME CITTA' : NUOVA ASSIA EUROPA"}, // 1
    {"DATELINE :1/85 NC (NEW CALENDER)", "DATE :1/85 NC (NOUVEAU CALENDRIER)", "DATA :1/85 NC (NUOVO CALENDARIO)"}, // 2
    {"TIME : 18:20 HRS", "HEURE : 18:20 H", "ORA : 18:20"}, // 3
    {"NEW SUBJECTS REQUIRED FOR RECRUITMENT", "NOUVEAUX SUJETS REQUIS POUR RECRUTEMENT", "NUOVI SOGGETTI RICHIESTI PER RECLUTAMENTO"}, // 4
    {"POSSIBLE SUBJECT LOCATED", "SUJET POSSIBLE LOCALIS\x90", "POSSIBILE SOGGETTO LOCALIZZATO"}, // 5
    {"SUBJECT STATISTICS : MALE", "STATISTIQUES DU SUJET : MASCULIN", "STATISTICHE SOGGETTO : MASCHIO"}, // 6
    {"SUBJECT STATISTICS : HEIGHT :1.85M", "STATISTIQUES DU SUJET : TAILLE :1,85M", "STATISTICHE SOGGETTO : ALTEZZA :1,85M"}, // 7
    {"SUBJECT STATISTICS : WEIGHT :70KGS", "STATISTIQUES DU SUJET : POIDS :70KG", "STATISTICHE SOGGETTO : PESO :70KG"}, // 8
    {"SUBJECT ACCEPTED", "SUJET ACCEPT\x90", "SOGGETTO ACCETTATO"}, // 9
    {"ACQUIRE SUBJECT", "ACQU\x90RIR LE SUJET", "ACQUISIRE IL SOGGETTO"}, // 10
    {"RETURN TO HEADQUARTERS", "RETOUR AU QUARTIER G\x90N\x90RAL", "RITORNO AL QUARTIER GENERALE"}, // 11
    {"PREPARE SUBJECT FOR BIOGENETIC ENGINEERING", "PR\x90PARER LE SUJET AU G\x90NIE BIOG\x90N\x90TIQUE", "PREPARARE IL SOGGETTO ALLA BIOGENETICA"}, // 12
    {"DEVICE 'NEURO-LINK' ACTIVATED", "DISPOSITIF 'NEURO-LINK' ACTIV\x90", "DISPOSITIVO 'NEURO-LINK' ATTIVATO"}, // 13
    {"GENERATING REPLACEMENT LIMB", "G\x90N\x90RATION D'UN MEMBRE DE REMPLACEMENT", "GENERAZIONE ARTO SOSTITUTIVO"}, // 14
    {"OPERATION COMPLETED", "OP\x90RATION TERMIN\x90" "E", "OPERAZIONE COMPLETATA"}, // 15
    {"APPLY POLYMORPHIC RUBBER COATING", "APPLIQUER LE CAOUTCHOUC POLYMORPHE", "APPLICARE RIVESTIMENTO IN GOMMA POLIMORFA"}, // 16
    {"SYSTEM CHECK", "V\x90RIFICATION DU SYSTEME", "CONTROLLO DEL SISTEMA"}, // 17
    {"PREPARE FOR MISSION", "PR\x90PARATION DE LA MISSION", "PREPARARSI ALLA MISSIONE"}, // 18
    {"BEGIN MISSION", "D\x90" "BUT DE LA MISSION", "INIZIO MISSIONE"}, // 19
};
// clang-format on
#endif

namespace {

constexpr UBYTE kFirstGlyph = 32;
constexpr SWORD kBaseline   = 380; // logical y just below the letters
constexpr SWORD kSpaceGap   = 8;   // a space is this much wider than its glyph
// The hyphen and the apostrophe are short glyphs lifted to mid-height and to
// cap height.
constexpr SWORD kHyphenLift = 4, kApostropheLift = 8;

Sprite* glyphs() {
    return reinterpret_cast<Sprite*>(font_table);
}

ULONG glyph_count() {
    if (font_table == nullptr || font_table_end < font_table) return 0;
    return ULONG(font_table_end - font_table) / sizeof(Sprite);
}

SWORD lift(UBYTE c) {
    if (c == '-') return kHyphenLift;
    if (c == '\'') return kApostropheLift;
    return 0;
}

} // namespace

void prepare_caption_font() {
    const ULONG base = ptr_to_lin(font_data);
    Sprite* first    = glyphs();
    for (ULONG i = 0; i < glyph_count(); ++i) {
        first[i].Data += base;
        first[i].SWidth  = UBYTE(first[i].SWidth * 2);
        first[i].SHeight = UBYTE(first[i].SHeight * 2);
    }
    const int damaged = CheckSprites(first, first + glyph_count(), font_data, font_data_end,
                                     SpriteCoding::RowCoded);
    if (!ReportSpriteTable(intro_files[1].FName, intro_files[0].FName, first, first + glyph_count(),
                           damaged, "not drawn"))
        FatalExit(1);
}

void clear_caption() {
    if (WScreen == nullptr) return;
    std::memset(WScreen + kCaptionTop * kMcgaWidth, 0, kCaptionRows * kMcgaWidth);
}

void draw_caption(const char* text) {
    clear_caption();
    const ULONG count = glyph_count();
    SWORD x           = 0;
    for (const UBYTE* p = reinterpret_cast<const UBYTE*>(text); *p != 0; ++p) {
        const UBYTE c = *p;
        if (c < kFirstGlyph || ULONG(c - kFirstGlyph) >= count) continue;
        const Sprite& glyph = glyphs()[c - kFirstGlyph];
        if (c == ' ') {
            x = SWORD(x + kSpaceGap + glyph.SWidth);
            continue;
        }
        DrawASpriteMCGA(x, SWORD(kBaseline - glyph.SHeight - lift(c)), &glyph);
        x = SWORD(x + glyph.SWidth);
    }
}

} // namespace intro
