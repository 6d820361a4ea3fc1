// The launcher's choice screens, run once a pass: each copies the picture to
// the work screen, applies the key of the pass, draws the choice through the
// light tables and shows the work screen. The moves themselves are pure
// functions of the choice and the key.
#pragma once

#include "launcher/tables.h"

#include "kalv/types.h"

namespace launcher {

void FN_title();
void FN_language();
void FN_sound_of();
void FN_sound_io();
void FN_sound_c();
void FN_select();

// The language after a key in the 2 x 2 grid (language = row * 2 + column).
UBYTE language_after(UBYTE language, UBYTE key);
// Up and Down move between the sound-card rows, stopping at the ends.
UBYTE sound_row_after(UBYTE row, UBYTE key);
// Left and Right move a row's option, stopping at the ends.
SWORD option_after(const Menu& menu, UBYTE key);
// Left and Right on the two-choice screens: the value of the choice taken.
UBYTE two_way_after(UBYTE choice, UBYTE key, UBYTE left_value);

} // namespace launcher
