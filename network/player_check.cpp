// The checks that a peer's player record must pass before it replaces this
// machine's copy: everything in it that the mission uses as an index or a
// count is in range, and its names end within their fields.
#include "frontend/campaign.h"
#include "network/session.h"

#include <cstring>

namespace {

constexpr UWORD kFirstNetworkMission = 90, kLastNetworkMission = 99;
constexpr UBYTE kColours = 8, kLogos = 40, kLastTeamPosition = 4, kLastSelected = 7;
constexpr UWORD kLastWeaponKind = 19;

bool agent_ok(const AgentSlot& a) {
    if (a.name >= kAgentNameCount && a.name != kEmptyName) return false;
    if (a.team_position > kLastTeamPosition) return false;
    for (const WeaponSlot& w : a.weapons)
        if (w.kind > kLastWeaponKind) return false;
    return true;
}

} // namespace

bool net_player_record_ok(const void* bytes, int slot) {
    PlayerRecord r;
    std::memcpy(&r, bytes, sizeof r);
    if (r.first_person != 8 * slot) return false;
    if (r.mission_number < kFirstNetworkMission || r.mission_number > kLastNetworkMission)
        return false;
    if (r.selected_agent > kLastSelected || r.colour >= kColours || r.logo >= kLogos) return false;
    if (!std::memchr(r.player_name, 0, sizeof r.player_name)) return false;
    if (!std::memchr(r.company_name, 0, sizeof r.company_name)) return false;
    for (const AgentSlot& a : r.agents)
        if (!agent_ok(a)) return false;
    return true;
}
