// The launcher's state machine: `game` runs one routine per mode, 0..16, one
// key a pass. Picture screens come in pairs of an entering routine (FN_init_)
// and a per-pass routine (FN_); the other modes read or write the setup file,
// start the game or end the launcher.
//
//   0  FN_init_setup     save directories; setup file present: 13, else 1
//   1  FN_init_title     2  FN_title         Enter: 3
//   3  FN_init_language  4  FN_language      Enter: 5
//   5  FN_init_sound_of  6  FN_sound_of      Enter: 12 without sound, else 7
//   7  FN_init_sound_io  8  FN_sound_io      Enter: store the choices, 9
//   9  FN_init_sound_c   10 FN_sound_c       Enter: 5 to choose again, else 11
//   11 FN_confirm        12 FN_write_setup   13 FN_init_select   14 FN_select
//   15 FN_run (game returns)                 16 FN_exit (Esc anywhere)
#pragma once

#include "launcher/tables.h"

#include "kalv/load_files.h"
#include "kalv/types.h"

namespace launcher {

enum Mode : UWORD {
    kModeSetup       = 0,
    kModeInitTitle   = 1,
    kModeTitle       = 2,
    kModeInitLang    = 3,
    kModeLanguage    = 4,
    kModeInitSoundOf = 5,
    kModeSoundOf     = 6,
    kModeInitSoundIo = 7,
    kModeSoundIo     = 8,
    kModeInitSoundC  = 9,
    kModeSoundC      = 10,
    kModeConfirm     = 11,
    kModeWriteSetup  = 12,
    kModeInitSelect  = 13,
    kModeSelect      = 14,
    kModeRun         = 15,
    kModeExit        = 16,
};
constexpr int kModes = 17;

extern UWORD mode;
extern UBYTE language;
extern UBYTE no_sound;
extern Menu sound_menu[kSoundRows];
extern UBYTE l_mode;
extern UBYTE sound_irq, sound_dma, sound_io;
extern UBYTE confirm;
extern UBYTE selected;
extern UBYTE auto_setup;
extern char exe_string[kExeStringSize];

// The buffers of the game module: the picture and its palette (with room to
// unpack a packed picture in place), the light tables and two palettes for
// the fades.
extern UBYTE* bscreen;
extern UBYTE* bpalette;
extern UBYTE* fade_tables;
extern UBYTE* frompalette;
extern UBYTE* topalette;
constexpr ULONG kUnpackRoom   = 256;
constexpr ULONG kBscreenBytes = kPictureBytes + kUnpackRoom;
extern LoadFiles mcgafiles[];

// The state of a fresh start (the choices' first values, no buffers).
void reset_state();
void setup_game();
void reset_game();

// Runs the launcher's screens until the game is started or Esc ends them.
// `state` (from the command line) is not used.
void game(int state);
// One pass of the loop: one key read, Esc taken, the mode's routine run.
// False once the game has been started or the launcher ended.
bool game_pass();

void FN_init_setup();
void FN_init_title();
void FN_init_language();
void FN_init_sound_of();
void FN_init_sound_io();
void FN_init_sound_c();
void FN_init_select();
void FN_confirm();
void FN_write_setup();
void FN_run();
void FN_exit();

// The routine of each mode.
using ModeRoutine = void (*)();
extern const ModeRoutine kModeRoutines[kModes];

} // namespace launcher
