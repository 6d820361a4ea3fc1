// The eight objectives that a game file carries.
#pragma once

#include "kalv/types.h"

#include <cstddef>

#pragma pack(push, 1)
struct Objective {
    SLONG done;   // 0 open, 1 achieved
    UWORD kind;   // 0..16
    UWORD target; // handle of a person, vehicle or item, by kind
    SWORD x;      // point of an evacuation
    SWORD y;
    SWORD z;
};
#pragma pack(pop)

static_assert(sizeof(Objective) == 14);
static_assert(offsetof(Objective, kind) == 4);
static_assert(offsetof(Objective, target) == 6);
static_assert(offsetof(Objective, x) == 8);
static_assert(offsetof(Objective, z) == 12);

// Objective kinds with a rule.
enum : UWORD {
    OBJECTIVE_NONE             = 0,
    OBJECTIVE_PERSUADE         = 1,
    OBJECTIVE_ASSASSINATE      = 2,
    OBJECTIVE_PROTECT          = 3,
    OBJECTIVE_TAKE_WEAPON      = 5,
    OBJECTIVE_KILL_POLICE      = 10,
    OBJECTIVE_ELIMINATE_AGENTS = 11,
    OBJECTIVE_DESTROY_CAR      = 14,
    OBJECTIVE_USE_VEHICLE      = 15,
    OBJECTIVE_EVACUATE         = 16,
};
