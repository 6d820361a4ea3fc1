// The mission panel: the left 128 pixels of the mission screen with four
// agent panels and their level bars, the group-mode bar, eight weapon
// buttons, the message line and the scanner. Buttons and bars are drawn into
// the panel buffer, and only what changed; the figures, the scanner, the
// message and the item preview go into the work screen after the panel
// buffer has been copied under it. The panel reads the simulation and never
// changes it: its input becomes commands in the mission input.
#pragma once

#include "mission/person.h"

#include <cstddef>

#pragma pack(push, 1)
// One animated button. The animation shown is base + 212 + 0, 1, 2 or 3 for
// the states 0/1, 2, 3 and 4.
struct PanelButton {
    SWORD state; // 0 empty, 1 idle, 2 pressing, 3 selected, 4 releasing; -99 ends a list
    SWORD x, y;
    UBYTE width, height; // the click box: x + dx <= click x < x + dx + width, likewise y
    SBYTE dx, dy;
    UBYTE redraw; // frames still to draw
    UBYTE id;
    UWORD frame; // current animation frame
    UWORD anim;  // current animation number
    UWORD base;
};
#pragma pack(pop)

static_assert(sizeof(PanelButton) == 18);
static_assert(offsetof(PanelButton, x) == 2);
static_assert(offsetof(PanelButton, width) == 6);
static_assert(offsetof(PanelButton, dx) == 8);
static_assert(offsetof(PanelButton, redraw) == 10);
static_assert(offsetof(PanelButton, id) == 11);
static_assert(offsetof(PanelButton, frame) == 12);
static_assert(offsetof(PanelButton, anim) == 14);
static_assert(offsetof(PanelButton, base) == 16);

enum : SWORD {
    BUTTON_EMPTY     = 0,
    BUTTON_IDLE      = 1,
    BUTTON_PRESSING  = 2,
    BUTTON_SELECTED  = 3,
    BUTTON_RELEASING = 4,
    BUTTON_LIST_END  = -99,
};
constexpr UWORD kButtonAnimBase = 212;

constexpr int kAgentPanels  = 4;
constexpr int kWeaponSlots8 = 8;
// The lists, each closed by a button in state -99.
extern PanelButton panel_frame_buttons[2];
extern PanelButton agent_buttons[kAgentPanels + 1];
extern PanelButton mode_buttons[2];
extern PanelButton weapon_buttons[kWeaponSlots8 + 1];

// The last drawn values of each agent panel, so that only changed bars are
// redrawn; cleared whenever the agent's button is drawn over them.
struct AgentPanelCache {
    UBYTE heart[3], eyes[3], brain[3]; // trail, base, level scaled to 0..55
    SWORD health;                      // bar height 0..36
    UBYTE dead_state;                  // 0 alive, 1 the first frame seen dead, 2 after
    UBYTE valid;                       // 0: everything is redrawn next time
};
extern AgentPanelCache agent_panel_cache[kAgentPanels];
extern SWORD weapon_bar_cache[kWeaponSlots8]; // bar length 0..23; -1 draws anew
// The latches that the last panel-button press recorded came from a click
// inside that button (not from the button being made current).
extern UBYTE button_click_inside;

// Set up by the local player's start command: buttons from their templates,
// the first squad agent's button current and the view on it.
void setup_mission_screen();
// Once per frame after the map and the things.
void draw_mission_panel();

// Each returns the id of a button that has just become selected, 0 when none
// (the click latches are consumed by the buttons they hit).
UBYTE handle_agent_buttons(UBYTE current);
UBYTE handle_mode_buttons(UBYTE current);
UBYTE handle_weapon_buttons(UBYTE current);
// Group mode chosen: every agent button selected, its cached values cleared.
void select_all_agent_buttons();
void setup_weapon_buttons();
void reset_weapon_buttons();
void restore_weapon_buttons();
void set_weapon_button(const PersonRecord* sel, PanelButton& button, UWORD item, UWORD icon);
// The panel icon base of a weapon kind, 0 for a kind without an icon.
UWORD weapon_icon(UBYTE kind);
void draw_panel_buttons(PanelButton* list);
// Returns 1 when the new frame is the last of its animation.
UBYTE step_button_animation(PanelButton& button);
void draw_agent_panels();
void choose_pointer();
// The selected agent of the local player, or null.
PersonRecord* selected_agent();
