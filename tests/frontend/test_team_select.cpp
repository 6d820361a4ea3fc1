// Team selection: the shop's rules on the roster (mods, weapons, selling,
// reloading) and single frames of the screen's input driven by clicks and
// keys: carrying weapons, the roster list, switching agents, ACCEPT and the
// time of day's units, and the function keys shared with the clock.
#include "edition_a/campaign.h"
#include "frontend/campaign_clock.h"
#include "frontend/front_end.h"
#include "frontend/mission_clock.h"
#include "frontend/screens.h"
#include "frontend/team_select.h"
#include "library/input.h"
#include "library/music.h"
#include "library/sound.h"
#include "mission/item.h"
#include "mission/state.h"
#include "mission/statistics.h"
#include "tests/support/peer_in_game.h"

#include "host/keyboard.h"
#include "host/machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr UBYTE kUzi = WEAPON_UZI, kShotgun = WEAPON_SHOTGUN;

class TeamSelect : public ::testing::Test {
  protected:
    void SetUp() override {
        clear_mission_state();
        new_game();
        std::memset(KeyOn, 0, sizeof KeyOn);
        LeftButton = RightButton = MLeftButton = MRightButton = 0;
        count_active_agents();
        s = TeamScreen{};
    }
    void TearDown() override { std::memset(KeyOn, 0, sizeof KeyOn); }
    static PlayerRecord& rec() { return players[local_player]; }
    static AgentSlot& agent(UBYTE p) { return panel_agent(p); }
    void click(SLONG x, SLONG y, bool right = false) {
        MouseX                             = UWORD(x);
        MouseY                             = UWORD(y);
        (right ? RightButton : LeftButton) = 1;
        team_select_input(s);
    }
    void key(UBYTE scan) {
        KeyOn[scan] = 1;
        team_select_input(s);
    }
    // Picks up slot i of the selected agent with the right button and lets
    // it go at (x, y).
    void carry(int i, SLONG x, SLONG y) {
        MRightButton = 1;
        click(370 + 32 * (i % 4), 312 + 32 * (i / 4), true);
        ASSERT_TRUE(s.carrying);
        MMouseX      = UWORD(x);
        MMouseY      = UWORD(y);
        MRightButton = 0;
        team_select_input(s);
    }
    static void arm(UBYTE p, int count, UWORD kind = kShotgun) {
        for (int i = 0; i < kWeaponSlots; ++i)
            agent(p).weapons[i] = i < count ? WeaponSlot{5, kind} : WeaponSlot{0, 0};
    }
    TeamScreen s;
};

TEST_F(TeamSelect, ModsSetTheirPartsLevelAndRefuseWhatChangesNothing) {
    const SLONG legs1 = mod_research[0].price;
    const struct {
        const char* name;
        UWORD mods;
        SLONG cash;
        UBYTE record;
        UWORD mods_after;
        SLONG cash_after;
    } cases[] = {
        {"legs down to V1", kFullMods, 100000, 1, 0x1FFB, 100000 - legs1},
        {"the level it has", kFullMods, 100000, 3, kFullMods, 100000},
        {"cash to exactly 0", 0x0001, legs1, 1, 0x0003, 0},
        {"a unit short", 0x0001, legs1 - 1, 1, 0x0001, legs1 - 1},
        {"eyes are bits 11-12", 0x0001, 100000, 14, 0x1001, 100000 - mod_research[13].price},
        {"brain is bits 9-10", 0x0001, 100000, 18, 0x0601, 100000 - mod_research[17].price},
        {"heart replaces its level", 0x0181, 100000, 10, 0x0081, 100000 - mod_research[9].price},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        agent(0).mods = c.mods;
        rec().cash    = c.cash;
        EXPECT_EQ(+buy_mod(c.record, 0), c.mods_after != c.mods);
        EXPECT_EQ(+agent(0).mods, c.mods_after);
        EXPECT_EQ(+rec().cash, c.cash_after);
    }
    agent(1).health = -1; // an empty roster slot takes nothing
    rec().cash      = 100000;
    EXPECT_EQ(+buy_mod(1, 1), 0);
    EXPECT_EQ(+rec().cash, 100000);
}

