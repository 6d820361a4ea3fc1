// The text table of the three-language builds: one row per text id, English,
// French and Italian. Region, weapon and modification names are reached by
// arithmetic on their ids (text_table.h), so rows must never move.
#include "frontend/text_table.h"

#include "frontend/entry.h"

#include <cstddef>

// Accented capitals in the fonts' upper half.
#define E_ACUTE "\x90"
#define C_CEDIL "\x80"
// The accents are macros kept as separate literals because a hex escape takes every hex digit that
// follows it. Written in one piece, the code before "CHER" in the row for DROP WEAPON would
// swallow the C; neighbouring literals are joined only after the escapes are read. The escapes
// written out on lines of their own in the rows are split for the same reason.
#define A_GRAVE "\x85"

namespace {

// One text in the three languages, as pointers to string literals, which last for the whole run.
// The field order is the order of the initialisers in each row below, so swapping two fields would
// swap two languages throughout without any error from the compiler.
struct TextRow {
    // Goes to offset 0 of the id's group in the flat table, hence language number 0.
    const char* english;
    // Language number 1.
    const char* french;
    // Language number 2. Spanish has no field here; it comes from spanish_text_table under the
    // same ids.
    const char* italian;
};

// The position of a row is its text id, and the ids are also written as plain numbers elsewhere,
// such as 92 for ACCEPT. Weapon kind 1 is row 208, so kind 5, the UZI, is row 212. Words that
// occur twice, like RELOAD at 103 and 139, keep both rows because each id has its own users. A row
// given fewer than three strings would still compile, with null for the rest.
constexpr TextRow kRows[] = {
    // 0..49: region names
    {"ALGERIA", "ALG" E_ACUTE "RIE", "ALGERIA"},
    {"LYBIA", "LIBYE", "LIBIA"},
    {"MAURITANIA", "MAURITANIE", "MAURITANIA"},
    {"NIGERIA", "NIGERIA", "NIGERIA"},
    {"IRAQ", "IRAK", "IRAQ"},
    {"ARABIA", "ARABIE", "ARABIA"},
    {"SUDAN", "SOUDAN", "SUDAN"},
    {"ZAIRE", "ZAIRE", "ZAIRE"},
    {"KENYA", "KENYA", "KENYA"},
    {"MOZAMBIQUE", "MOZAMBIQUE", "MOZAMBICO"},
    {"SOUTH AFRICA", "AFRIQUE DU SUD", "SUDAFRICA"},
    {"WESTERN EUROPE", "EUROPE DE L'OUEST", "EUROPA OCCIDENTALE"},
    {"SCANDINAVIA", "SCANDINAVIE", "SCANDINAVIA"},
    {"CENTRAL EUROPE", "EUROPE CENTRALE", "EUROPA CENTRALE"},
    {"EASTERN EUROPE", "EUROPE DE L'EST", "EUROPA ORIENTALE"},
    {"IRAN", "IRAN", "IRAN"},
    {"INDIA", "INDE", "INDIA"},
    {"PACIFIC RIM", "BORD DU PACIFIQUE", "COSTA DEL PACIFICO"},
    {"INDONESIA", "INDON" E_ACUTE "SIE", "INDONESIA"},
    {"CHINA", "CHINE", "CINA"},
    {"FAR EAST", "EXTR" E_ACUTE "ME-ORIENT", "ESTREMO ORIENTE"},
    {"KAZAKHSTAN", "KAZAKHSTAN", "KAZAKISTAN"},
    {"SIBERIA", "SIB" E_ACUTE "RIE", "SIBERIA"},
    {"URALS", "OURAL", "URALI"},
    {"MONGOLIA", "MONGOLIE", "MONGOLIA"},
    {"GREENLAND", "GROENLAND", "GROENLANDIA"},
    {"NORTHEAST TERRITORIES", "TERRITOIRES DU NORD-EST", "TERRITORI DEL NORDEST"},
    {"YUKON", "YUKON", "YUKON"},
    {"ALASKA", "ALASKA", "ALASKA"},
    {"NORTHWEST TERRITORIES", "TERRITOIRES DU NORD-OUEST", "TERRITORI DEL NORDOVEST"},
    {"NEWFOUNDLAND", "TERRE-NEUVE", "TERRANOVA"},
    {"KAMCHATKA", "KAMTCHATKA", "KAMCIATKA"},
    {"WESTERN AUSTRALIA", "AUSTRALIE OCCIDENTALE", "AUSTRALIA OCCIDENTALE"},
    {"NORTHERN TERRITORIES", "TERRITOIRES DU NORD", "TERRITORI DEL NORD"},
    {"NEW SOUTH WALES", "NOUVELLE-GALLES DU SUD", "NUOVO GALLES DEL SUD"},
    {"COLOMBIA", "COLOMBIE", "COLOMBIA"},
    {"PERU", "P" E_ACUTE "ROU", "PERU"},
    {"ARGENTINA", "ARGENTINE", "ARGENTINA"},
    {"URUGUAY", "URUGUAY", "URUGUAY"},
    {"PARAGUAY", "PARAGUAY", "PARAGUAY"},
    {"BRAZIL", "BR" E_ACUTE "SIL", "BRASILE"},
    {"VENEZUALA", "VENEZUELA", "VENEZUELA"},
    {"MEXICO", "MEXIQUE", "MESSICO"},
    {"SOUTHERN STATES", E_ACUTE "TATS DU SUD", "STATI DEL SUD"},
    {"CALIFORNIA", "CALIFORNIE", "CALIFORNIA"},
    {"COLORADO", "COLORADO", "COLORADO"},
    {"NEW ENGLAND", "NOUVELLE-ANGLETERRE", "NUOVA INGHILTERRA"},
    {"MID WEST", "MIDWEST", "MIDWEST"},
    {"ROCKIES", "ROCHEUSES", "MONTAGNE ROCCIOSE"},
    {"ATLANTIC ACCELERATOR", "ACC" E_ACUTE "L" E_ACUTE "RATEUR ATLANTIQUE",
     "ACCELERATORE ATLANTICO"},
    // 50..56: network and panel
    {"MULTI PLAYER LEVEL", "NIVEAU MULTI-JOUEURS", "LIVELLO MULTIPLAYER"},
    {"PLEASE WAIT", "PATIENTEZ", "ATTENDERE"},
    {"AIR RAID T-", "RAID A" E_ACUTE "RIEN T-", "RAID AEREO T-"},
    {"NEED 50,000", "IL FAUT 50,000", "SERVONO 50,000"},
    {"AGENT KILLED", "AGENT TU" E_ACUTE, "AGENTE UCCISO"},
    {"GAME ACTIVE", "JEU ACTIF", "GIOCO ATTIVO"},
    {"NUMBER OF PLAYERS", "NOMBRE DE JOUEURS", "NUMERO DI GIOCATORI"},
    // 57..68: objectives and mission messages
    {"CRYO CHAMBER", "CHAMBRE CRYO", "CAMERA CRIO"},
    {"TAKE WEAPON", "PRENDRE ARME", "PRENDI ARMA"},
    {"DESTROY CAR", "D" E_ACUTE "TRUIRE V" E_ACUTE "HICULE", "DISTRUGGI AUTO"},
    {"USE VEHICLE", "UTILISER V" E_ACUTE "HICULE", "USA VEICOLO"},
    {"EVACUATE", E_ACUTE "VACUER", "EVACUA"},
    {"PERSUADE", "PERSUADER", "PERSUADI"},
    {"PROTECT", "PROT" E_ACUTE "GER", "PROTEGGI"},
    {"ASSASSINATE", "ASSASSINER", "ASSASSINA"},
    {"ELIMINATE AGENTS", E_ACUTE "LIMINER AGENTS", "ELIMINA AGENTI"},
    {"MISSION COMPLETE", "MISSION ACCOMPLIE", "MISSIONE COMPIUTA"},
    {"PRESS SPACE", "APPUYEZ SUR ESPACE", "PREMI SPAZIO"},
    {"MISSION FAILED", "MISSION RAT" E_ACUTE "E", "MISSIONE FALLITA"},
    // 69..84: agent status
    {"GOING", "EN ROUTE", "IN MARCIA"},
    {"PICKUP WEAPON", "RAMASSER ARME", "RACCOGLI ARMA"},
    {"FOLLOW", "SUIVRE", "SEGUI"},
    {"DROP WEAPON", "L" A_GRAVE "CHER ARME", "LASCIA ARMA"},
    {"HIT BY BULLET", "TOUCH" E_ACUTE " PAR BALLE", "COLPITO DA PROIETTILE"},
    {"HIT BY CAR", "RENVERS" E_ACUTE, "INVESTITO"},
    {"ON FIRE", "EN FEU", "IN FIAMME"},
    {"ENERGY DRAIN", "PERTE D'" E_ACUTE "NERGIE", "PERDITA DI ENERGIA"},
    {"DEAD", "MORT", "MORTO"},
    {"OBSERVING", "OBSERVE", "OSSERVA"},
    {"AWOL", "D" E_ACUTE "SERTEUR", "DISERTORE"},
    {"RUNNING AWAY", "EN FUITE", "IN FUGA"},
    {"DROWNING", "NOYADE", "ANNEGA"},
    {"DANGER CAR", "DANGER V" E_ACUTE "HICULE", "PERICOLO AUTO"},
    {"USING WEAPON", "UTILISE ARME", "USA ARMA"},
    {"CHIP REMOVED", "PUCE RETIR" E_ACUTE "E", "CHIP RIMOSSO"},
    // 85..91: screen titles
    {"MAIN MENU", "MENU PRINCIPAL", "MENU PRINCIPALE"},
    {"LOAD-SAVE GAME", "CHARGER-SAUVER", "CARICA-SALVA GIOCO"},
    {"MULTI PLAYER", "MULTI-JOUEURS", "MULTIPLAYER"},
    {"MISSION BRIEF", "BRIEFING", "BRIEFING MISSIONE"},
    {"TEAM SELECTION", "CHOIX DE L'" E_ACUTE "QUIPE", "SELEZIONE SQUADRA"},
    {"RESEARCH", "RECHERCHE", "RICERCA"},
    {"MISSION DEBRIEFING", "RAPPORT DE MISSION", "RAPPORTO MISSIONE"},
    // 92..111: buttons
    {"ACCEPT", "ACCEPTER", "CONFERMA"},
    {"MENU", "MENU", "MENU"},
    {"OK", "OK", "OK"},
    {"CANCEL", "ANNULER", "ANNULLA"},
    {"BRIEF", "BRIEFING", "BRIEFING"},
    {"RESEARCH", "RECHERCHE", "RICERCA"},
    {"TEAM", E_ACUTE "QUIPE", "SQUADRA"},
    {"MODS", "MODIFS", "MODIFICHE"},
    {"EQUIP", E_ACUTE "QUIPER", "EQUIPAGGIA"},
    {"SELL", "VENDRE", "VENDI"},
    {"PURCHASE", "ACHETER", "COMPRA"},
    {"RELOAD", "RECHARGER", "RICARICA"},
    {"FUNDING+", "FONDS+", "FONDI+"},
    {"FUNDING-", "FONDS-", "FONDI-"},
    {"INFO", "INFO", "INFO"},
    {"ENHANCE", "AM" E_ACUTE "LIORER", "MIGLIORA"},
    {"LOAD", "CHARGER", "CARICA"},
    {"SAVE", "SAUVER", "SALVA"},
    {"MAP", "CARTE", "MAPPA"},
    {"REPLAY", "REJOUER", "RIGIOCA"},
    // 112..124: world map
    {"NAME", "NOM", "NOME"},
    {"POP", "POP", "POP"},
    {"STAT", "ETAT", "STATO"},
    {"TAX", "TAXE", "TASSE"},
    {"OWN", "PROPR", "PROPR"},
    {"UNKNOWN", "INCONNU", "SCONOSCIUTO"},
    {"VERY HAPPY",
     "TR"
     "\x8A"
     "S HEUREUX",
     "MOLTO FELICE"},
    {"HAPPY", "HEUREUX", "FELICE"},
    {"CONTENT", "SATISFAIT", "CONTENTO"},
    {"UNHAPPY", "M" E_ACUTE "CONTENT", "SCONTENTO"},
    {"DISCONTENT", "INSATISFAIT", "INSODDISFATTO"},
    {"REBELLIOUS", "REBELLE", "RIBELLE"},
    {"EMPTY", "VIDE", "VUOTO"},
    // 125..134: team and company setup
    {"SPECIAL AGENT", "AGENT SP" E_ACUTE "CIAL", "AGENTE SPECIALE"},
    {"SELECT DETAIL TO CHANGE", "CHOISIR LE D" E_ACUTE "TAIL", "SCEGLI COSA CAMBIARE"},
    {"COLOUR AND LOGO", "COULEUR ET LOGO", "COLORE E LOGO"},
    {"COMPANY NAME", "NOM DE LA SOCI" E_ACUTE "T" E_ACUTE, "NOME COMPAGNIA"},
    {"YOUR NAME", "VOTRE NOM", "IL TUO NOME"},
    {"CHANGE COLOUR AND LOGO", "CHANGER COULEUR ET LOGO", "CAMBIA COLORE E LOGO"},
    {"COLOUR", "COULEUR", "COLORE"},
    {"LOGO", "LOGO", "LOGO"},
    {"CHANGE COMPANY NAME", "CHANGER NOM DE SOCI" E_ACUTE "T" E_ACUTE, "CAMBIA NOME COMPAGNIA"},
    {"ENTER YOUR NAME", "ENTREZ VOTRE NOM", "INSERISCI IL NOME"},
    // 135..146: equipment and research
    {"COST",
     "CO"
     "\x96"
     "T",
     "COSTO"},
    {"AMMO", "MUNITIONS", "MUNIZIONI"},
    {"RANGE", "PORT" E_ACUTE "E", "PORTATA"},
    {"SHOT", "TIR", "COLPO"},
    {"RELOAD", "RECHARGER", "RICARICA"},
    {"AUTOMATIC", "AUTOMATIQUE", "AUTOMATICA"},
    {"HEAVY", "LOURDE", "PESANTE"},
    {"ASSAULT", "ASSAUT", "ASSALTO"},
    {"MISCELLANEOUS", "DIVERS", "VARIE"},
    {"MIN FUNDING", "FONDS MIN", "FONDI MIN"},
    {"MAX FUNDING", "FONDS MAX", "FONDI MAX"},
    {"RESEARCHING", "RECHERCHE EN COURS", "RICERCA IN CORSO"},
    // 147..149: leaving the front end
    {"LOGGING OUT", "FIN DU JEU", "IN USCITA"},
    {"LOADING MULTIPLAYER", "CHARGEMENT MULTI-JOUEURS", "CARICAMENTO MULTIPLAYER"},
    {"LOADING GAME", "CHARGEMENT", "CARICAMENTO"},
    // 150..171: debriefing
    {"MISSION STATUS:", "STATUT DE LA MISSION:", "STATO MISSIONE:"},
    {"COMPLETED", "ACCOMPLIE", "COMPIUTA"},
    {"WITHDREW FROM MISSION", "RETRAIT DE LA MISSION", "RITIRO DALLA MISSIONE"},
    {"FAILED", E_ACUTE "CHEC", "FALLITA"},
    {"AGENTS USED:", "AGENTS ENGAG" E_ACUTE "S:", "AGENTI USATI:"},
    {"NEW AGENTS GAINED:", "NOUVEAUX AGENTS:", "NUOVI AGENTI:"},
    {"TIME IN MISSION:", "DUR" E_ACUTE "E DE LA MISSION:", "DURATA MISSIONE:"},
    {"HOURS", "HEURES", "ORE"},
    {"DAYS", "JOURS", "GIORNI"},
    {"VALUE OF DAMAGE:", "VALEUR DES D" E_ACUTE "G" A_GRAVE "TS:", "VALORE DEI DANNI:"},
    {"ENEMY AGENTS KILLED:", "AGENTS ENNEMIS TU" E_ACUTE "S:", "AGENTI NEMICI UCCISI:"},
    {"CRIMINALS KILLED:", "CRIMINELS TU" E_ACUTE "S:", "CRIMINALI UCCISI:"},
    {"CIVILIANS KILLED", "CIVILS TU" E_ACUTE "S", "CIVILI UCCISI"},
    {"POLICE KILLED:", "POLICIERS TU" E_ACUTE "S:", "POLIZIOTTI UCCISI:"},
    {"GUARDS KILLED:", "GARDES TU" E_ACUTE "S:", "GUARDIE UCCISE:"},
    {"PEOPLE PERSUADED:", "PERSONNES PERSUAD" E_ACUTE "ES:", "PERSONE PERSUASE:"},
    {"HIT ACCURACY:", "PR" E_ACUTE "CISION:", "PRECISIONE:"},
    {"NO BULLETS FIRED", "AUCUN TIR", "NESSUN COLPO SPARATO"},
    {"RESEARCH ON", "RECHERCHE SUR", "RICERCA SU"},
    {"NEW WEAPONRY HAS BEEN SUBMITTED", "UN NOUVEL ARMEMENT A " E_ACUTE "T" E_ACUTE " REMIS",
     "NUOVE ARMI SONO STATE CONSEGNATE"},
    {"TO THE RESEARCH DEPARTMENT", "AU SERVICE DE RECHERCHE", "AL REPARTO RICERCHE"},
    {"MISSION STATISTICS", "STATISTIQUES DE MISSION", "STATISTICHE MISSIONE"},
    // 172..189: modification descriptions, in the order of their names (190..207)
    {"REPLACEMENT METAL LEGS. SERVO ASSISTED HYDRAULICS ALLOW QUICKER MOVEMENT.",
     "JAMBES DE M" E_ACUTE "TAL. L'HYDRAULIQUE ASSIST" E_ACUTE "E PERMET DE BOUGER PLUS VITE.",
     "GAMBE DI METALLO. L'IDRAULICA SERVOASSISTITA PERMETTE MOVIMENTI PIU' RAPIDI."},
    {"STRONGER LEG FRAME. FASTER PISTONS CARRY THE AGENT FURTHER IN EACH STRIDE.",
     "CH"
     "\x83"
     "SSIS RENFORC" E_ACUTE ". DES PISTONS PLUS RAPIDES ALLONGENT LA FOUL" E_ACUTE "E.",
     "TELAIO RINFORZATO. PISTONI PIU' VELOCI ALLUNGANO OGNI PASSO."},
    {"TITANIUM LEGS. THE AGENT RUNS AT THE LIMIT OF WHAT THE BODY CAN BEAR.",
     "JAMBES EN TITANE. L'AGENT COURT " A_GRAVE " LA LIMITE DE CE QUE SUPPORTE LE CORPS.",
     "GAMBE IN TITANIO. L'AGENTE CORRE AL LIMITE DI CIO' CHE IL CORPO SOPPORTA."},
    {"METAL ARMS. HEAVIER WEAPONS CAN BE CARRIED WITHOUT SLOWING DOWN.",
     "BRAS DE M" E_ACUTE "TAL. DES ARMES PLUS LOURDES SONT PORT" E_ACUTE "ES SANS RALENTIR.",
     "BRACCIA DI METALLO. ARMI PIU' PESANTI SENZA RALLENTARE."},
    {"REINFORCED ARMS. THE AIM STAYS STEADY UNDER THE RECOIL OF AUTOMATIC FIRE.",
     "BRAS RENFORC" E_ACUTE "S. LA VIS" E_ACUTE "E RESTE STABLE SOUS LE RECUL.",
     "BRACCIA RINFORZATE. LA MIRA RESTA FERMA SOTTO IL RINCULO."},
    {"HYDRAULIC ARMS. ANY WEAPON IS CARRIED AS IF IT WEIGHED NOTHING.",
     "BRAS HYDRAULIQUES. TOUTE ARME SEMBLE NE RIEN PESER.",
     "BRACCIA IDRAULICHE. OGNI ARMA SEMBRA NON PESARE NULLA."},
    {"ARMOURED CHEST PLATE. BULLETS DO LESS HARM.",
     "PLASTRON BLIND" E_ACUTE ". LES BALLES BLESSENT MOINS.",
     "CORAZZA PETTORALE. I PROIETTILI FANNO MENO DANNI."},
    {"LAYERED CHEST ARMOUR. MOST SMALL ARMS FIRE IS TURNED ASIDE.",
     "ARMURE EN COUCHES. LA PLUPART DES TIRS L" E_ACUTE "GERS SONT D" E_ACUTE "VI" E_ACUTE "S.",
     "CORAZZA A STRATI. QUASI TUTTI I COLPI LEGGERI VENGONO DEVIATI."},
    {"FULL TORSO SHELL. THE AGENT SURVIVES WHAT WOULD KILL ANY OTHER.",
     "COQUE INT" E_ACUTE "GRALE. L'AGENT SURVIT " A_GRAVE " CE QUI TUERAIT UN AUTRE.",
     "GUSCIO INTEGRALE. L'AGENTE SOPRAVVIVE A CIO' CHE UCCIDEREBBE CHIUNQUE."},
    {"ARTIFICIAL HEART. WOUNDS HEAL SLOWLY OVER TIME.",
     "COEUR ARTIFICIEL. LES BLESSURES GU" E_ACUTE "RISSENT LENTEMENT.",
     "CUORE ARTIFICIALE. LE FERITE GUARISCONO LENTAMENTE."},
    {"IMPROVED HEART. THE BLOOD CARRIES REPAIR AGENTS TO EVERY WOUND.",
     "COEUR AM" E_ACUTE "LIOR" E_ACUTE ". LE SANG PORTE DES R" E_ACUTE "PARATEURS AUX BLESSURES.",
     "CUORE MIGLIORATO. IL SANGUE PORTA AGENTI RIPARATORI ALLE FERITE."},
    {"CYBERNETIC HEART. WOUNDS CLOSE ALMOST AS FAST AS THEY OPEN.",
     "COEUR CYBERN" E_ACUTE "TIQUE. LES PLAIES SE FERMENT PRESQUE AUSSIT"
     "\x93"
     "T.",
     "CUORE CIBERNETICO. LE FERITE SI CHIUDONO QUASI SUBITO."},
    {"OPTICAL IMPLANTS. TARGETS ARE SEEN FURTHER AWAY.",
     "IMPLANTS OPTIQUES. LES CIBLES SONT VUES DE PLUS LOIN.",
     "IMPIANTI OTTICI. I BERSAGLI SONO VISTI PIU' LONTANO."},
    {"TARGETING EYES. THE AGENT PICKS OUT THREATS IN A CROWD.",
     "YEUX DE VIS" E_ACUTE "E. L'AGENT REP"
     "\x8A"
     "RE LES MENACES DANS LA FOULE.",
     "OCCHI DI PUNTAMENTO. L'AGENTE INDIVIDUA LE MINACCE NELLA FOLLA."},
    {"TELESCOPIC EYES. NOTHING MOVES ON THE STREET UNSEEN.",
     "YEUX T" E_ACUTE "LESCOPIQUES. RIEN NE BOUGE DANS LA RUE SANS "
     "\x90"
     "TRE VU.",
     "OCCHI TELESCOPICI. NULLA SI MUOVE PER STRADA SENZA ESSERE VISTO."},
    {"NEURAL LINK. THE AGENT REACTS FASTER TO DANGER.",
     "LIEN NEURONAL. L'AGENT R" E_ACUTE "AGIT PLUS VITE AU DANGER.",
     "COLLEGAMENTO NEURALE. L'AGENTE REAGISCE PRIMA AL PERICOLO."},
    {"COMBAT PROCESSOR. DECISIONS ARE TAKEN BEFORE THE ENEMY MOVES.",
     "PROCESSEUR DE COMBAT. LES D" E_ACUTE "CISIONS PR" E_ACUTE "C"
     "\x8A"
     "DENT L'ENNEMI.",
     "PROCESSORE DA COMBATTIMENTO. SI DECIDE PRIMA CHE IL NEMICO SI MUOVA."},
    {"FULL CORTEX REPLACEMENT. THE AGENT IS MORE MACHINE THAN MAN.",
     "CORTEX REMPLAC" E_ACUTE ". L'AGENT EST PLUS MACHINE QU'HOMME.",
     "CORTECCIA SOSTITUITA. L'AGENTE E' PIU' MACCHINA CHE UOMO."},
    // 190..207: modification names
    {"LEGS V1", "JAMBES V1", "GAMBE V1"},
    {"LEGS V2", "JAMBES V2", "GAMBE V2"},
    {"LEGS V3", "JAMBES V3", "GAMBE V3"},
    {"ARMS V1", "BRAS V1", "BRACCIA V1"},
    {"ARMS V2", "BRAS V2", "BRACCIA V2"},
    {"ARMS V3", "BRAS V3", "BRACCIA V3"},
    {"CHEST V1", "TORSE V1", "TORACE V1"},
    {"CHEST V2", "TORSE V2", "TORACE V2"},
    {"CHEST V3", "TORSE V3", "TORACE V3"},
    {"HEART V1", "COEUR V1", "CUORE V1"},
    {"HEART V2", "COEUR V2", "CUORE V2"},
    {"HEART V3", "COEUR V3", "CUORE V3"},
    {"EYES V1", "YEUX V1", "OCCHI V1"},
    {"EYES V2", "YEUX V2", "OCCHI V2"},
    {"EYES V3", "YEUX V3", "OCCHI V3"},
    {"BRAIN V1", "CERVEAU V1", "CERVELLO V1"},
    {"BRAIN V2", "CERVEAU V2", "CERVELLO V2"},
    {"BRAIN V3", "CERVEAU V3", "CERVELLO V3"},
    // 208..226: weapon names (weapon kinds 1..19)
    {"PERSUADERTRON", "PERSUADOTRON", "PERSUASORE"},
    {"AIR RAID COM", "COM RAID A" E_ACUTE "RIEN", "COM RAID AEREO"},
    {"GAUSS GUN", "CANON GAUSS", "CANNONE GAUSS"},
    {"SHOTGUN", "FUSIL " A_GRAVE " POMPE", "FUCILE A POMPA"},
    {"UZI", "UZI", "UZI"},
    {"MINI-GUN", "MINI-CANON", "MINIGUN"},
    {"LASER", "LASER", "LASER"},
    {"FLAMER", "LANCE-FLAMMES", "LANCIAFIAMME"},
    {"LONG RANGE", "LONGUE PORT" E_ACUTE "E", "LUNGA GITTATA"},
    {"SCANNER", "SCANNER", "SCANNER"},
    {"MEDIKIT", "M" E_ACUTE "DIKIT", "KIT MEDICO"},
    {"TIME BOMB", "BOMBE " A_GRAVE " RETARDEMENT", "BOMBA A TEMPO"},
    {"CLONE SHIELD", "BOUCLIER CLONE", "SCUDO CLONE"},
    {"ACCESS CARD1",
     "CARTE D'ACC"
     "\x8A"
     "S1",
     "TESSERA ACCESSO1"},
    {"ACCESS CARD2",
     "CARTE D'ACC"
     "\x8A"
     "S2",
     "TESSERA ACCESSO2"},
    {"AUTO MAPPER", "AUTO-CARTE", "AUTOMAPPA"},
    {"ENERGY SHIELD", "BOUCLIER " E_ACUTE "NERGIE", "SCUDO ENERGETICO"},
    {"SHIELD1.", "BOUCLIER1.", "SCUDO1."},
    {"SHIELD2.", "BOUCLIER2.", "SCUDO2."},
};
// Catches a row added or lost, but not two rows exchanged, nor one inserted while another is
// removed. After such an edit the ids in the section comments have to be checked by hand.
static_assert(std::size(kRows) == kTextIds, "one row per text id");

// Turns the rows into one flat array of pointers, grouped by id and then by language. It is
// constexpr so that the whole table can be made at compile time; only pointers are copied, not the
// texts.
constexpr TextTable flatten() {
    // The braces set every entry to null, so whatever the loop doesn't write has a known value.
    TextTable table{};
    for (int id = 0; id < kTextIds; ++id) {
        // The index is three times the id plus the language number. For id 212 the three writes go
        // to 636, 637 and 638, so the French name of the UZI is entry 637. The reader in
        // derive_edition_table uses the same formula with kTextLanguages in place of the 3.
        table[std::size_t(3 * id)]     = kRows[id].english;
        table[std::size_t(3 * id + 1)] = kRows[id].french;
        table[std::size_t(3 * id + 2)] = kRows[id].italian;
    }
    return table; // the last three stay null
}

} // namespace

