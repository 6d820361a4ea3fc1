// The backgrounds the screens' opening animations end on, one layout per
// screen. Every number below is a coordinate the screen's own code draws or
// hit-tests at, in the screens' 640 x 400 logical units (halved onto the
// 320 x 200 picture), so each widget the screen draws sits in its frame. The
// screens draw their own marks over these backgrounds in fixed colours (the
// company colours, the dashed lines and cursor in 88 and 252, outlines in 24,
// 30 and 234): a layout paints only with colours of the colour cube picked
// so that none of those is among them.
#include "tools/forge/flics.h"

#include "frontend/research.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Colour (r, g, b) of the menu palette's 6 x 6 x 6 cube, each 0..5.
constexpr uint8_t cube(int r, int g, int b) {
    return uint8_t(32 + 36 * r + 6 * g + b);
}

// The colours the screens draw their own marks in; no tone may be one of them.
constexpr uint8_t kScreenMarks[] = {0, 3, 6, 7, 8, 10, 11, 12, 13, 14, 15, 24, 30, 88, 234, 252};

constexpr bool is_screen_mark(uint8_t c) {
    for (uint8_t m : kScreenMarks)
        if (m == c) return true;
    return false;
}

constexpr LayoutTones kTones[] = {
    // back, grid, fill, edge, light
    {cube(0, 0, 1), cube(0, 0, 2), cube(0, 1, 2), cube(1, 2, 4), cube(2, 4, 5)}, // blue
    {cube(1, 0, 0), cube(2, 0, 0), cube(2, 0, 1), cube(4, 1, 1), cube(5, 3, 2)}, // red
    {cube(0, 1, 0), cube(0, 2, 0), cube(0, 2, 1), cube(1, 4, 2), cube(3, 5, 3)}, // green
    {cube(1, 1, 0), cube(2, 1, 0), cube(2, 2, 0), cube(4, 3, 0), cube(5, 4, 1)}, // amber
    {cube(0, 1, 1), cube(0, 1, 2), cube(0, 2, 2), cube(1, 4, 4), cube(3, 5, 5)}, // cyan
    {cube(1, 0, 1), cube(2, 0, 2), cube(2, 0, 3), cube(4, 1, 4), cube(5, 3, 5)}, // purple
};
constexpr uint8_t kWell = cube(0, 0, 0); // black behind texts, lists and the graph
// The world map's sea and its lines of latitude and longitude.
constexpr uint8_t kSea = cube(0, 1, 3), kSeaLines = cube(0, 2, 4);

constexpr bool tones_clear_of_marks() {
    for (const LayoutTones& t : kTones)
        for (uint8_t c : {t.back, t.grid, t.fill, t.edge, t.light})
            if (is_screen_mark(c)) return false;
    return !is_screen_mark(kWell) && !is_screen_mark(kSea) && !is_screen_mark(kSeaLines);
}
static_assert(tones_clear_of_marks());

// Draws in logical units; each element grows about its own centre to
// `grown` 256ths of its size, so the panels open out of their middles.
class Sketch {
  public:
    Sketch(FlicCanvas& c, const LayoutTones& t, int grown) : c_(c), t_(t), grown_(grown) {}
    const LayoutTones& tones() const { return t_; }

    // The whole picture: the screen's colour inside a bright edge.
    void ground() {
        c_.fill_rect(0, 0, kFlicWidth - 1, kFlicHeight - 1, t_.back);
        c_.frame_rect(0, 0, kFlicWidth - 1, kFlicHeight - 1, t_.edge);
    }
    void box(int x0, int y0, int x1, int y1, uint8_t fill, uint8_t edge) {
        int a, b, c, d;
        if (!scaled(x0, y0, x1, y1, a, b, c, d)) return;
        c_.fill_rect(a, b, c, d, fill);
        c_.frame_rect(a, b, c, d, edge);
    }
    void panel(int x0, int y0, int x1, int y1) { box(x0, y0, x1, y1, t_.fill, t_.edge); }
    void well(int x0, int y0, int x1, int y1) { box(x0, y0, x1, y1, kWell, t_.edge); }
    void button(int x0, int y0, int x1, int y1) { box(x0, y0, x1, y1, t_.fill, t_.light); }
    void bar(int x0, int y0, int x1, int y1, uint8_t colour) {
        int a, b, c, d;
        if (scaled(x0, y0, x1, y1, a, b, c, d)) c_.fill_rect(a, b, c, d, colour);
    }

  private:
    bool scaled(int x0, int y0, int x1, int y1, int& a, int& b, int& c, int& d) const {
        if (grown_ <= 0) return false;
        const int cx = x0 + x1, cy = y0 + y1; // doubled centres
        const int hw = (x1 - x0) * grown_ / 256, hh = (y1 - y0) * grown_ / 256;
        a = (cx - hw) / 4, c = (cx + hw) / 4, b = (cy - hh) / 4, d = (cy + hh) / 4;
        return true;
    }

