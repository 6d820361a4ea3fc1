// The top level of the game program once start-up is done: the front end and
// missions in turn.
#pragma once

// Runs until the player quits.
void game_loop();
