// The research screen (front-end screen 11): the researchable items of the
// tab shown on the left, opened one at a time to be put under research; the
// project's funding, daily cost and progress graph with its projection to the
// 2400 mark in the middle; the items research has made available on the
// right. The screen is split into entry, input, drawing and leaving so that
// tests can drive single frames.
#pragma once

#include "kalv/types.h"

constexpr UBYTE kResearchGoesOn = 255;

struct ResearchScreen {
    UBYTE tab            = 2; // kItemMod or kItemWeapon: the lists shown
    UBYTE opened         = 0; // the researchable record open on the left, 1-based; 0 none
    UBYTE info           = 0; // the available record shown on the right, 1-based; 0 none
    UBYTE remembered     = 0; // the record last opened or put under research, 1-based; 0 none
    UBYTE remembered_tab = 0;
    UWORD frame          = 0;
    UBYTE result         = kResearchGoesOn;
};

// Entry: latches cleared, the weapons shown, nothing open or remembered, the
// title printed into the background.
void research_enter(ResearchScreen& s);
// One frame's drawing into the work screen.
void research_draw(const ResearchScreen& s);
// One frame's input: a left click by its position, else the hot keys; sets
// s.result when the screen ends.
void research_input(ResearchScreen& s);
// Leaving: the closing animation.
void research_leave();

// The researchable record (1-based) in row `row` of the left-hand list of
// `tab`, or 0: the rows of the shop's lists, by record order.
UBYTE researchable_in_row(UBYTE tab, SLONG row);
