// Company setup (front-end screen 1): the corporation's colour and logo, the
// company name and the player's name, edited in working copies that the
// record takes only on ACCEPT. Split into entry, drawing, input and leaving
// so that tests drive single frames.
#pragma once

#include "kalv/types.h"

constexpr int kNameLength     = 16;
constexpr UBYTE kConfigChoose = 0, kConfigLogo = 1, kConfigPlayerName = 2, kConfigCompanyName = 3;

struct ConfigScreen {
    UBYTE colour = 0, logo = 0; // confirmed
    UBYTE edit_colour = 0, edit_logo = 0;
    char player[kNameLength + 1]       = {};
    char company[kNameLength + 1]      = {};
    char edit_player[kNameLength + 1]  = {};
    char edit_company[kNameLength + 1] = {};
    UBYTE mode                         = kConfigChoose;
    UWORD editing[2] = {}, cursor[2] = {}; // player name, company name
    UWORD frame      = 0;
    UBYTE old_colour = 0, chain_keys_before = 0;
    bool done = false;
};

void configure_enter(ConfigScreen& s);
void configure_draw(ConfigScreen& s); // edits the name fields too
void configure_input(ConfigScreen& s);
void configure_leave(const ConfigScreen& s);
// The network roster (record 8) takes the local record's colour, logo and
// names, whichever way the screen is left (edition A; its front-end row).
void share_identity();

// The right-hand panel for a mode, with the edited logo in mode 1.
void draw_config_panel(UBYTE mode, UBYTE logo, UBYTE colour);
