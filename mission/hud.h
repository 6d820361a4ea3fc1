// The head-up display's text: four lines of 16 characters under the agent
// panels, one of them shown at a time in the message line. Line 0 is the
// selected agent's status, line 1 the current objective or the first result
// line, line 2 the second result line, line 3 the item under the pointer or
// the air-raid countdown.
#pragma once

#include "mission/person.h"

constexpr int kHudLines    = 4;
constexpr int kHudColumns  = 16;
constexpr int kBlinkPhases = 8;

// No terminator: every line is exactly 16 characters.
extern char hud_text[kHudLines][kHudColumns];
// What the message line shows: 0 status and objective in turn, 1 the item
// under the pointer (blinking), 2 the air-raid line.
extern UBYTE message_kind;
// Frames of the panel, and blink_phase[k] = (counter / (k + 1)) & 1.
extern UWORD panel_frame_counter;
extern UBYTE blink_phase[kBlinkPhases];
// Counts a panel frame and updates the blink phases.
void step_panel_counter();

// Texts of the text table that the HUD shows, by id.
enum : int {
    TEXT_AIR_RAID       = 52,
    TEXT_NEED_50000     = 53,
    TEXT_AGENT_KILLED   = 54,
    TEXT_GAME_ACTIVE    = 55,
    TEXT_TAKE_WEAPON    = 58,
    TEXT_DESTROY_CAR    = 59,
    TEXT_USE_VEHICLE    = 60,
    TEXT_EVACUATE       = 61,
    TEXT_PERSUADE       = 62,
    TEXT_PROTECT        = 63,
    TEXT_ASSASSINATE    = 64,
    TEXT_ELIMINATE      = 65,
    TEXT_MISSION_DONE   = 66,
    TEXT_PRESS_SPACE    = 67,
    TEXT_MISSION_FAILED = 68,
    TEXT_GOING          = 69,
    TEXT_PICKUP_WEAPON  = 70,
    TEXT_FOLLOW         = 71,
    TEXT_DROP_WEAPON    = 72,
    TEXT_HIT_BY_BULLET  = 73,
    TEXT_HIT_BY_CAR     = 74,
    TEXT_ON_FIRE        = 75,
    TEXT_ENERGY_DRAIN   = 76,
    TEXT_DEAD           = 77,
    TEXT_OBSERVING      = 78,
    TEXT_AWOL           = 79,
    TEXT_RUNNING_AWAY   = 80,
    TEXT_DROWNING       = 81,
    TEXT_DANGER_CAR     = 82,
    TEXT_USING_WEAPON   = 83,
    TEXT_CHIP_REMOVED   = 84,
    TEXT_WEAPON_NAMES   = 207, // + weapon kind 1..19
};

// The text centred in 16 characters, padded with spaces: (16 - length) / 2
// on the left; a longer text keeps its first 16 characters.
void centre_text(char (&line)[kHudColumns], const char* text);
// Line 0 by the person's state; states without a text leave the lines alone.
void show_agent_status(const PersonRecord* person);
void show_status_line(const char* text, int value);
void show_mission_complete();
void show_mission_failed();
// The HUD text id that names an objective kind, 0 for a kind without a name.
int objective_text(UWORD kind);
// The message line at (0, 190) in the work screen.
void draw_message();
