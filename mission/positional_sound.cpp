// Positional sound. The window is wider than the visible map view on every
// side, so that the sounds of things just off the screen are still heard.
#include "mission/positional_sound.h"

#include "frontend/handover.h"
#include "library/sound.h"
#include "mission/state.h"
#include "mission/view.h"

namespace {

constexpr UBYTE kThingSoundPriority = 127;
constexpr SWORD kWindowLeft = -512, kWindowRight = 1024;
constexpr SWORD kWindowTop = -400, kWindowBottom = 800;

bool local_person(UWORD handle) {
    const int n = person_number(handle);
    return n >= 0 && n / 8 == (local_player & 7);
}

// A person is the local player's by its slot; a shot by the person that
// fired it; an item by its carrier. Everything else belongs to nobody.
bool belongs_to_local_player(const Thing* t) {
    switch (t->type) {
    case THING_PERSON: return local_person(handle_of(t));
    case THING_EFFECT: return t->owner != 0 && local_person(t->owner);
    case THING_ITEM: {
        const UWORD carrier = reinterpret_cast<const ItemRecord*>(t)->carrier;
        return carrier != 0 && local_person(carrier);
    }
    default: return false;
    }
}

} // namespace

SoundPoint sound_screen_point(const Thing* t) {
    const SWORD dx = SWORD(t->x - view_x * 128);
    const SWORD dy = SWORD(t->y - view_y * 128);
    const SWORD sx = SWORD((dx - dy) >> 3);
    const SWORD sy = SWORD((((dx + dy) / 2 - t->z) >> 3) + 16);
    return {sx, sy};
}

void play_thing_sound(UBYTE sample, const Thing* thing) {
    if (thing == nullptr) return;
    const SoundPoint p = sound_screen_point(thing);
    const bool in_window =
        p.x >= kWindowLeft && p.x < kWindowRight && p.y >= kWindowTop && p.y < kWindowBottom;
    if (in_window || belongs_to_local_player(thing)) RequestSound(sample, kThingSoundPriority);
}