    FlicCanvas& c_;
    const LayoutTones& t_;
    int grown_;
};

// Pieces several screens share. The title's band holds the line that
// print_title centres at y 48; the logo well the 32 x 32 logo at (9, 7) of
// the picture; the date's well the line print_date draws at (500, 10).
void title_band(Sketch& s) {
    s.box(88, 26, 552, 70, s.tones().fill, s.tones().light);
}
void logo_well(Sketch& s) {
    s.well(14, 10, 84, 80);
}
void date_well(Sketch& s) {
    s.well(496, 0, 636, 24);
}
void accept_and_menu(Sketch& s) {
    s.button(16, 346, 146, 372);
    s.button(500, 346, 628, 372);
}
// Ten lines of 24 units from y 100 (the load/save slots, the multiplayer
// levels) in their panel.
void ten_lines(Sketch& s) {
    s.panel(146, 90, 550, 340);
    for (int k = 0; k < 10; ++k)
        s.well(158, 100 + 24 * k, 538, 122 + 24 * k);
}
void side_columns(Sketch& s) {
    s.panel(8, 90, 138, 340);
    s.panel(558, 90, 632, 340);
    for (int y = 110; y < 340; y += 24) {
        s.bar(16, y, 130, y, s.tones().grid);
        s.bar(566, y, 624, y, s.tones().grid);
    }
}

// The main menu: six entries printed from x 208, each 34 units high with the
// first over y 122..156 (a click or the pointer chooses entry (y - 90) / 34),
// in one well: a line between two entries would run along their letters.
void main_menu(Sketch& s) {
    s.ground();
    title_band(s);
    s.panel(8, 100, 176, 340);
    for (int y = 122; y < 340; y += 34)
        s.bar(20, y, 164, y, s.tones().grid);
    s.panel(184, 100, 632, 340);
    s.well(200, 119, 616, 328);
}

// Load and save: the ten slot lines, LOAD, SAVE and MENU.
void load_save(Sketch& s) {
    s.ground();
    title_band(s);
    side_columns(s);
    ten_lines(s);
    s.button(46, 346, 146, 372);
    s.button(148, 346, 248, 372);
    s.button(500, 346, 628, 372);
}

// The multiplayer levels: ten lines as the slots, the player count between
// ACCEPT and MENU with its two arrows at (422, 348) and (452, 348).
void multiplayer(Sketch& s) {
    s.ground();
    logo_well(s);
    title_band(s);
    side_columns(s);
    ten_lines(s);
    s.well(156, 346, 490, 372);
    s.box(420, 346, 484, 372, s.tones().fill, s.tones().light);
    accept_and_menu(s);
}

// The briefing: the text box at (24, 90), 470 x 208, with the page arrows at
// y 316; on the right the cash at y 88, INFO and ENHANCE with their prices,
// the minimap at (500, 216), 128 square; ACCEPT, MAP and MENU.
void briefing(Sketch& s) {
    s.ground();
    logo_well(s);
    date_well(s);
    title_band(s);
    s.well(20, 86, 496, 340); // the page arrows stand on it, where there are pages
    s.well(500, 80, 628, 104);
    s.button(500, 108, 628, 158);
    s.button(500, 162, 628, 212);
    s.box(498, 214, 630, 344, kWell, s.tones().light);
    s.button(16, 346, 146, 372);
    s.button(148, 346, 248, 372);
    s.button(500, 346, 628, 372);
}

// Company setup: the logo at (14, 11) of the picture, the two names at
// (28, 94) and (28, 116), the right-hand panel inside the screen's outline
// (280, 22)-(612, 150), ACCEPT and MENU.
void company(Sketch& s) {
    s.ground();
    s.well(24, 18, 96, 88);
    s.panel(16, 84, 268, 140);
    s.well(24, 88, 176, 110);
    s.well(24, 110, 176, 132);
    s.well(276, 18, 616, 154);
    s.panel(16, 166, 620, 334);
    for (int y = 190; y < 334; y += 24)
        s.bar(28, y, 608, y, s.tones().grid);
    accept_and_menu(s);
}

