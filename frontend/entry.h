// The entry of the game program: its run-wide settings, the command line, and
// start-up and shut-down around the game loop.
#pragma once

#include "kalv/types.h"

// Settings that the command line gives (defaults in set_defaults).
extern UBYTE language;  // 0 English, 1 French, 2 Italian
extern UWORD sound_irq; // 0: the driver's own value
extern UWORD sound_dma; // 0: the driver's own value
extern UWORD sound_io;  // 0: the driver's own value
constexpr int kNetPrefixSize = 16;
constexpr int kNetPrefixMax  = 14; // room is left for the slot digit of the network names
extern char net_prefix[kNetPrefixSize];

void print_help();

// Every run-wide setting to its default.
void set_defaults();

enum class OptionsResult { Run, Help, Invalid };
// Reads the options of argv[1..argc-1] in order. Stops at the help option or at
// an invalid one; `bad` then points at the offending argument's text from its
// second character on.
OptionsResult read_options(int argc, char** argv, const char** bad);

// The whole program: start-up, the game loop, shut-down. Returns the exit code
// (0 after a normal end, 1 after the help text or a bad option); a fatal error
// ends the program from inside (FatalExit), after the shut-down of what was
// installed.
int kalv_main(int argc, char** argv);
