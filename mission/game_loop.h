// One mission, from its counters to its files freed, and inside it the fixed
// sequence of one frame.
#pragma once

// Plays the prepared mission until its running bit clears or F10 is held.
void run_mission();
// One frame of the simulation: wind, people, items, effects, scenery
// objects, vehicles, in that order.
void update_world();
// Called after the retrace wait of every mission frame; does nothing.
void FrameHook();
