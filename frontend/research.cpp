// The research step and the closing of a finished project. A project keeps
// its own cumulative graph; the item's record keeps a copy, so that a project
// left for another one resumes where it stood.
#include "frontend/campaign.h"
#include "frontend/screens.h"
#include "frontend/text_table.h"

#include <cstdio>
#include <cstring>

const UWORD funding_multipliers[kFundingLevels] = {1, 2, 4, 6, 10, 15, 30, 50, 75, 100};

namespace {

constexpr UBYTE kTypeNone = kProjectNone, kTypeMod = kProjectMod, kTypeWeapon = kProjectWeapon;
constexpr UBYTE kShieldKind = 14, kEnergyShieldKind = 16;

// The record's graph of the project's item, nullptr when the project names
// none (or a record past the tables).
SWORD* item_graph(const ResearchProject& p) {
    if (p.type == kTypeMod && p.index < kModResearchCount) return mod_research[p.index].graph;
    if (p.type == kTypeWeapon && p.index < kWeaponResearchCount)
        return weapon_research[p.index].graph;
    return nullptr;
}

// The item is researched: available, and the record it opens researchable.
void complete_item(const ResearchProject& p) {
    if (p.type == kTypeMod) {
        ModResearch& m = mod_research[p.index];
        m.state        = kResearchAvailable;
        if (m.unlocks != 0 && m.unlocks < kModResearchCount &&
            mod_research[m.unlocks].state == kResearchLocked)
            mod_research[m.unlocks].state = kResearchOpen;
        return;
    }
    WeaponResearch& w = weapon_research[p.index];
    w.state           = kResearchAvailable;
    // Sold from now on, so at its real price: a negative one would pay the buyer.
    if (w.price < 0) w.price = -w.price;
    if (w.unlocks != 0 && w.unlocks < kWeaponResearchCount &&
        weapon_research[w.unlocks].state == kResearchLocked)
        weapon_research[w.unlocks].state = kResearchOpen;
}

} // namespace

UBYTE advance_research() {
    ResearchProject& p = research_project;
    if (p.type == kTypeNone) return kProjectIdle;
    if (p.funding == kUnfunded) return kProjectRunning;
    SWORD* item = item_graph(p);
    if (item == nullptr || p.funding < 0 || p.funding >= kFundingLevels) return kProjectRunning;
    // A graph without an empty cell (only a damaged save has one) takes no
    // more hours: none is paid.
    int cell = 0;
    while (cell < kGraphCells && p.graph[cell] != 0)
        ++cell;
    if (cell == kGraphCells) return kProjectRunning;
    const SLONG cost = SLONG(funding_multipliers[p.funding]) * p.base_cost;
    // The records are packed, so the cash of most slots lies unaligned: it is
    // reached through its record, never bound to a reference of its own.
    PlayerRecord& rec = players[local_player];
    if (rec.cash < cost) return kProjectNoMoney;
    rec.cash -= cost;
    const SLONG before = cell == 0 ? 0 : p.graph[cell - 1];
    const SLONG points = before + research_rate(p.funding);
    p.graph[cell]      = SWORD(points);
    if (points < kResearchAvailable) return kProjectRunning;
    std::memcpy(item, p.graph, sizeof p.graph);
    complete_item(p);
    return kProjectDone;
}

void close_research() {
    ResearchProject& p = research_project;
    p.status           = kProjectIdle;
    if (SWORD* item = item_graph(p)) std::memcpy(item, p.graph, sizeof p.graph);
    if (p.type == kTypeWeapon && p.index < kWeaponResearchCount &&
        weapon_research[p.index].price < 0)
        weapon_research[p.index].price = -weapon_research[p.index].price;
    p.type      = kTypeNone;
    p.index     = 0;
    p.funding   = kUnfunded;
    p.base_cost = 0;
    std::memset(p.graph, 0, sizeof p.graph);
}

void start_research(UBYTE type, UBYTE index) {
    ResearchProject& p = research_project;
    ResearchProject next{};
    next.type   = type;
    next.index  = index;
    SWORD* from = item_graph(next);
    if (from == nullptr) return;
    if (SWORD* back = item_graph(p)) std::memcpy(back, p.graph, sizeof p.graph);
    p.status = kProjectRunning;
    p.type   = type;
    p.index  = index;
    p.base_cost =
        type == kTypeMod ? mod_research[index].cost_per_hour : weapon_research[index].cost_per_hour;
    std::memcpy(p.graph, from, sizeof p.graph);
    p.funding = 0;
}

void weapon_research_name(int w, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return;
    buffer[0] = '\0';
    if (w < 0 || w >= kWeaponResearchCount) return;
    WeaponResearch& r = weapon_research[w];
    if (r.category >= 1 && r.category <= 4) {
        std::snprintf(buffer, size_t(size), "%s", text_of(kTextCategoryFirst + r.category - 1));
        return;
    }
    if (r.kind == kShieldKind) r.kind = kEnergyShieldKind;
    std::snprintf(buffer, size_t(size), "%s", text_of(kTextWeaponFirst + 1 + r.kind));
}
