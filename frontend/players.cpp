// The campaign's records: the player records with their rosters, the regions,
// the research records, the cheat switches, and the choice of agent names.
#include "frontend/campaign.h"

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

// The initial research data. Prices are stored positive in edition A (the new
// game sets their signs) and with their signs in edition B. Where no value is
// fixed by the game's design, the values are this build's own (the empty
// records, and the air-raid item's and clone shield's price and cost).
// clang-format off
#define KALV_WEAPON(kind, price, ammo, reload, range, cost, unlocks, category) \
    {kind, price, ammo, reload, range, cost, 0, 0, {}, unlocks, category}
//                 kind  price   ammo reload range cost unlocks category
#if KALV_EDITION_B
#define KALV_INITIAL_WEAPONS {                         \
    KALV_WEAPON(0,     5000,   50,    10,  256,   1,  0, 0), /* PERSUADERTRON */ \
    KALV_WEAPON(1,        0,   12,     0, 1280,   1,  0, 0), /* PISTOL */        \
    KALV_WEAPON(2,   -50000,    2, 15000, 5120, 625,  0, 2), /* GAUSS GUN */     \
    KALV_WEAPON(3,      250,   11,     2, 1024,   0,  0, 0), /* SHOTGUN */       \
    KALV_WEAPON(4,     -750,   49,     2, 1792,   4,  5, 1), /* UZI */           \
    KALV_WEAPON(5,   -10000,  499,    10, 2304,  83,  0, 1), /* MINI-GUN */      \
    KALV_WEAPON(6,   -35000,    4,  2000, 4096, 333,  2, 2), /* LASER */         \
    KALV_WEAPON(7,    -1500,  999,     1,  512,  10,  8, 3), /* FLAMER */        \
    KALV_WEAPON(8,    -1000,   29,     2, 6144,   6, 11, 3), /* LONG RANGE */    \
    KALV_WEAPON(9,      500,   19,     1, 4096,  25, 12, 4), /* SCANNER */       \
    KALV_WEAPON(10,     500,    0,     1,  256,   4,  0, 0), /* MEDIKIT */       \
    KALV_WEAPON(11,  -25000,  199,     1, 1000, 375,  0, 3), /* TIME BOMB */     \
    KALV_WEAPON(12,   -1000,    0,     1,  256,  83, 16, 4), /* ACCESS CARD */   \
    KALV_WEAPON(254,  -1000,    0,     1,  256,  83, 16, 4),                     \
    KALV_WEAPON(254,  -1000,    0,     1,  256,  83, 16, 4),                     \
    KALV_WEAPON(254,    100,    0,     1,  256,   0,  0, 0),                     \
    KALV_WEAPON(16,   -8000,  199,    15,  768, 125,  0, 4), /* ENERGY SHIELD */ \
    KALV_WEAPON(254,  -6000,  199,    15,  768, 104,  0, 4),                     \
    KALV_WEAPON(254,  -7000,  199,    15,  768, 114,  0, 4),                     \
    KALV_WEAPON(254,      1,    0,     1,    1,   1,  0, 4)}
#else
#define KALV_INITIAL_WEAPONS {                         \
    KALV_WEAPON(0,     5000,   50,    10,  256,   1,  0, 0), /* PERSUADERTRON */ \
    KALV_WEAPON(1,   100000,    0, 50000,    0, 416,  0, 2), /* AIR RAID COM */  \
    KALV_WEAPON(2,    50000,    2, 15000, 5120, 625,  1, 2), /* GAUSS GUN */     \
    KALV_WEAPON(3,      250,   11,     2, 1024,   0,  0, 0), /* SHOTGUN */       \
    KALV_WEAPON(4,      750,   49,     2, 1792,   4,  5, 1), /* UZI */           \
    KALV_WEAPON(5,    10000,  499,    10, 2304,  83,  0, 1), /* MINI-GUN */      \
    KALV_WEAPON(6,    35000,    4,  2000, 4096, 333,  2, 2), /* LASER */         \
    KALV_WEAPON(7,     1500,  999,     1,  512,  10,  8, 3), /* FLAMER */        \
    KALV_WEAPON(8,     1000,   29,     2, 6144,   6, 11, 3), /* LONG RANGE */    \
    KALV_WEAPON(9,      500,   19,     1, 4096,  25, 12, 4), /* SCANNER */       \
    KALV_WEAPON(10,     500,    0,     1,  256,   4,  0, 0), /* MEDIKIT */       \
    KALV_WEAPON(11,   25000,  199,     1, 1000, 375,  0, 3), /* TIME BOMB */     \
    KALV_WEAPON(12,   20000,  199,    15,  768, 250, 16, 4), /* CLONE SHIELD */  \
    KALV_WEAPON(254,      1,    0,     1,    1,   1,  0, 4),                     \
    KALV_WEAPON(254,      1,    0,     1,    1,   1,  0, 4),                     \
    KALV_WEAPON(254,    100,    0,     1,  256,   0,  0, 0),                     \
    KALV_WEAPON(16,    8000,  199,    15,  768, 125, 12, 4), /* ENERGY SHIELD */ \
    KALV_WEAPON(254,   6000,  199,    15,  768, 104,  0, 4),                     \
    KALV_WEAPON(254,   7000,  199,    15,  768, 114,  0, 4),                     \
    KALV_WEAPON(254,      1,    0,     1,    1,   1,  0, 4)}
#endif

// Mods: LEGS, ARMS, CHEST, HEART, EYES, BRAIN, V1 to V3 each; each V2 opens
// its V3. Only LEGS V1 and V2 have fixed prices; the others are this build's.
#define KALV_MOD(kind, price, cost, unlocks) {kind, price, kind, cost, 0, {}, unlocks}
#define KALV_MOD_PART(first, p1, c1, p2, c2, p3, c3) \
    KALV_MOD(first, p1, c1, 0), KALV_MOD(first + 1, p2, c2, first + 2), KALV_MOD(first + 2, p3, c3, 0)
//                                  V1 price cost   V2 price cost   V3 price cost
#define KALV_INITIAL_MODS {                                      \
    KALV_MOD_PART(0,  6000, 37, 30000, 185, 60000, 370), /* LEGS */  \
    KALV_MOD_PART(3,  6000, 37, 30000, 185, 60000, 370), /* ARMS */  \
    KALV_MOD_PART(6,  8000, 50, 40000, 250, 80000, 500), /* CHEST */ \
    KALV_MOD_PART(9,  7000, 43, 35000, 216, 70000, 432), /* HEART */ \
    KALV_MOD_PART(12, 5000, 31, 25000, 154, 50000, 308), /* EYES */  \
    KALV_MOD_PART(15, 9000, 56, 45000, 278, 90000, 556)} /* BRAIN */
// clang-format on

WeaponResearch weapon_research[kWeaponResearchCount] = KALV_INITIAL_WEAPONS;
ModResearch mod_research[kModResearchCount]          = KALV_INITIAL_MODS;
ResearchProject research_project                     = {kProjectIdle, 0, 0, -1, 0, {}};
#if !KALV_EDITION_B
const WeaponResearch initial_weapon_research[kWeaponResearchCount] = KALV_INITIAL_WEAPONS;
const ModResearch initial_mod_research[kModResearchCount]          = KALV_INITIAL_MODS;
WeaponResearch weapon_research_stash[kWeaponResearchCount]         = KALV_INITIAL_WEAPONS;
ModResearch mod_research_stash[kModResearchCount]                  = KALV_INITIAL_MODS;
ResearchProject research_project_stash = {kProjectIdle, 0, 0, -1, 0, {}};
SLONG stash_state                      = 0;
#endif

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
