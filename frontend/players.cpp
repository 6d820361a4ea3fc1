// The campaign's records: the player records with their rosters, the regions,
// the mods' research records, the cheat switches, and the choice of agent
// names. The weapons' research records are each edition's own.
#include "frontend/campaign.h"

#include "frontend/research_rows.h"
#include "mission/state.h"

PlayerRecord players[kPlayerRecords];
UWORD mission_number = 1;
UBYTE network_game   = 0;
SWORD local_player   = 0;
UBYTE team_slots[4];
RegionRecord regions[kRegionCount];
const UBYTE region_colours[kCompanyColours] = {6, 7, 14, 3, 11, 12, 13, 15};

UBYTE all_missions_cheat = 0;
UBYTE fast_clock_cheat   = 0;
UBYTE debug_keys_cheat   = 0;

const char* const agent_names[kAgentNameCount] = {
    "ABERLE",    "BARSTOW",   "CAILLARD",  "DANNECKER", "EBNER",        "FALKNOR",     "GARROD",
    "HALVARD",   "IBSTOCK",   "JARNEFELT", "KESTREL",   "LORIMER",      "MARCHANT",    "NORBECK",
    "OSWIN",     "PELLOW",    "QUARRIE",   "RADLEY",    "SEVERNE",      "TALBOYS",     "ULRICK",
    "VANDOREN",  "WEXLER",    "YARDLEY",   "ZELLNER",   "ASHGROVE",     "BRENNAN",     "CORVIN",
    "DRAYTON",   "ELSWORTH",  "FENWICK",   "GILCHRIST", "HADLOW",       "IRELAND",     "JESMOND",
    "KILBRIDE",  "LANGSTAFF", "MORDAUNT",  "NETHERBY",  "ORMSBY",       "PRENDERGAST", "RAWDON",
    "SALTMARSH", "THORNLEY",  "UPWOOD",    "VESEY",     "WHITLOCK",     "YEOVIL",      "ALDRIDGE",
    "BECKWITH",  "CROXLEY",   "DUNSTAN",   "EVERARD",   "FOTHERBY",     "GRESHAM",     "HOLBROOK",
    "INGRAM",    "KERSHAW",   "LOXLEY",    "MERRICK",   "NOAKES",       "OAKHURST",    "PEVERELL",
    "REDMAYNE",  "STANWICK",  "TRELAWNY",  "VARLEY",    "WINTERBOTTOM", "AUDLEY",
};

ModResearch mod_research[kModResearchCount] = KALV_INITIAL_MODS;
ResearchProject research_project            = {kProjectIdle, 0, 0, -1, 0, {}};

UBYTE new_agent_name() {
    const AgentSlot* roster = players[local_player].agents;
    UBYTE candidate         = UBYTE(random_number(kAgentNameCount));
    // At most 18 of the 69 names can be taken, so this ends.
    for (int slot = 0; slot < kRosterSlots;) {
        if (roster[slot].name == candidate) {
            candidate = UBYTE((candidate + 1) % kAgentNameCount);
            slot      = 0;
        } else {
            ++slot;
        }
    }
    return candidate;
}
