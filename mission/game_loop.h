// One mission, from its counters to its files freed, and inside it the fixed
// sequence of one frame.
#pragma once

// Plays the prepared mission until its running bit clears or F10 is held.
// `campaign_frame` is the campaign clock's frame (function keys, pacing, the
// hour and the day), run in its place in the frame's order: the game loop
// above hands it down so that the mission never calls up into the front end.
void run_mission(void (*campaign_frame)());
// One frame of the simulation: wind, people, items, effects, scenery
// objects, vehicles, in that order.
void update_world();
// Called after the retrace wait of every mission frame; does nothing.
void FrameHook();
