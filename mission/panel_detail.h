// Shared by the panel's modules: the button templates.
#pragma once

#include "mission/panel.h"

// The pointer's shapes over the mission screen, by sprite number.
enum PointerShape : UWORD {
    POINTER_PANEL  = 1,
    POINTER_MAP    = 2,
    POINTER_PICKUP = 4,
    POINTER_TARGET = 5, // a target the selected agent cannot hit from here
    POINTER_REACH  = 6, // a target in reach on a clear line
};

// The weapon button of index 0..7 as its template gives it.
PanelButton weapon_button_template(int index);
// Every list refilled from its template.
void refill_panel_buttons();