TEST_F(TeamSelect, WeaponsAreBoughtFullIntoTheFirstEmptySlotWhileCashAndRoomLast) {
    const SLONG uzi = weapon_research[kUzi - 1].price;
    const struct {
        const char* name;
        int carried;
        SLONG cash;
        bool bought;
    } cases[] = {
        {"room and cash", 2, uzi + 1, true},
        {"cash to exactly 0", 7, uzi, true},
        {"a unit short", 0, uzi - 1, false},
        {"eight carried", 8, 100000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        arm(0, c.carried);
        rec().cash = c.cash;
        EXPECT_EQ(+buy_weapon(kUzi, 0), c.bought);
        EXPECT_EQ(+rec().cash, c.bought ? c.cash - uzi : c.cash);
        EXPECT_EQ(+count_team_weapons(0), c.carried + (c.bought ? 1 : 0));
        if (c.bought) {
            EXPECT_EQ(+agent(0).weapons[c.carried].ammo, +weapon_research[kUzi - 1].ammo);
        }
    }
    EXPECT_EQ(+count_agent_weapons(team_slots[0]), count_team_weapons(0));
    EXPECT_EQ(+count_agent_weapons(200), 0);
}

TEST_F(TeamSelect, SellingGivesTheWholePriceOnlyForAFullWeapon) {
    const SLONG uzi = weapon_research[kUzi - 1].price;
    EXPECT_EQ(+sell_price(kUzi, max_ammo[kUzi]), uzi);
    EXPECT_EQ(+sell_price(kUzi, 3), uzi * 25 / 100);
    weapon_research[kUzi - 1].price = -uzi; // not yet researched: worth nothing
    EXPECT_EQ(+sell_price(kUzi, max_ammo[kUzi]), 0);
    EXPECT_EQ(+sell_price(0, 0), 0);
    EXPECT_EQ(+sell_price(99, 0), 0);
}

TEST_F(TeamSelect, ReloadingFillsAtThePricePerShotWhenResearchedAndAffordable) {
    WeaponResearch& r = weapon_research[kUzi - 1];
    const SLONG cost  = r.reload_price * (r.ammo - 9);
    const struct {
        const char* name;
        SWORD ammo;
        SLONG cash;
        SWORD state;
        bool filled;
    } cases[] = {
        {"paid to exactly 0", 9, cost, kResearchAvailable, true},
        {"a unit short", 9, cost - 1, kResearchAvailable, false},
        {"full already", r.ammo, 100000, kResearchAvailable, false},
        {"not researched", 9, 100000, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        agent(0).weapons[0] = {c.ammo, kUzi};
        rec().cash          = c.cash;
        r.state             = c.state;
        EXPECT_EQ(+reload_weapon(0, 0), c.filled);
        EXPECT_EQ(+agent(0).weapons[0].ammo, c.filled ? SWORD(r.ammo) : c.ammo);
        EXPECT_EQ(+rec().cash, c.filled ? 0 : c.cash);
    }
}

TEST_F(TeamSelect, PurchaseForAllAgentsPaysForEachWhileTheCashLasts) {
    const SLONG uzi        = weapon_research[kUzi - 1].price;
    agent(3).team_position = 0; // three agents on
    count_active_agents();
    rec().cash = 2 * uzi + 100;
    s.tab      = kTabEquip;
    click(30, 155); // the gap between the panels
    ASSERT_TRUE(s.all_agents);
    click(560, 113); // the first weapon on offer
    ASSERT_NE(+s.item, 0);
    s.item = kUzi;
    click(560, 330); // PURCHASE
    EXPECT_EQ(+rec().cash, 100);
    EXPECT_EQ(+agent(0).weapons[1].kind, kUzi);
    EXPECT_EQ(+agent(1).weapons[1].kind, kUzi);
    EXPECT_EQ(+agent(2).weapons[1].kind, 0);
    EXPECT_EQ(+agent(3).weapons[1].kind, 0);
}

TEST_F(TeamSelect, SellAndReloadButtonsActOnTheSelectedSlot) {
    const SLONG uzi     = weapon_research[kUzi - 1].price;
    agent(0).weapons[1] = {10, kUzi};
    agent(0).weapons[2] = {3, kShotgun};
    rec().cash          = 100000;
    click(400, 312); // slot 1
    EXPECT_TRUE(s.slot_selected);
    EXPECT_EQ(+s.item, kUzi);
    click(560, 300); // RELOAD
    EXPECT_EQ(+agent(0).weapons[1].ammo, +weapon_research[kUzi - 1].ammo);
    click(560, 330); // SELL, now full
    EXPECT_EQ(+rec().cash, 100000 - 2 * 39 + uzi);
    EXPECT_EQ(+agent(0).weapons[1].kind, kShotgun);
    EXPECT_FALSE(s.slot_selected);
    EXPECT_EQ(+s.item, 0);
}

TEST_F(TeamSelect, CarriedWeaponsDropOnAPanelOrGoBack) {
    const struct {
        const char* name;
        SLONG x, y;
        int target_weapons; // weapons agent 2 holds before
        UBYTE receiver;     // panel that ends with the UZI
    } cases[] = {
        {"on panel 2", 30, 200, 1, 2},
        {"panel 2's margin", 17, 245, 1, 2},
        {"outside the panels", 300, 300, 1, 0},
        {"onto a full agent", 30, 200, 8, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        agent(0).weapons[1] = {7, kUzi};
        arm(2, c.target_weapons);
        carry(1, c.x, c.y);
        EXPECT_FALSE(s.carrying);
        EXPECT_EQ(+s.item, 0);
        const int at = c.receiver == 0 ? 1 : c.target_weapons;
        EXPECT_EQ(+agent(c.receiver).weapons[at].kind, kUzi);
        EXPECT_EQ(+agent(c.receiver).weapons[at].ammo, 7);
        EXPECT_EQ(+count_team_weapons(0), c.receiver == 0 ? 2 : 1);
    }
}

TEST_F(TeamSelect, KeysWhileCarryingDropTheWeaponFirst) {
    // Esc ends the screen, but not with the weapon in the air.
    agent(0).weapons[1] = {7, kUzi};
    MRightButton        = 1;
    click(402, 312, true);
    ASSERT_TRUE(s.carrying);
    MMouseX = 300;
    MMouseY = 300;
    key(0x01);
    EXPECT_EQ(+s.result, SCREEN_MAIN_MENU);
    EXPECT_FALSE(s.carrying);
    EXPECT_EQ(+agent(0).weapons[1].kind, kUzi);

    // Key 4 selects a full agent while the weapon is held: it still drops
    // where there is room.
    SetUp();
    agent(0).weapons[1] = {7, kUzi};
    arm(3, 8);
    MRightButton = 1;
    click(402, 312, true);
    key(0x05);
    EXPECT_EQ(+s.panel, 3);
    EXPECT_EQ(+count_team_weapons(3), 8);
    EXPECT_EQ(+agent(0).weapons[1].kind, kUzi);
}

TEST_F(TeamSelect, TheRosterListReplacesTheSelectedAgentWithinItsRows) {
    const struct {
        SLONG y;
        int slot; // -1: nothing happens
    } cases[] = {
        {107, -1}, {113, -1}, {114, -1}, {135, -1}, // slot 0 is in the team already
        {172, 4},  {183, 4},  {184, 5},  {339, 17}, {340, -1}, {343, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        SetUp();
        for (AgentSlot& a : rec().agents)
            a.health = 16;
        s.tab   = kTabTeam;
        s.panel = 1;
        click(560, c.y);
        EXPECT_EQ(+team_slots[1], c.slot < 0 ? 1 : c.slot);
        if (c.slot < 0) continue;
        EXPECT_EQ(+rec().agents[1].team_position, 0);
        EXPECT_EQ(+rec().agents[c.slot].team_position, 2);
        EXPECT_EQ(+active_agents, 4);
    }
}

TEST_F(TeamSelect, SwitchingKeepsTheLastAgentOnAndCountsTheTeam) {
    const std::pair<SLONG, SLONG> panels[4] = {{40, 100}, {100, 100}, {40, 180}, {100, 180}};
    for (const auto& [x, y] : panels)
        click(x, y, true);
    EXPECT_EQ(+active_agents, 1);
    EXPECT_NE(+agent(3).team_position, 0); // the last one stays on
    click(40, 100, true);
    EXPECT_EQ(+agent(0).team_position, 1);
    EXPECT_EQ(+active_agents, 2);
    // A switched-off agent replaced from the roster: the new one is on.
    s.tab   = kTabTeam;
    s.panel = 1;
    click(560, 176); // roster slot 4
    EXPECT_EQ(+agent(1).team_position, 2);
    EXPECT_EQ(+active_agents, 3);
}

TEST_F(TeamSelect, AcceptQuartersTheTimeOnceAndKeepsItsRemainder) {
    rec().time_of_day = 4031;
    for (UBYTE p = 0; p < 4; ++p)
        agent(p).team_position = 0;
    count_active_agents();
    key(0x1C);
    EXPECT_EQ(+s.result, kTeamNoResult); // no agent on: nothing
    EXPECT_EQ(+rec().time_of_day, 4031);

    agent(2).team_position = 3;
    count_active_agents();
    key(0x1C);
    EXPECT_EQ(+s.result, SCREEN_START_MISSION);
    EXPECT_EQ(+rec().time_of_day, 1007);
    // A mission dropped back into team selection: a second ACCEPT does not
    // quarter the mission's time again.
    s = TeamScreen{};
    key(0x1C);
    EXPECT_EQ(+rec().time_of_day, 1007);
    clock_to_screen_units();
    EXPECT_EQ(+rec().time_of_day, 4031);
    clock_to_screen_units(); // once only
    EXPECT_EQ(+rec().time_of_day, 4031);
    clock_to_mission_units();
    new_game();
    EXPECT_EQ(+clock_in_mission_units, 0);
}

TEST_F(TeamSelect, HotKeysSelectPanelsTabsAndResearch) {
    const struct {
        UBYTE scan;
        UBYTE panel, tab, result;
    } cases[] = {
        {0x04, 2, kTabEquip, kTeamNoResult},
        {0x3C, 0, kTabTeam, kTeamNoResult},
        {0x3D, 0, kTabMods, kTeamNoResult},
        {0x01, 0, kTabEquip, SCREEN_MAIN_MENU},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.scan));
        s = TeamScreen{};
        key(c.scan);
        EXPECT_EQ(+s.panel, c.panel);
        EXPECT_EQ(+s.tab, c.tab);
        EXPECT_EQ(+s.result, c.result);
    }
    s = TeamScreen{};
    click(80, 240);
    EXPECT_EQ(+s.result, SCREEN_RESEARCH);
}

// F1 to F4 are hot keys here (the right-hand panel at the last click, the
// three tabs) and the clock's switches and pace: a press that falls after the
// clock's call of a frame (in its wait) is taken by the screen's hot key test
// first, and still acts on the clock once; held over several frames with the
// key's repeats, it acts on the clock once.
TEST_F(TeamSelect, FunctionKeysActHereAndOnTheClockOncePerPress) {
    const struct {
        UBYTE scan;
        UBYTE tab, item;
        UBYTE effects, music;
        ULONG pace;
    } cases[] = {
        {0x3B, kTabMods, 1, 0, 1, 7}, // the first row of the mods list
        {0x3C, kTabTeam, 0, 1, 0, 7},
        {0x3D, kTabMods, 0, 1, 1, 6},
        {0x3E, kTabEquip, 0, 1, 1, 8},
    };
    const PeerInGame peer; // a running network mission: the clock then does not wait for the timer
    host_reset();
    SetupKeyboard();
    const auto feed = [](UBYTE byte) {
        kbd_feed(byte);
        host_poll();
    };
    // One frame: the clock, the key bytes that fall in its wait, the input.
    auto frame = [&](int bytes, UBYTE byte) {
        frame_ticks = 1;
        tick_campaign_clock(kScreenDayTicks);
        for (int n = 0; n < bytes; ++n)
            feed(byte);
        team_select_input(s);
    };
    for (const auto& c : cases) {
        for (int held = 0; held < 2; ++held) {
            SCOPED_TRACE(testing::Message() << int(c.scan) << (held ? " held" : " tapped"));
            effects_on = music_on = 1;
            frame_pace            = 7;
            s                     = TeamScreen{};
            s.tab                 = kTabMods;
            MouseX                = 560;
            MouseY                = 118;
            frame(1, c.scan);
            // The key's repeats, a frame apart: the screen acts on each (F1
            // on the panel twice: the item chosen is cancelled and chosen
            // again), the clock on none.
            for (int repeat = 0; repeat < 2 * held; ++repeat)
                frame(1, c.scan);
            frame(1, UBYTE(c.scan | 0x80));
            frame(0, 0);
            EXPECT_EQ(+s.tab, c.tab);
            EXPECT_EQ(+s.item, c.item);
            EXPECT_EQ(+effects_on, c.effects);
            EXPECT_EQ(+music_on, c.music);
            EXPECT_EQ(frame_pace, c.pace);
        }
    }
    ResetKeyboard();
    host_reset();
    effects_on = music_on = 1;
    frame_pace            = kMissionFramePace;
}

// Agents who died on the last mission leave their panels empty and off;
// ACCEPT puts the living agents of the roster, in roster order, in their
// places and starts the mission, or with none left says so and stays.
TEST_F(TeamSelect, AcceptPutsTheLivingInTheDeadsPlaces) {
    const struct {
        const char* name;
        std::vector<int> living; // roster slots alive besides the team's
        bool team_dead[4];
        UBYTE team_after[4];
        UBYTE result;
    } cases[] = {
        {"four dead, four alive",
         {4, 5, 6, 7},
         {true, true, true, true},
         {4, 5, 6, 7},
         SCREEN_START_MISSION},
        {"four dead, two alive",
         {9, 12},
         {true, true, true, true},
         {9, 12, 2, 3},
         SCREEN_START_MISSION},
        {"none alive", {}, {true, true, true, true}, {0, 1, 2, 3}, kTeamNoResult},
        {"two dead, two on",
         {4, 5, 6, 7},
         {true, false, true, false},
         {0, 1, 2, 3},
         SCREEN_START_MISSION},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (int slot = 0; slot < kRosterSlots; ++slot) {
            AgentSlot& a     = rec().agents[slot];
            const bool alive = (slot < 4 && !c.team_dead[slot]) ||
                               std::find(c.living.begin(), c.living.end(), slot) != c.living.end();
            a.health        = alive ? 16 : -1;
            a.team_position = slot < 4 && alive ? UBYTE(slot + 1) : 0;
        }
        count_active_agents();
        key(0x1C);
        EXPECT_EQ(+s.result, c.result);
        for (UBYTE p = 0; p < 4; ++p) {
            EXPECT_EQ(+team_slots[p], c.team_after[p]) << +p;
            if (panel_agent(p).health >= 0) {
                EXPECT_EQ(+panel_agent(p).team_position, p + 1) << +p;
            }
        }
        EXPECT_EQ(s.no_agents_until != 0, c.result == kTeamNoResult);
    }
}

TEST_F(TeamSelect, ANetworkGameSwapsInItsOwnRosterAndResearchOnce) {
    players[0].cash                = 11;
    players[8].cash                = 88;
    weapon_research[0].state       = kResearchAvailable;
    weapon_research_stash[0].state = kResearchLocked;
    research_project_stash.funding = 5;
    network_game                   = 1;
    team_select_enter(s);
    EXPECT_EQ(+players[0].cash, 88);
    EXPECT_EQ(+players[8].cash, 11);
    EXPECT_EQ(+weapon_research[0].state, kResearchLocked);
    EXPECT_EQ(+research_project.funding, 5);
    EXPECT_EQ(+stash_state, 1);
    team_select_enter(s); // already swapped: nothing more
    EXPECT_EQ(+players[0].cash, 88);
    network_game = 0;
    EXPECT_EQ(+active_agents, 4);
}

} // namespace
