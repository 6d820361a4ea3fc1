// The company screen and its two drawing routines that other screens use.
#include "frontend/front_end.h"
#include "frontend/load_tables.h"
#include "frontend/screens.h"
#include "frontend/standin_screen.h"
#include "library/draw.h"
#include "library/screen.h"

namespace {
// Corporation colour c in the palette.
constexpr UBYTE kLogoColours[8] = {6, 7, 14, 3, 11, 12, 13, 15};
} // namespace

void draw_logo(UBYTE n, UBYTE colour, SLONG x, SLONG y, SLONG width, SLONG height,
               const UBYTE* sheet) {
    if (sheet == nullptr || WScreen == nullptr || width <= 0 || height <= 0) return;
    const ULONG bytes = ULONG(width) * ULONG(height);
    // A logo past the loaded sheet draws nothing.
    if ((ULONG(n) + 1) * bytes > loaded_length(front_end_files, &logo_data)) return;
    const UBYTE ink   = kLogoColours[colour & 7];
    const UBYTE* logo = sheet + ULONG(n) * bytes;
    for (SLONG row = 0; row < height; ++row)
        for (SLONG col = 0; col < width; ++col) {
            const SLONG px = x + col, py = y + row;
            if (px < 0 || py < 0 || px >= SLONG(kMcgaWidth) || py >= SLONG(kMcgaHeight)) continue;
            WScreen[py * SLONG(kMcgaWidth) + px] = logo[row * width + col] ? ink : 0;
        }
}

void draw_rect_outline(SLONG x1, SLONG y1, SLONG x2, SLONG y2, SLONG colour) {
    DrawLine(x1, y1, x2, y1, colour);
    DrawLine(x2, y1, x2, y2, colour);
    DrawLine(x2, y2, x1, y2, colour);
    DrawLine(x1, y2, x1, y1, colour);
}

// HOOK: the company screen offers ACCEPT and MENU until it is built.
KALV_PLACEHOLDER UBYTE FN_configure() {
    const StandinButton buttons[] = {kStandinAccept, kStandinMenu};
    run_standin_screen(kNoTitle, buttons, 2, "data/mconfout.dat");
    return SCREEN_MAIN_MENU;
}
