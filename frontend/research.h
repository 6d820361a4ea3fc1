// Research records: one per weapon and per modification, and the project
// under way. All three are saved whole, so their layouts are file formats.
// A project is paid and advanced by the game hour; it is complete at 2400
// points.
#pragma once

#include "kalv/types.h"

#include <cstddef>

constexpr int kWeaponResearchCount = 20;
constexpr int kModResearchCount    = 18;
constexpr int kGraphDays           = 10;
constexpr int kGraphHours          = 24;
constexpr int kGraphCells          = kGraphDays * kGraphHours;

// Research states.
constexpr SWORD kResearchLocked    = -1;
constexpr SWORD kResearchOpen      = 0;
constexpr SWORD kResearchAvailable = 2400;

// Kind byte of a weapon record without a weapon.
constexpr UBYTE kNoWeaponRecord = 254;

#pragma pack(push, 1)
struct WeaponResearch {
    UBYTE kind;  // weapon kind counted from 0
    SLONG price; // negative while not researched
    SWORD ammo;  // rounds of a full weapon
    SLONG reload_price;
    SWORD range;
    UWORD cost_per_hour;
    UWORD spare;
    SWORD state; // -1 locked, 0..99 researchable, 2400 researched
    SWORD graph[kGraphCells];
    UBYTE unlocks;  // record opened by this one's completion (0 none)
    UBYTE category; // 0 own name; 1..4 listed by category
};

struct ModResearch {
    UBYTE kind; // mod 0..17
    SLONG price;
    UBYTE description; // description text id 172 + this value
    UWORD cost_per_hour;
    SWORD state;
    SWORD graph[kGraphCells];
    UBYTE unlocks;
};

struct ResearchProject {
    UBYTE status; // 0 running, 1 done, 2 idle, 3 no money
    UBYTE type;   // 0 none, 1 mod, 2 weapon
    UBYTE index;
    SLONG funding; // -1 unfunded, 0..9
    UWORD base_cost;
    SWORD graph[kGraphCells];
};
#pragma pack(pop)

static_assert(sizeof(WeaponResearch) == 501);
static_assert(offsetof(WeaponResearch, price) == 1);
static_assert(offsetof(WeaponResearch, ammo) == 5);
static_assert(offsetof(WeaponResearch, reload_price) == 7);
static_assert(offsetof(WeaponResearch, range) == 11);
static_assert(offsetof(WeaponResearch, cost_per_hour) == 13);
static_assert(offsetof(WeaponResearch, state) == 17);
static_assert(offsetof(WeaponResearch, graph) == 19);
static_assert(offsetof(WeaponResearch, unlocks) == 499);
static_assert(offsetof(WeaponResearch, category) == 500);
static_assert(sizeof(ModResearch) == 491);
static_assert(offsetof(ModResearch, description) == 5);
static_assert(offsetof(ModResearch, cost_per_hour) == 6);
static_assert(offsetof(ModResearch, state) == 8);
static_assert(offsetof(ModResearch, graph) == 10);
static_assert(offsetof(ModResearch, unlocks) == 490);
static_assert(sizeof(ResearchProject) == 489);
static_assert(offsetof(ResearchProject, funding) == 3);
static_assert(offsetof(ResearchProject, base_cost) == 7);
static_assert(offsetof(ResearchProject, graph) == 9);

// Project status values.
constexpr UBYTE kProjectRunning = 0;
constexpr UBYTE kProjectDone    = 1;
constexpr UBYTE kProjectIdle    = 2;
constexpr UBYTE kProjectNoMoney = 3;

constexpr int kFundingLevels = 10;
constexpr SLONG kUnfunded    = -1;
// An hour at funding level L costs funding_multipliers[L] x the base cost and
// brings 10 x (L + 1) points.
extern const UWORD funding_multipliers[kFundingLevels];

// One paid game hour of the project; the new status.
UBYTE advance_research();
// Files a finished project back into its record and makes the project idle.
void close_research();
constexpr UBYTE kProjectNone = 0, kProjectMod = 1, kProjectWeapon = 2;
// Starts the research of a mod (type 1) or weapon (type 2) record at funding
// 0. The running project's graph goes back into its own record first and the
// new project's graph comes from the item's, so each item keeps its progress.
void start_research(UBYTE type, UBYTE index);
// The name under which weapon record `w` is listed for research: its
// category's name, or its own.
void weapon_research_name(int w, char* buffer, int size);
// The points an hour brings at a funding level (0..9).
inline SLONG research_rate(SLONG funding) {
    return 10 * (funding + 1);
}
