// The forge's animation files ("data/hfra-0.ani", "data/hele-0.ani",
// "data/hsta-0.ani"): every animation number 0..2047 has frames, so any
// number that the game chooses (people by body, state, facing and weapon;
// vehicles, scenery, effects, items, squad markers) leads to a valid frame.
// People are drawn from a torso, legs and the thing in hand, so every body
// shows its direction and pose; the pictures are those of
// tools/forge/view_sprites.h.
#pragma once

#include "tools/forge/forge.h"

#include <cstdint>

constexpr int kForgedAnimations = 2048;

// Bodies (a person's `pose`): 1 is the agents' own body; every other body is
// the number of its first animation.
constexpr uint16_t kBodyAgent    = 1;
constexpr uint16_t kBodyCivilian = 626;
constexpr uint16_t kBodyPolice   = 1200;
constexpr uint16_t kBodyGuard    = 1420;
constexpr uint16_t kBodyCriminal = 1640;
// The base animation of the forged doors (closed, opening, open, closing by
// two directions each).
constexpr uint16_t kDoorAnimations = 1000;

struct AnimFiles {
    Bytes frames, elements, starts;
};
AnimFiles forge_animation_files();
