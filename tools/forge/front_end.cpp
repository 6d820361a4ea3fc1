// The front end's own files: the logo sheet of the corporations (40 logos of
// 32 x 32 bytes, each its own shape), its small copy for the world map (16 x
// 16), the company screen's background and the mission texts.
#include "tools/forge/flics.h"
#include "tools/forge/forge.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kLogos = 40, kLogoSide = 32;

// Logo n: one of eight outlines (disc, square, diamond, triangle, cross, ring,
// bars, chevron) with one of five marks cut into it, so no two are alike.
bool logo_pixel(int n, int x, int y) {
    const int cx = x - 16, cy = y - 16;
    const int ax = std::abs(cx), ay = std::abs(cy);
    bool in = false;
    switch (n % 8) {
    case 0: in = cx * cx + cy * cy < 196; break;
    case 1: in = ax < 13 && ay < 13; break;
    case 2: in = ax + ay < 15; break;
    case 3: in = y > 3 && y < 28 && 2 * ax < y - 2; break;
    case 4: in = (ax < 5 && ay < 14) || (ay < 5 && ax < 14); break;
    case 5: in = cx * cx + cy * cy < 196 && cx * cx + cy * cy > 64; break;
    case 6: in = ay < 13 && ax < 13 && (y / 4) % 2 == 0; break;
    default: in = ay < 12 && std::abs(cy - ax / 2) < 5; break;
    }
    switch (n / 8) {
    case 1: in = in && !(ax < 3 && ay < 3); break;                     // a hole in the middle
    case 2: in = in && !(cx > 0 && cy < 0 && ax < 7 && ay < 7); break; // a corner cut
    case 3: in = in && (x + y) % 6 != 0; break;                        // diagonal stripes
    case 4: in = in && !(ay < 2); break;                               // a band across
    default: break;
    }
    return in;
}

Bytes forge_logos() {
    Bytes sheet(size_t(kLogos * kLogoSide * kLogoSide), 0);
    for (int n = 0; n < kLogos; ++n)
        for (int y = 0; y < kLogoSide; ++y)
            for (int x = 0; x < kLogoSide; ++x)
                if (logo_pixel(n, x, y))
                    sheet[size_t((n * kLogoSide + y) * kLogoSide + x)] = uint8_t(1 + (x + y) % 3);
    return sheet;
}

// ---- Mission texts ----------------------------------------------------------------
// Prices, then the briefing in sections that INFO reveals one by one. Each
// language has its own words; the sentences are put together per mission so
// that no two texts are alike.
constexpr int kMissions = 50;

struct Words {
    const char* goals[5];
    const char* places[5];
    const char* closing;
    const char* more[4]; // what the later sections add
};

const Words kWords[3] = {
    {{"TAKE THE CITY FROM ITS RULERS", "BRING THEIR LEADER TO OUR CAUSE",
      "REMOVE THE AGENTS GUARDING THE ROUTE", "PROTECT OUR ENVOY ON HIS WAY",
      "SEIZE THE WEAPON STORE BY FORCE"},
     {"THE HARBOUR", "THE MARKET", "THE STATION", "THE OLD TOWN", "THE TOWERS"},
     "ACT QUICKLY AND LEAVE NO TRACE.",
     {"OUR SOURCES SPEAK OF GUARDS AT EVERY CORNER.", "A RIVAL CORPORATION HAS SENT ITS OWN TEAM.",
      "THE POLICE WILL NOT INTERFERE TONIGHT.", "A VEHICLE WAITS NEAR THE SOUTHERN ROAD."}},
    {{"PRENEZ LA VILLE A SES MAITRES", "RALLIEZ LEUR CHEF A NOTRE CAUSE",
      "ELIMINEZ LES AGENTS QUI GARDENT LA ROUTE", "PROTEGEZ NOTRE ENVOYE EN CHEMIN",
      "PRENEZ LE DEPOT D'ARMES PAR LA FORCE"},
     {"LE PORT", "LE MARCHE", "LA GARE", "LA VIEILLE VILLE", "LES TOURS"},
     "AGISSEZ VITE ET SANS LAISSER DE TRACE.",
     {"NOS SOURCES PARLENT DE GARDES A CHAQUE COIN.",
      "UNE SOCIETE RIVALE A ENVOYE SA PROPRE EQUIPE.", "LA POLICE N'INTERVIENDRA PAS CETTE NUIT.",
      "UN VEHICULE ATTEND PRES DE LA ROUTE DU SUD."}},
    {{"PRENDETE LA CITTA AI SUOI PADRONI", "PORTATE IL LORO CAPO ALLA NOSTRA CAUSA",
      "ELIMINATE GLI AGENTI DI GUARDIA", "PROTEGGETE IL NOSTRO INVIATO",
      "PRENDETE IL DEPOSITO D'ARMI CON LA FORZA"},
     {"IL PORTO", "IL MERCATO", "LA STAZIONE", "LA CITTA VECCHIA", "LE TORRI"},
     "AGITE IN FRETTA E SENZA LASCIARE TRACCE.",
     {"LE NOSTRE FONTI PARLANO DI GUARDIE OVUNQUE.",
      "UNA COMPAGNIA RIVALE HA MANDATO LA SUA SQUADRA.", "LA POLIZIA NON INTERVERRA STANOTTE.",
      "UN VEICOLO ASPETTA VICINO ALLA STRADA SUD."}},
};

