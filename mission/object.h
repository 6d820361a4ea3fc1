// Scenery objects: the object record is the bare thing head; `state` selects
// the behaviour (doors, signals, gates, breakable and burning props).
#pragma once

#include "mission/thing.h"

#pragma pack(push, 1)
struct KALV_RECORD ObjectRecord {
    KALV_THING_HEAD;
};
#pragma pack(pop)

static_assert(sizeof(ObjectRecord) == 30);
KALV_CHECK_HEAD(ObjectRecord);

// Object states that the map data uses by name.
enum : UBYTE {
    OBJECT_PROP         = 1,
    OBJECT_SIGNAL_START = 4,
    OBJECT_DOOR_CLOSED  = 12,
    OBJECT_BREAKABLE    = 18,
    OBJECT_STILL        = 25,
    OBJECT_GATE_CLOSED  = 38,
};
