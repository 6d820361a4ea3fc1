// Mission input: once per frame the keyboard, the pointer and the panel's
// buttons become at most one command in the local player's command record.
// It never changes the simulation itself; every order, even selecting an
// agent, travels as a command record so that all machines of a network game
// apply it in the same frame.
#pragma once

#include "mission/command.h"

// Panel input state.
extern UBYTE panel_mode; // 1 single-agent mode, 2 group mode
constexpr UBYTE kSingleAgentMode = 1;
constexpr UBYTE kGroupMode       = 2;
extern UBYTE agent_button;  // the current agent button 1..4, 0 none
extern UBYTE agent_changed; // set in a frame in which it changed
extern UBYTE weapon_button; // 1..8, 0 none
extern UBYTE previous_weapon_button;
extern UBYTE weapon_changed;
// The last panel-button press was made with the left or the right button.
extern UBYTE button_left_click, button_right_click;
extern UBYTE pointer_on_scanner;
extern UBYTE teleport_chord;

// The per-frame entry (from the second frame of a mission on).
void process_mission_input();
// Writes the command that the input asks for into the record (code 0 when
// none).
void build_player_command(OrderRecord& record);
