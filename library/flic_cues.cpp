// The cue lists that main plays its cut scenes with.
#include "library/flic.h"

const FlcCue flic_cues_none[] = {{-1, 0, 0}};

// The lost mission: the opening frames at the caller's pace, then faster with
// the sounds of the scene, and slower again for its end.
const FlcCue flic_cues_endlose[] = {
    {35, 'A', 6},   {35, 'S', 13}, {41, 'S', 11}, {83, 'S', 4},
    {108, 'A', 10}, {108, 'S', 5}, {113, 'S', 6}, {-1, 0, 0},
};

// The won mission: its last frames held for 1.2 seconds each.
const FlcCue flic_cues_gamewin[] = {
    {1, 'S', 7}, {6, 'S', 8}, {15, 'S', 9}, {84, 'A', 120}, {-1, 0, 0},
};

const FlcCue flic_cues_losegam[] = {
    {1, 'S', 12},
    {40, 'S', 10},
    {-1, 0, 0},
};

const FlcCue flic_cues_endwin[] = {
    {1, 'S', 3},
    {1, 'M', 2},
    {2, 'A', 10},
    {-1, 0, 0},
};
