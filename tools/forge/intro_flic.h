// The intro's animation as the forge writes it, with what tests check of it.
#pragma once

#include "tools/forge/forge.h"

#include <vector>

struct IntroMovie {
    Bytes file;                       // "data/intro.dat"
    size_t padding = 0;               // bytes of dropped sub-chunks (heads included)
    std::vector<int> byte_run_frames; // frames drawn as a byte run
};
// Cut to the intro's frame script: each load of the script holds exactly the
// bytes the playback reads up to the next one.
IntroMovie forge_intro_movie();
