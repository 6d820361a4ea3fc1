// What the launcher's screens stand on: the light tables and the boxes drawn
// through them, the palette fades, loading a screen's picture, the save
// directories and the setup file's text.
#pragma once

#include "launcher/tables.h"

#include "kalv/types.h"

#include <string>
#include <vector>

namespace launcher {

// ---- Light tables ------------------------------------------------------------

// Light table t maps each colour to the palette's nearest to it dimmed by
// (256 - 9t) / 256. Read from "DATA/LIGHT.DAT" when it is there, else built
// from the select screen's palette and saved (unless that picture could not
// be loaded: tables of a zero palette are used, never kept).
void setup_light();
void make_fade_table(const UBYTE* pal, UBYTE* table, int tr, int tg, int tb, int fr, int fg,
                     int fb);
constexpr const char* kLightFile = "DATA/LIGHT.DAT";
constexpr ULONG kLightBytes      = kLightTables * kLightTableSize;

// Redraws a rectangle of the picture (corners inclusive) into the work screen
// through the light table at `offset`.
void hilight_box(SWORD x1, SWORD y1, SWORD x2, SWORD y2, int offset);
void hilight_box(const Box& box, int offset);

// ---- Fades -------------------------------------------------------------------

// 33 steps from one palette to the other, each after a retrace.
void fade_palette(const UBYTE* from, const UBYTE* to);
void fade_in();  // from black to the picture's palette
void fade_out(); // from the palette in use to black

// ---- Pictures ------------------------------------------------------------------

// Loads a screen's picture (64,768 bytes, plain or packed) into bscreen. A
// picture missing, damaged or of another size is refused with a message naming
// it, and bscreen holds zeros (a black screen whose keys still act).
bool load_picture(const char* name);

// ---- Save directories ----------------------------------------------------------

// Makes dir and dir/sub on the drive: 1 no such drive, 2 a directory could not
// be made, 3 done.
SWORD search_drive(char drive, const char* dir, const char* sub);
// 0 when the path exists, -1 when not.
SWORD FileExist(const char* path);

// ---- The setup file's text -------------------------------------------------------

// exe_string for the choices, in one of the four forms.
void format_exe_string(UBYTE language, UBYTE no_sound, UBYTE irq, UBYTE dma, UBYTE io);
// The words of a command line, split at blanks, tabs, CR and LF.
std::vector<std::string> command_words(const char* line);
// The program a setup line may start: the index in kGamePrograms of its first
// word (any case), -1 when it names anything else.
int line_program(const char* line);

} // namespace launcher
