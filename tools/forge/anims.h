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
// the number of its first animation and spans 207 of them (its dead pose is
// the body + 206). They lie at the clone shield's bodies (626, 833, 1123,
// 1330, 1537, 1744), so that a disguised agent is drawn as a person. Two
// fixed animations lie inside the civilians' span, at numbers no pose of a
// body other than the agents' reaches: 746 (body + 120, edition B's access
// cards 1 and 2 lying) and 828 (body + 202, a person's remains); the forge
// draws them before it looks a number up by body.
constexpr uint16_t kBodyAgent    = 1;
constexpr uint16_t kBodyCivilian = 626;
constexpr uint16_t kBodyPolice   = 1123;
constexpr uint16_t kBodyGuard    = 1330;
constexpr uint16_t kBodyCriminal = 1537;
constexpr uint16_t kBodySpan     = 207;
// The base animation of the forged doors (closed, opening, open, closing by
// two directions each; the side is the number's low bit, so the base is even),
// between the bodies' spans.
constexpr uint16_t kDoorAnimations = 1046;

struct AnimFiles {
    Bytes frames, elements, starts;
};
AnimFiles forge_animation_files();
