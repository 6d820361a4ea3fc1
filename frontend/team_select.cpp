// Team selection (see team_select.h): entry, input, drawing and leaving.
#include "frontend/team_select.h"

#include "frontend/front_end.h"
#include "frontend/front_end_edition.h"
#include "frontend/item_lists.h"
#include "frontend/load_tables.h"
#include "frontend/mission_clock.h"
#include "frontend/screens.h"
#include "frontend/text_table.h"
#include "frontend/widgets.h"
#include "library/draw.h"
#include "library/input.h"
#include "library/utils.h"
#include "mission/item.h"

#include <cstdio>
#include <utility>

namespace {

constexpr UBYTE kKeyF10 = 0x44;

constexpr UBYTE kGapId = 23, kEndId = 24;
constexpr UBYTE kPanelId = 21, kResearchId = 22, kAcceptId = 7, kMenuId = 8;
constexpr UBYTE kFirstSlotId    = 11;
constexpr ULONG kScreenDayTicks = 4032;
constexpr ULONG kNoAgentsShown  = 3 * kTickHz;

// clang-format off
constexpr ScreenButton kTeamButtons[] = {
    { 20,  84,  80, 150,  0, 0x02}, // agent panels, keys 1 to 4
    { 82,  84, 142, 150,  1, 0x03},
    { 20, 162,  80, 228,  2, 0x04},
    { 82, 162, 142, 228,  3, 0x05},
    { 16, 262, 146, 288,  4, 0x3C}, // TEAM, F2
    { 16, 290, 146, 316,  5, 0x3D}, // MODS, F3
    { 16, 318, 146, 344,  6, 0x3E}, // EQUIP, F4
    { 16, 346, 146, 372,  7, 0x1C}, // ACCEPT, Enter
    {500, 346, 628, 372,  8, 0x01}, // MENU, Esc
    {500, 318, 628, 344,  9, 0},    // under the right-hand panel: never returned
    {500, 292, 628, 320, 10, 0},
    {366, 308, 398, 340, 11, 0},    // the selected agent's weapon slots
    {398, 308, 430, 340, 12, 0},
    {430, 308, 462, 340, 13, 0},
    {462, 308, 494, 340, 14, 0},
    {366, 340, 398, 372, 15, 0},
    {398, 340, 430, 372, 16, 0},
    {430, 340, 462, 372, 17, 0},
    {462, 340, 494, 372, 18, 0},
    {500, 318, 628, 344, 19, 0},
    {500, 292, 628, 320, 20, 0},
    {500, 106, 628, 344, 21, 0x3B}, // the right-hand panel, F1
    { 16, 234, 146, 260, 22, 0},    // RESEARCH
    {  0,   0,   0,   0, kEndId, 0},
};
// Where a carried weapon drops: the panels with their margins.
constexpr struct { SLONG x1, y1, x2, y2; } kDropAreas[4] = {
    {17, 81, 79, 161}, {81, 81, 143, 161}, {17, 163, 79, 245}, {81, 163, 143, 245},
};
// clang-format on

constexpr int kTitleTeam = 89;

bool in(SLONG x, SLONG y, SLONG x1, SLONG y1, SLONG x2, SLONG y2) {
    return x >= x1 && x <= x2 && y >= y1 && y <= y2;
}
bool in_purchase_area(SLONG x, SLONG y) {
    return in(x, y, 501, 319, 625, 341);
}
bool in_reload_area(SLONG x, SLONG y) {
    return in(x, y, 501, 295, 625, 315);
}

// The roster slot that a carried weapon came from.
UBYTE carried_from = 0;

// Gives the carried weapon to the agent under the pointer, else to the
// selected one, else back to the agent it came from, which always has room
// (nothing reaches the roster while a weapon is carried).
void drop_weapon(TeamScreen& s) {
    UBYTE target = s.panel;
    for (UBYTE p = 0; p < 4; ++p)
        if (in(MMouseX, MMouseY, kDropAreas[p].x1, kDropAreas[p].y1, kDropAreas[p].x2,
               kDropAreas[p].y2))
            target = p;
    AgentSlot* agent = &panel_agent(target);
    if (agent->health < 0 || count_team_weapons(target) >= kWeaponSlots)
        agent = &panel_agent(s.panel);
    if (agent->health < 0 ||
        count_agent_weapons(UBYTE(agent - players[local_player].agents)) >= kWeaponSlots)
        agent = &players[local_player].agents[carried_from];
    const UBYTE n = count_agent_weapons(UBYTE(agent - players[local_player].agents));
    if (n < kWeaponSlots) agent->weapons[n] = s.carried;
    s.carrying      = false;
    s.slot_selected = false;
    s.item          = 0;
    s.k             = count_team_weapons(s.panel);
}

void switch_agent(UBYTE p) {
    AgentSlot& a = panel_agent(p);
    if (a.health < 0) return;
    if (a.team_position == 0)
        a.team_position = UBYTE(p + 1);
    else if (active_agents > 1)
        a.team_position = 0;
    count_active_agents();
}

// The right button's own actions; false when the click acts as a left one.
bool right_click(TeamScreen& s, UBYTE id) {
    if (id == kPanelId && s.item != 0 && in_reload_area(MouseX, MouseY)) {
        for (int i = 0; i < kWeaponSlots; ++i)
            reload_weapon(s.panel, i);
        return true;
    }
    if (id >= kFirstSlotId && id < kFirstSlotId + kWeaponSlots) {
        const int i      = id - kFirstSlotId;
        AgentSlot& agent = panel_agent(s.panel);
        if (agent.weapons[i].kind == 0) return false;
        s.carrying      = true;
        s.carried       = agent.weapons[i];
        carried_from    = team_slots[s.panel] < kRosterSlots ? team_slots[s.panel] : 0;
        s.tab           = kTabEquip;
        s.slot_selected = true;
        s.item          = UBYTE(s.carried.kind);
        remove_weapon(agent, i);
        return true;
    }
    if (id < 4 && panel_agent(id).health >= 0) {
        switch_agent(id);
        return true;
    }
    return false;
}

// For the selected panel, or for every panel whose agent is on while all
// agents is on.
template <typename Buy> void for_buyers(const TeamScreen& s, Buy buy) {
    if (!s.all_agents) {
        buy(s.panel);
        return;
    }
    for (UBYTE p = 0; p < 4; ++p)
        if (panel_agent(p).team_position != 0) buy(p);
}

void choose_team_slot(TeamScreen& s, SLONG y) {
    const SLONG r = (y / 2 - 62) / 6;
    if (r < 0 || r >= kRosterSlots) return; // the click lies above or below the roster's rows
    AgentSlot& fresh = players[local_player].agents[r];
    if (agent_in_team(UBYTE(r + 1)) || fresh.health < 0) return;
    panel_agent(s.panel).team_position = 0;
    team_slots[s.panel]                = UBYTE(r);
    fresh.team_position                = UBYTE(s.panel + 1);
    count_active_agents();
}

void panel_click(TeamScreen& s) {
    const SLONG x = MouseX, y = MouseY;
    if (s.item == 0) {
        if (s.tab == kTabTeam)
            choose_team_slot(s, y);
        else
            s.item = list_item_at(s.tab == kTabMods ? kModList : kWeaponList, x, y, false);
        return;
    }
    if (in_purchase_area(x, y)) {
        if (s.tab == kTabMods) {
            if (!s.slot_selected) for_buyers(s, [&](UBYTE p) { buy_mod(s.item, p); });
            s.item = 0;
        } else if (s.slot_selected) {
            AgentSlot& agent = panel_agent(s.panel);
            if (s.k < kWeaponSlots && agent.weapons[s.k].kind != 0) {
                add_cash(sell_price(agent.weapons[s.k].kind, agent.weapons[s.k].ammo));
                remove_weapon(agent, s.k);
            }
            s.item          = 0;
            s.slot_selected = false;
        } else {
            for_buyers(s, [&](UBYTE p) { buy_weapon(s.item, p); });
        }
        return;
    }
    if (in_reload_area(x, y) && s.slot_selected) {
        reload_weapon(s.panel, s.k);
        return;
    }
    s.item          = 0;
    s.slot_selected = false;
}

void act(TeamScreen& s, UBYTE id) {
    if (id < 4) {
        s.panel         = id;
        s.k             = count_team_weapons(id);
        s.slot_selected = false;
    } else if (id >= 4 && id <= 6) {
        s.tab           = UBYTE(id - 4);
        s.item          = 0;
        s.slot_selected = false;
        if (s.tab == kTabEquip) s.k = count_team_weapons(s.panel);
    } else if (id == kAcceptId) {
        // Agents who died on the last mission leave their panels empty and
        // off: the living ones of the roster take their places, and with none
        // left the screen says so.
        if (active_agents == 0) fill_empty_panels();
        if (active_agents == 0) {
            s.no_agents_until = game_ticks + kNoAgentsShown;
            return;
        }
        clock_to_mission_units();
        s.result = SCREEN_START_MISSION;
    } else if (id == kMenuId) {
        s.result = SCREEN_MAIN_MENU;
    } else if (id >= kFirstSlotId && id < kFirstSlotId + kWeaponSlots) {
        const int i          = id - kFirstSlotId;
        const WeaponSlot& ws = panel_agent(s.panel).weapons[i];
        if (ws.kind == 0) return;
        s.slot_selected = true;
        s.k             = UBYTE(i);
        s.item          = UBYTE(ws.kind);
        s.tab           = kTabEquip;
    } else if (id == kPanelId) {
        panel_click(s);
    } else if (id == kResearchId) {
        s.result = SCREEN_RESEARCH;
    } else if (id == kGapId) {
        s.all_agents = !s.all_agents;
    }
}

} // namespace