// Team selection: the four agent panels and the gap between them, the
// RESEARCH, TEAM, MODS and EQUIP buttons above ACCEPT, the agent's middle
// panel with the eight weapon squares at (366 + 32c, 308 + 32r), the cash
// and the right-hand panel (500, 106)-(628, 344) above MENU.
void team(Sketch& s) {
    s.ground();
    logo_well(s);
    date_well(s);
    title_band(s);
    s.panel(12, 78, 150, 232);
    s.well(20, 84, 80, 150);
    s.well(82, 84, 142, 150);
    s.well(20, 162, 80, 228);
    s.well(82, 162, 142, 228);
    for (int y = 234; y < 346; y += 28)
        s.button(16, y, 146, y + 26);
    s.panel(152, 78, 496, 374);
    s.well(156, 82, 492, 104);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c)
            s.well(366 + 32 * c, 308 + 32 * r, 396 + 32 * c, 338 + 32 * r);
    s.well(500, 80, 628, 104);
    s.well(500, 106, 628, 344);
    accept_and_menu(s);
}

// Research: the left panel (16, 80)-(146, 208) over FUNDING+, the daily
// cost, FUNDING-, MODS and EQUIP; the progress graph x 204..444, y 110..350
// with a line for each of its ten days and its quarters of 600 points; the
// cash and the right-hand panel as on team selection.
void research(Sketch& s) {
    s.ground();
    logo_well(s);
    date_well(s);
    title_band(s);
    s.well(16, 80, 146, 208);
    s.button(16, 210, 146, 236);
    s.well(16, 238, 146, 260);
    for (int y = 262; y < 346; y += 28)
        s.button(16, y, 146, y + 26);
    s.panel(152, 78, 496, 374);
    s.well(156, 82, 492, 104);
    s.well(198, 106, 450, 356);
    for (int d = 1; d < kGraphDays; ++d)
        s.bar(204 + 24 * d, 112, 204 + 24 * d, 350, s.tones().grid);
    for (int q = 1; q < 4; ++q)
        s.bar(206, 350 - 60 * q, 444, 350 - 60 * q, s.tones().grid);
    s.bar(204, 110, 444, 110, s.tones().edge); // 2400 points: done
    s.bar(204, 110, 204, 350, s.tones().edge);
    s.bar(204, 350, 444, 350, s.tones().edge);
    s.well(500, 80, 628, 104);
    s.well(500, 106, 628, 344);
    accept_and_menu(s);
}

// The debriefing: the company name at (18, 82), the statistics with labels
// at x 18 and values at x 320 from y 100 to 260 in rows of 14 (a row's
// glyphs stand in y + 12 - 14 .. y + 12), the research lines at y 288 to 324.
// The name and the heading over the rows lie too close for a line between
// them, and so do the rows: one well holds them all, every other row a stripe.
void debrief(Sketch& s) {
    s.ground();
    logo_well(s);
    title_band(s);
    s.panel(8, 80, 632, 280);
    s.well(12, 82, 628, 276);
    for (int k = 0; k < 11; k += 2)
        s.bar(14, 118 + 14 * k, 626, 131 + 14 * k, s.tones().back);
    s.bar(312, 118, 312, 272, s.tones().edge);
    s.well(8, 282, 632, 340);
    accept_and_menu(s);
}

// The world map: the sea the regions are painted on, the information panel
// below it (the name centred in x 184..464 at y 314, POP, TAX and STAT at x
// 194, the tax arrows at (374, 346) and (436, 346)), BRIEF and MENU.
void world_map(Sketch& s) {
    s.ground();
    s.box(4, 4, 636, 302, kSea, s.tones().edge);
    for (int x = 84; x < 636; x += 80)
        s.bar(x, 6, x, 300, kSeaLines);
    for (int y = 64; y < 302; y += 60)
        s.bar(6, y, 634, y, kSeaLines);
    date_well(s);
    s.panel(176, 304, 472, 384);
    s.well(184, 310, 464, 328);
    s.well(188, 330, 464, 380);
    accept_and_menu(s);
}

using LayoutRoutine = void (*)(Sketch&);
struct LayoutRow {
    ScreenLayout layout;
    LayoutRoutine draw;
};
constexpr LayoutRow kLayouts[] = {
    {ScreenLayout::MainMenu, main_menu},      {ScreenLayout::Company, company},
    {ScreenLayout::WorldMap, world_map},      {ScreenLayout::LoadSave, load_save},
    {ScreenLayout::Multiplayer, multiplayer}, {ScreenLayout::Team, team},
    {ScreenLayout::Debrief, debrief},         {ScreenLayout::Briefing, briefing},
    {ScreenLayout::Research, research},
};

} // namespace

const LayoutTones& flic_layout_tones(LayoutHue hue) {
    return kTones[int(hue)];
}

void flic_draw_layout(FlicCanvas& c, ScreenLayout layout, const LayoutTones& tones, int grown) {
    for (const LayoutRow& row : kLayouts)
        if (row.layout == layout) {
            Sketch s(c, tones, std::clamp(grown, 0, 256));
            row.draw(s);
            return;
        }
    throw std::runtime_error("flic: no layout");
}