// Missions 1 and 17 (the first offers of the world map) have fixed prices and
// a first section longer than one page.
bool long_mission(int m) {
    return m == 1 || m == 17;
}

std::string mission_text(int m, int language) {
    const Words& w = kWords[language];
    char line[64];
    std::string t;
    const int info = long_mission(m) ? 2 : 1 + m % 4;
    for (int i = 0; i < info; ++i) {
        std::snprintf(line, sizeof line, "%d\n",
                      long_mission(m) ? 2000 + 1000 * i : 500 * (i + 1 + m % 3));
        t += line;
    }
    t += "|\n";
    for (int i = 0; i < 4; ++i) {
        const char* mark = i == 1 ? "A" : (i == 3 && m % 5 == 0 ? "O" : "");
        std::snprintf(line, sizeof line, "%d%s\n",
                      long_mission(m) ? 1000 * (i + 1) : 400 * (i + 1) + 100 * (m % 4), mark);
        t += line;
    }
    t += "|\n";
    std::snprintf(line, sizeof line, "%02d. ", m);
    t += line;
    t += w.goals[m % 5];
    t += " IN ";
    t += w.places[(m / 5) % 5];
    t += ".\\";
    const int repeats = long_mission(m) ? 12 : 1;
    for (int r = 0; r < repeats; ++r) {
        t += w.more[(m + r) % 4];
        t += r % 3 == 2 ? "\n\n" : "\n";
    }
    t += w.closing;
    for (int i = 0; i < info; ++i) {
        t += "|";
        t += w.more[(m + i + 1) % 4];
        t += "\\";
        t += w.goals[(m + i + 2) % 5];
        t += ".";
    }
    t += "\n";
    return t;
}

Bytes as_bytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// The world map's small logos (16 x 16): each 2 x 2 block of the big logo
// is set when any of its pixels is.
Bytes forge_mini_logos() {
    constexpr int kMini = kLogoSide / 2;
    Bytes sheet(size_t(kLogos * kMini * kMini), 0);
    for (int n = 0; n < kLogos; ++n)
        for (int y = 0; y < kMini; ++y)
            for (int x = 0; x < kMini; ++x)
                if (logo_pixel(n, 2 * x, 2 * y) || logo_pixel(n, 2 * x + 1, 2 * y + 1))
                    sheet[size_t((n * kMini + y) * kMini + x)] = 1;
    return sheet;
}

} // namespace

FORGE_STEP(front_end, 120) {
    ctx.write_both("data/mlogos.dat", forge_logos());
    ctx.write_both("data/mminlogo.dat", forge_mini_logos(), true);
    // The company screen's background, stored plain: its opening's last frame,
    // so the picture does not change when the screen reads it in.
    ctx.write_both("data/mconscr.dat", flic_draw_scene("data/mconfup.dat").pictures.back());
    for (int m = 1; m <= kMissions; ++m)
        for (int language = 0; language < 3; ++language) {
            char name[32];
            if (language == 0)
                std::snprintf(name, sizeof name, "data/miss%02d.dat", m);
            else
                std::snprintf(name, sizeof name, "data/miss%d%02d.dat", language, m);
            // Every other mission's texts are stored packed.
            ctx.write_both(name, as_bytes(mission_text(m, language)), m % 2 == 0);
        }
}