const ScreenButton* team_buttons = kTeamButtons;

void team_select_enter(TeamScreen& s) {
    front_end_edition.team_select_entered();
    LeftButton = RightButton = 0;
    s                        = TeamScreen{};
    count_active_agents();
    for (UBYTE p = 0; p < 4; ++p)
        if (panel_agent(p).team_position != 0) {
            s.panel = p;
            break;
        }
    s.k = count_team_weapons(s.panel);
    print_title(text_of(kTitleTeam));
}

void team_select_input(TeamScreen& s) {
    UBYTE id = kEndId;
    if (s.carrying) {
        if (MRightButton) {
            // Only hot keys while the weapon follows the pointer; a key that
            // acts drops it first, so no way out of the screen loses it.
            id = get_button(kTeamButtons, kButtonsByKey, kEndId);
            if (id == kEndId) return;
            drop_weapon(s);
            act(s, id);
            return;
        }
        drop_weapon(s);
        act(s, get_button(kTeamButtons, kButtonsByKey, kEndId));
        return;
    }
    if (LeftButton || RightButton) {
        LeftButton = 0;
        id         = strictly_inside(MouseX, MouseY, 21, 153, 139, 157)
                         ? kGapId
                         : get_button(kTeamButtons, kButtonsByClick, kEndId);
        if (RightButton) {
            RightButton = 0;
            if (right_click(s, id)) return;
        }
    }
    if (id == kEndId) id = get_button(kTeamButtons, kButtonsByKey, kEndId);
    act(s, id);
}

UBYTE FN_team_select() {
    TeamScreen s;
    team_select_enter(s);
    while (s.result == kTeamNoResult) {
        if (tick_campaign_clock(kScreenDayTicks) == 1 && research_project.status == kProjectDone)
            close_research();
        team_select_draw(s);
        team_select_input(s);
        if (s.result == kTeamNoResult && KeyOn[kKeyF10])
            s.result = SCREEN_MAIN_MENU; // held F10 ends the program
        present_front_frame();
        ++s.frame;
    }
    // Whatever ended the screen (F10 included), a weapon in the air goes
    // back to an agent before the roster is left.
    if (s.carrying) drop_weapon(s);
    team_select_leave();
    return s.result;
}

void team_select_leave() {
    play_closing_animation("data/mselout.dat");
}
