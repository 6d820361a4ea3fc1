// The launcher's side of the PC: its host buffers, the MCGA screen and its
// palette, the mouse range, and the keyboard read through the BIOS. The
// launcher installs no interrupt handler: it polls interrupt 16h, one key a
// pass. The work screen, the palette in use, WaitVbi and SwapScreensMCGA are
// the library's.
#pragma once

#include "kalv/load_files.h"
#include "kalv/types.h"

namespace launcher {

extern UWORD OldVideoMode; // the BIOS mode found at the first screen set-up
extern SWORD ScreenWidth, ScreenHeight;

// The last poll: the key's scan code (0 when none was waiting), the shift
// state (1 shift, 2 ctrl, 4 alt) and the key's character (UK layout).
extern UBYTE Inkey;
extern UBYTE Shift;
extern UBYTE ascii;
extern const UBYTE inkey_asckey[128];

// The host buffers: the palette in use (768 bytes, zeros at first) and the
// 64,000-byte work screen.
extern LoadFiles host_files[];
void setup_host();
void reset_host();

void SetupScreenMCGA(const UBYTE* pal);
void ResetScreen(); // the remembered mode again
void SetPaletteMCGA(const UBYTE* pal);
void SetMouseLimits();
// Waits for the start of the next vertical retrace, so that a pass or a fade
// step takes one frame.
void wait_retrace();

void DosKeyboard();
UBYTE Keyboard();
void get_input();
void OpenKeyboard();
void CloseKeyboard();

} // namespace launcher