// constinit makes the build fail if the table could not be filled at compile time. It therefore
// holds its texts before any run-time initialisation begins, and code that runs during start-up
// can read it.
constinit const TextTable text_table = flatten();

namespace {

// The edition's table: for each of its ids the three languages and Spanish.
using EditionTable = std::array<const char*, std::size_t(kEditionTextLanguages* kEditionTextIds)>;

// Builds the table in two passes: first the shared texts are moved to the edition's own ids with
// Spanish added, then the edition's replacements are written over them. The passes can't be
// exchanged, or the shared texts would overwrite the replacements.
EditionTable derive_edition_table() {
    // Starts as all nulls, so an edition id that neither pass fills stays null, which text_in and
    // text_of turn into an empty string.
    EditionTable table{};
    for (int id = 0; id < kTextIds; ++id) {
        // The edition numbers its texts differently: id counts rows of the shared table, own
        // counts those of the edition. If two ids shared an edition id, the later one would win.
        const int own = edition_text_id(id);
        // A negative number means that the edition doesn't have this text. Only this lower bound
        // is tested, so the mapping must keep its results below kEditionTextIds.
        if (own < 0) continue;
        // The two tables have different group sizes, three languages in the source and four in the
        // target. If id 20 maps to edition id 10, its Italian text moves from entry 3 * 20 + 2 =
        // 62 to entry 4 * 10 + 2 = 42. Using one size for both would mix up the languages from the
        // second text on.
        for (int lang = 0; lang < kTextLanguages; ++lang)
            table[std::size_t(kEditionTextLanguages * own + lang)] =
                text_table[std::size_t(kTextLanguages * id + lang)];
        // The Spanish table holds one text per id, so it is indexed by the shared id alone, while
        // the target still uses the edition id.
        table[std::size_t(kEditionTextLanguages * own + kEditionSpanish)] =
            spanish_text_table[std::size_t(id)];
    }
    // Replacements name their target by edition id, not by shared id, so they can also fill texts
    // that the shared table lacks.
    const TextReplacements& own = edition_text_replacements;
    // Rows apply in order: when two name the same id and language, the later one stays.
    for (int i = 0; i < own.count; ++i) {
        const TextReplacement& r = own.rows[i];
        // A row whose id or language is out of range is skipped without a message. Both need
        // checking: with four languages, id 5 and language 4 would give entry 24, which lies
        // inside the array but is the English text of id 6. The pointer itself is stored, so the
        // replacement text must live as long as the table.
        if (r.id >= 0 && r.id < kEditionTextIds && r.language >= 0 &&
            r.language < kEditionTextLanguages)
            table[std::size_t(kEditionTextLanguages * r.id + r.language)] = r.text;
    }
    return table;
}

} // namespace

