// The top level of the game program once start-up is done: the front end and
// missions in turn, and inside a mission the fixed sequence of one frame.
#pragma once

// Runs until the player quits.
void game_loop();
// One frame of the simulation: wind, people, items, effects, scenery
// objects, vehicles, in that order.
void update_world();
// Called after the retrace wait of every mission frame; does nothing.
void FrameHook();
