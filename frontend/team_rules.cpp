// Team selection's rules on the local player's roster: fitting mods, buying,
// selling and reloading weapons, and the team's counts.
#include "frontend/team_select.h"

#include "frontend/research.h"
#include "mission/item.h"

#include <cstdint>

// Applies the shop's and the team's rules to the local player's record, each purchase checking
// everything before it writes, so a refusal returns 0 with cash and slots untouched. Weapons stay
// packed from slot 0, which lets the first empty slot serve as both count and insertion point. The
// count below is derived from the panels' team positions and needs a recount whenever those
// change.
UBYTE active_agents = 0;

namespace {

// The shift of each body part's two level bits, by mod records in threes:
// legs, arms, chest, heart, eyes, brain.
constexpr int kModPartShift[6] = {1, 3, 5, 7, 11, 9};
constexpr int kModLevels       = 3;
constexpr SLONG kSellPercent   = 25;

PlayerRecord& local() {
    return players[local_player];
}

// Health 0 still counts as an occupied slot.
bool empty_slot(const AgentSlot& a) {
    return a.health < 0;
}

UBYTE weapons_of(const AgentSlot& a) {
    UBYTE n = 0;
    while (n < kWeaponSlots && a.weapons[n].kind != 0)
        ++n;
    return n;
}

// A research record's price as money: nothing for one not yet researched,
// whose price is held negative.
SLONG price_of(SLONG price) {
    return price < 0 ? 0 : price;
}

} // namespace

void add_cash(SLONG amount) {
    // Summed in 64 bits so that the clamp sees the true total before it is narrowed.
    const int64_t sum = int64_t(local().cash) + amount;
    local().cash      = sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : SLONG(sum);
}

AgentSlot& panel_agent(UBYTE p) {
    const UBYTE slot = team_slots[p & 3];
    return local().agents[slot < kRosterSlots ? slot : 0];
}

void count_active_agents() {
    active_agents = 0;
    for (UBYTE p = 0; p < 4; ++p)
        if (panel_agent(p).team_position != 0) ++active_agents;
}

void fill_empty_panels() {
    PlayerRecord& rec = local();
    // Kept across panels: slots already passed are empty or shown, so the search need not restart.
    int next          = 0;
    for (UBYTE p = 0; p < 4; ++p) {
        // A living agent keeps the panel even when switched off.
        if (!empty_slot(panel_agent(p))) continue;
        while (next < kRosterSlots &&
               (empty_slot(rec.agents[next]) || agent_in_team(UBYTE(next + 1))))
            ++next;
        // The roster has run out, so the remaining panels stay as they are.
        if (next == kRosterSlots) break;
        team_slots[p]                  = UBYTE(next);
        rec.agents[next].team_position = UBYTE(p + 1);
    }
    count_active_agents();
}

UBYTE count_team_weapons(UBYTE p) {
    return weapons_of(panel_agent(p));
}

UBYTE count_agent_weapons(UBYTE slot) {
    return slot < kRosterSlots ? weapons_of(local().agents[slot]) : 0;
}

UBYTE agent_in_team(UBYTE n) {
    for (UBYTE p = 0; p < 4; ++p)
        if (team_slots[p] + 1 == n) return 1;
    return 0;
}

UBYTE buy_mod(UBYTE n, UBYTE p) {
    if (n == 0 || n > kModResearchCount) return 0;
    const ModResearch& m = mod_research[n - 1];
    AgentSlot& a         = panel_agent(p);
    // Record 8 gives part 7 / 3 = 2, the chest at shift 5, and level 7 % 3 + 1 = 2.
    const int shift      = kModPartShift[(n - 1) / kModLevels];
    const UWORD level    = UWORD((n - 1) % kModLevels + 1);
    if (m.price < 0 || local().cash < m.price || empty_slot(a)) return 0;
    // The level already fitted isn't sold again, but a lower one may replace a higher.
    if (((a.mods >> shift) & 3) == level) return 0;
    // Both old bits are cleared first; otherwise level 2 over level 1 would read as 3.
    a.mods = UWORD((a.mods & ~(3u << shift)) | (level << shift));
    local().cash -= m.price;
    return 1;
}

UBYTE buy_weapon(UBYTE n, UBYTE p) {
    if (n == 0 || n >= kWeaponKinds) return 0;
    const WeaponResearch& w = weapon_research[n - 1];
    AgentSlot& a            = panel_agent(p);
    const UBYTE count       = weapons_of(a);
    if (w.price < 0 || local().cash < w.price || count >= kWeaponSlots || empty_slot(a)) return 0;
    a.weapons[count] = {w.ammo, n};
    local().cash -= w.price;
    return 1;
}

void remove_weapon(AgentSlot& agent, int i) {
    if (i < 0 || i >= kWeaponSlots) return;
    for (int j = i; j + 1 < kWeaponSlots; ++j)
        agent.weapons[j] = agent.weapons[j + 1];
    // After the shift the last slot would be a duplicate, so it is emptied.
    agent.weapons[kWeaponSlots - 1] = {0, 0};
}

SLONG sell_price(UWORD w, SWORD ammo) {
    if (w == 0 || w >= kWeaponKinds) return 0;
    const SLONG price = price_of(weapon_research[w - 1].price);
    // A part-used weapon priced 1001 brings 250, the fraction being dropped.
    return ammo == max_ammo[w] ? price : SLONG(int64_t(price) * kSellPercent / 100);
}

UBYTE reload_weapon(UBYTE p, int i) {
    if (i < 0 || i >= kWeaponSlots) return 0;
    WeaponSlot& slot = panel_agent(p).weapons[i];
    if (slot.kind == 0 || slot.kind >= kWeaponKinds) return 0;
    const WeaponResearch& w = weapon_research[slot.kind - 1];
    if (w.state != kResearchAvailable || slot.ammo >= w.ammo) return 0;
    // Worked out in 64 bits and compared with the cash before narrowing.
    const int64_t cost = int64_t(price_of(w.reload_price)) * (w.ammo - SLONG(slot.ammo));
    if (cost > local().cash) return 0;
    local().cash -= SLONG(cost);
    slot.ammo = w.ammo;
    return 1;
}
