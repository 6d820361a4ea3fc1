// The two steps after a mission: show_mission_result applies the outcome to
// the campaign and plays its cut scene; the debriefing (front-end screen 8)
// hands weapons not yet researched to the research department, turns the
// clock back into screen units, shows the statistics and takes the dead from
// the region's population. Both are split so that tests drive their steps.
#pragma once

#include "kalv/types.h"
#include "library/flic.h"

// ---- The outcome -------------------------------------------------------------
// The cut scene an outcome plays, and how.
struct OutcomeScene {
    const char* name   = nullptr; // none
    UBYTE abortable    = 1;
    const FlcCue* cues = flic_cues_none;
    bool game_won      = false; // the winning pair: mgamewin first, mendwin then the wait
};
// The outcome's campaign steps (a won region, the end of the game, a new
// campaign after the last agent) and the cut scene they choose.
OutcomeScene apply_mission_outcome();

// ---- The debriefing ----------------------------------------------------------
constexpr SWORD kHandInPoints = 600;

// Hands in the weapons that the agents on the mission brought home; true when
// any was handed in.
bool hand_in_weapons();
// Adds `points` to the first empty cell of a research graph of 240 SWORDs (day
// by day, hour by hour) on top of the cell before it; the cell's new value, or
// 0 when the graph is full.
SWORD add_graph_points(void* graph, SWORD points);

struct DebriefTime {
    ULONG hours, days;
};
// The time in mission (screen units after the clock's conversion).
DebriefTime mission_time(ULONG duration);
// The hit accuracy in percent; -1 when no shot was fired.
SLONG hit_accuracy(ULONG fired, ULONG hit);
// The region's loss when the debriefing is left.
void take_dead_from_region();

struct DebriefScreen {
    bool weapons_submitted = false;
    UBYTE result           = 255;
};
void debrief_enter(DebriefScreen& s);
void debrief_draw(const DebriefScreen& s);
void debrief_input(DebriefScreen& s);
void debrief_leave();
