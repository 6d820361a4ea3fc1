// Shared by the panel's modules: the button templates.
#pragma once

#include "mission/panel.h"

// The weapon button of index 0..7 as its template gives it.
PanelButton weapon_button_template(int index);
// Every list refilled from its template.
void refill_panel_buttons();
