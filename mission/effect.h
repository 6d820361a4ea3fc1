// Effects: shots, beams, flames, explosions, debris and the aircraft of an air
// strike. The effect record is the bare thing head; `owner` (the head's
// extra) names the person that fired.
#pragma once

#include "mission/thing.h"

#pragma pack(push, 1)
struct KALV_RECORD EffectRecord {
    KALV_THING_HEAD;
};
#pragma pack(pop)

static_assert(sizeof(EffectRecord) == 30);
KALV_CHECK_HEAD(EffectRecord);
static_assert(offsetof(EffectRecord, owner) == 28);
