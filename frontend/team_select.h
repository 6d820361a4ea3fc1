// Team selection (front-end screen 7): four agent panels of the cryo roster,
// switched on or off for the mission; the shop for modifications and weapons;
// weapons carried between agents with the right button. The screen is split
// into entry, input and drawing so that tests can drive single frames; the
// rules below it change the local player's record only.
#pragma once

#include "frontend/campaign.h"
#include "kalv/types.h"

// The number of the four panels whose agent is on, kept by team selection.
extern UBYTE active_agents;

// ---- Rules on the local player's roster -------------------------------------------
// Mod record n (1..18) fitted to the agent of panel p; 1 when bought.
UBYTE buy_mod(UBYTE n, UBYTE p);
// Weapon record n (kind n) into the first empty slot of panel p's agent, full;
// 1 when bought.
UBYTE buy_weapon(UBYTE n, UBYTE p);
// Filled weapon slots up to the first empty one: of panel p's agent, of
// roster slot `slot`.
UBYTE count_team_weapons(UBYTE p);
UBYTE count_agent_weapons(UBYTE slot);
// 1 when roster slot n - 1 is shown in one of the four panels.
UBYTE agent_in_team(UBYTE n);
// The agent shown in panel p (never null; an out-of-range roster slot shows
// slot 0).
AgentSlot& panel_agent(UBYTE p);
// Recounts active_agents from the four panels.
void count_active_agents();
// Each panel whose roster slot is empty (its agent died) takes the next
// living agent of the roster not shown in a panel, switched on; recounts
// active_agents.
void fill_empty_panels();
// Removes weapon slot i of an agent, the later ones moving up.
void remove_weapon(AgentSlot& agent, int i);
// Money for selling weapon w with `ammo` left: the whole price when full,
// else a quarter; nothing for a price below 0.
SLONG sell_price(UWORD w, SWORD ammo);
// Fills weapon slot i of panel p's agent at the reload price when its record
// is researched and the cash covers it; 1 when filled.
UBYTE reload_weapon(UBYTE p, int i);
// Adds to the cash without passing the largest SLONG.
void add_cash(SLONG amount);

// ---- The agent's figure ----------------------------------------------------------
// One front sprite per body type (mods bit 0), body part and level (0..3),
// numbered from kFigureSpriteFirst body by body, part by part, level by level.
// Parts in the order of their mod records: legs, arms, chest, heart, eyes,
// brain; drawn in that order, each with its top-left corner at its place.
constexpr int kFigureSpriteFirst = 1180; // behind the front end's fonts
constexpr int kFigureBodies = 2, kFigureParts = 6, kFigureLevels = 4;
struct FigurePart {
    SWORD x, y, width, height; // logical units, body type 0
};
// clang-format off
constexpr FigurePart kFigureLayout[kFigureParts] = {
    {236, 226, 46, 70}, // legs
    {204, 170, 110, 14}, // arms
    {236, 160, 46, 66}, // chest
    {252, 166, 14, 14}, // heart
    {246, 126, 26, 8},  // eyes
    {244, 110, 30, 16}, // brain
};
// clang-format on
constexpr SWORD kFigureWiden = 2; // body type 1 is this much wider on each side
constexpr int figure_sprite(int body, int part, int level) {
    return kFigureSpriteFirst + (body * kFigureParts + part) * kFigureLevels + level;
}

// ---- The screen ----------------------------------------------------------------
// The screen's buttons, ended by id 24; a click in the gap between the agent
// panels counts as id 23.
struct ScreenButton;
extern const ScreenButton* team_buttons;
constexpr UBYTE kTabTeam = 0, kTabMods = 1, kTabEquip = 2;
constexpr UBYTE kTeamNoResult = 255;

struct TeamScreen {
    UBYTE tab          = kTabEquip;
    UBYTE panel        = 0; // the selected panel
    UBYTE k            = 0; // weapon slot index of the selected agent
    bool slot_selected = false;
    UBYTE item         = 0; // chosen record, 1-based; 0 none
    bool carrying      = false;
    WeaponSlot carried = {0, 0};
    bool all_agents    = false;
    UWORD frame        = 0;
    UBYTE result       = kTeamNoResult;
    // Until this game tick the screen says why ACCEPT could not start the
    // mission (0: it does not).
    ULONG no_agents_until = 0;
};

// Entry: the network stash exchange, latches cleared, active agents counted,
// the panel and slot chosen, the title printed.
void team_select_enter(TeamScreen& s);
// One frame's input; sets s.result when the screen ends.
void team_select_input(TeamScreen& s);
// One frame's drawing into the work screen.
void team_select_draw(TeamScreen& s);
// Leaving: the closing animation.
void team_select_leave();
