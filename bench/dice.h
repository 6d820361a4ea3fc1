// A small deterministic dice for laying out benchmark worlds: the same seed
// gives the same world on every run, apart from the game's own generator.
#pragma once

#include <cstdint>

struct Dice {
    uint32_t state;
    int roll(int n) {
        state = state * 1664525u + 1013904223u;
        return int((state >> 8) % uint32_t(n));
    }
};
