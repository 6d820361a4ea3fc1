// The scanner: the 128 x 128 square at the bottom of the panel, a top-down
// map centred on the selected agent. Ground as coloured squares, people as
// dots, vehicles as squares, items as blinking specks, air-strike aircraft
// as arrowheads, a cross-hair through the agent; in single play a circle
// pulses out from the current objective, in network play an agent holding a
// SCANNER sends out a circle during which every player's people show.
#pragma once

#include "mission/person.h"

// Pixels per map cell: 8, or 4 while one of the local player's four agents
// carries a SCANNER.
extern UWORD scanner_zoom;
constexpr UWORD kScannerZoomNear = 8;
constexpr UWORD kScannerZoomFar  = 4;
// The current radius of the objective pulse.
extern UWORD scanner_pulse;
// Network play: the item update sets it while an agent of the local player
// holds a SCANNER in hand; the scanner sets it back to -1 after drawing.
extern SWORD scanner_wave;

// Draws into the graphics window (0, 272, 128, 128), which the panel sets.
void draw_scanner(const PersonRecord* agent, UWORD zoom);

// The geometry of a drawing: the first cell visited and the pixel offset of
// the world within it.
struct ScannerGrid {
    int first_column, first_row; // may be negative; negative cells are skipped
    int fx, fy;                  // pixels the first cell starts left of and above the square
    int cells;                   // cells visited along each side
};
ScannerGrid scanner_grid(SWORD x, SWORD y, UWORD zoom);
