// The mission panel's buttons as the mission input uses them: set-up of the
// mission screen, the agent, mode and weapon buttons with their state
// machine, and the selected agent's status line.
#pragma once

#include "mission/person.h"

void setup_mission_screen();
// Each returns the id of a button that has just become selected, 0 when none
// (the click latches are consumed by the buttons they hit).
UBYTE handle_agent_buttons(UBYTE current);
UBYTE handle_mode_buttons(UBYTE current);
UBYTE handle_weapon_buttons(UBYTE current);
// Group mode chosen: every agent button selected, its cached values cleared.
void select_all_agent_buttons();
void setup_weapon_buttons();
void reset_weapon_buttons();
void show_agent_status(const PersonRecord* person);