// Looks up a text by the edition's own id and returns null when there is none, leaving the caller
// to choose a fallback. The table is built once, by the first call even if its arguments are out
// of range, and later calls share it. Replacements changed after that call have no effect.
const char* edition_text(int edition_id, int language_number) {
    // Built on first use, after every constant table is in place.
    static const EditionTable table = derive_edition_table();
    // Negative ids are expected here: text_in and text_of pass on the result of edition_text_id
    // unchecked, and this test turns "not in this edition" into null. The language is checked
    // separately because a wrong one could land on a neighbouring text.
    if (edition_id < 0 || edition_id >= kEditionTextIds || language_number < 0 ||
        language_number >= kEditionTextLanguages)
        return nullptr;
    // Can still be null for an id within range, when neither the copying nor a replacement filled
    // the entry.
    return table[std::size_t(kEditionTextLanguages * edition_id + language_number)];
}

// Takes a shared id and translates it to the edition's, so callers keep one set of ids whichever
// edition is built. The result comes from the edition's table, not from text_table, and so
// includes any replacement.
const char* text_in(int id, int language_number) {
    // Accepts only the three languages of the shared table. The edition's table also holds
    // Spanish, but that is reached through text_of.
    if (language_number < 0 || language_number >= kTextLanguages) return "";
    const char* text = edition_text(edition_text_id(id), language_number);
    // Callers such as the drawing code print the result without a test, so a missing text becomes
    // an empty string, not null.
    return text != nullptr ? text : "";
}

// The lookup the screens use: the language comes from the build or the current setting instead of
// an argument. With language 1, id 92 gives "ACCEPTER", provided the edition has that text and
// doesn't replace it.
const char* text_of(int id) {
    // The setting is read on every call, so a change of language shows at the next text fetched.
    if (!kSpanishBuild) return text_in(id, language);
    // A Spanish build ignores the language setting. It asks edition_text directly because text_in
    // is limited to the three shared languages.
    const char* text = edition_text(edition_text_id(id), kEditionSpanish);
    // The same fallback as in text_in: a text without a Spanish version gives an empty string and
    // doesn't fall back to English.
    return text != nullptr ? text : "";
}
