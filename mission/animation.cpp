// The mission's animation tables and the stepping of a thing's animation.
#include "mission/anim.h"
#include "mission/state.h"

#include <cstring>

// Keeps the raw animation tables as byte ranges and turns 16-bit indexes into records, with null
// for an index outside its table. Counts are worked out afresh from the pointers on each call, so
// they follow a table that is replaced. The file check tests the links between the tables, and
// stepping then follows a thing's frame links one at a time.
UBYTE* anim_frames       = nullptr;
UBYTE* anim_frames_end   = nullptr;
UBYTE* anim_elements     = nullptr;
UBYTE* anim_elements_end = nullptr;
UBYTE* anim_starts       = nullptr;
ULONG anim_starts_length = 0;

namespace {

// Indexes are 16-bit, so entries past the first 65,536 can never be reached.
ULONG count_of(const UBYTE* first, const UBYTE* end, ULONG size) {
    // The division drops a partial record at the end; a null or reversed range counts 0, so every
    // look-up in it fails.
    const ULONG n = first != nullptr && end > first ? ULONG(end - first) / size : 0;
    return n > 0x10000 ? 0x10000 : n;
}

} // namespace

ULONG anim_frame_count() {
    return count_of(anim_frames, anim_frames_end, sizeof(AnimFrame));
}

ULONG anim_element_count() {
    return count_of(anim_elements, anim_elements_end, sizeof(AnimElement));
}

ULONG anim_start_count() {
    // The length is in bytes, two per start: 7 bytes give 3 starts.
    const ULONG n = anim_starts ? anim_starts_length / 2 : 0;
    return n > 0x10000 ? 0x10000 : n;
}

const AnimFrame* anim_frame(UWORD index) {
    if (index >= anim_frame_count()) return nullptr;
    return reinterpret_cast<const AnimFrame*>(anim_frames) + index;
}

const AnimElement* anim_element(UWORD index) {
    if (index >= anim_element_count()) return nullptr;
    return reinterpret_cast<const AnimElement*>(anim_elements) + index;
}

UWORD anim_start(UWORD anim) {
    if (anim >= anim_start_count()) return 0;
    UWORD start;
    // Copied bytewise because the table is a plain byte buffer that need not be aligned for a
    // UWORD.
    std::memcpy(&start, anim_starts + 2 * ULONG(anim), 2);
    return start;
}

const char* check_animation_files() {
    const ULONG frames   = anim_frame_count();
    const ULONG elements = anim_element_count();
    if (frames == 0 || elements == 0) return "animation files empty";
    for (ULONG i = 0; i < frames; ++i) {
        const AnimFrame* f = anim_frame(UWORD(i));
        if (f->next >= frames || f->first_element >= elements)
            return "animation frame links outside the files";
    }
    for (ULONG i = 0; i < elements; ++i)
        if (anim_element(UWORD(i))->next >= elements)
            return "animation element links outside the file";
    for (ULONG a = 0; a < anim_start_count(); ++a)
        if (anim_start(UWORD(a)) >= frames) return "animation start outside the frame file";
    // An empty start table also passes, as anim_start then gives frame 0.
    return nullptr;
}

// Advances first, then returns the new frame's last-frame bit, so nonzero means the last frame has
// just been reached, not left.
UWORD step_animation(Thing* thing) {
    const AnimFrame* current = anim_frame(thing->frame);
    // Without animation files (the low-resolution mission) or with a frame
    // outside them, every frame counts as the last of its animation.
    if (current == nullptr) return 1;
    thing->frame         = current->next;
    const AnimFrame* now = anim_frame(thing->frame);
    return now ? (now->flags & kAnimLastFrame) : 1;
}
