// The computer-player target on edition B's library: the same inputs run through
// edition B's routines (rising fires, riders of train cars, no air strike).
#include "edition_b/new_game.h"

#include "fuzz/fuzz_ai_script.cpp"
