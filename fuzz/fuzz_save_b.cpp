// The save target on edition B's library: the same inputs run through
// edition B's save file, its checks and its campaign blocks.
#include "edition_b/new_game.h"
#include "edition_b/save_game.h"

#include "fuzz/fuzz_save.cpp"
