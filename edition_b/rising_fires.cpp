// Rising fires of edition B's explosions. They take the draws that edition
// A's explosions make and throw away, so both editions draw alike.
#include "edition_b/rising_fires.h"

#include "mission/state.h"

namespace {

constexpr UBYTE kRisingFireStart = 41;

} // namespace

EffectRecord* spawn_puff(SWORD x, SWORD y, SWORD z, UWORD owner) {
    // Rising fires are made only in the first effect slots.
    EffectRecord* fire = alloc_effect(x, y, z, kRisingFireSlots);
    if (fire == nullptr) return nullptr;
    fire->state = kRisingFireStart;
    fire->owner = owner;
    return fire;
}

void throw_rising_fire(EffectRecord* e) {
    // The y offset is drawn first.
    const SWORD dy = SWORD(random_number(255) - 128);
    const SWORD dx = SWORD(random_number(255) - 128);
    spawn_puff(SWORD(e->x + dx), SWORD(e->y + dy), SWORD(e->z + 128), e->owner);
}
