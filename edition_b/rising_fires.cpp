// Rising fires of edition B's explosions. They take the draws that edition
// A's explosions make and throw away, so both editions draw alike.
#include "edition_b/rising_fires.h"

#include "mission/state.h"

namespace {

constexpr UBYTE kRisingFireStart = 41;

} // namespace

EffectRecord* spawn_puff(SWORD x, SWORD y, SWORD z, UWORD owner) {
    for (int i = 0; i < kRisingFireSlots; ++i) {
        EffectRecord& slot = mission_state.effects[i];
        if (slot.type != THING_FREE) continue;
        slot.x      = x;
        slot.y      = y;
        slot.z      = z;
        slot.type   = THING_EFFECT;
        slot.flags  = 0;
        slot.flags2 = 0;
        slot.frame  = 0;
        slot.anim   = kNoAnim;
        link_thing(reinterpret_cast<Thing*>(&slot), UWORD(x), UWORD(y), UWORD(z));
        slot.state = kRisingFireStart;
        slot.owner = owner;
        return &slot;
    }
    return nullptr;
}

void throw_rising_fire(EffectRecord* e) {
    // The y offset is drawn first.
    const SWORD dy = SWORD(random_number(255) - 128);
    const SWORD dx = SWORD(random_number(255) - 128);
    spawn_puff(SWORD(e->x + dx), SWORD(e->y + dy), SWORD(e->z + 128), e->owner);
}
