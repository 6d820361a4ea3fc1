// Choosing a thing's animation: a new number starts the animation at its
// first frame, the same number lets the running one go on, and 0 changes
// nothing. A number outside the loaded index (or with no index loaded, as in
// the low-resolution mission) starts at frame 0.
#pragma once

#include "mission/anim.h"
#include "mission/thing.h"

inline void choose_thing_anim(Thing* thing, UWORD anim) {
    if (anim == 0 || anim == thing->anim) return;
    thing->anim  = anim;
    thing->frame = anim_start(anim);
}
