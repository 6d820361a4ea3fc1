// The three animation files of a mission: frames, their elements and the
// first frame of every animation number. Loaded with the mission's files; the
// accessors check every index against the loaded lengths.
#pragma once

#include "kalv/types.h"

#include <cstddef>

#pragma pack(push, 1)
struct AnimFrame {
    UWORD first_element;
    UBYTE width;
    UBYTE height;
    UBYTE sound; // requested when drawn; 0 none
    UBYTE flags; // bit 0: last frame of its animation
    UWORD next;  // index of the next frame
};

struct AnimElement {
    UWORD sprite; // byte offset into the mission sprite table (sprite number x 6); 0 none
    SWORD x_offset;
    SWORD y_offset;
    UWORD flags; // blitter flags: 0 normal, 1 mirrored, 2 upside down
    UWORD next;  // next element of the frame; 0 ends
};
#pragma pack(pop)

static_assert(sizeof(AnimFrame) == 8);
static_assert(offsetof(AnimFrame, sound) == 4);
static_assert(offsetof(AnimFrame, flags) == 5);
static_assert(offsetof(AnimFrame, next) == 6);
static_assert(sizeof(AnimElement) == 10);
static_assert(offsetof(AnimElement, flags) == 6);
static_assert(offsetof(AnimElement, next) == 8);

constexpr UBYTE kAnimLastFrame = 0x01;
// Animation numbers 1951..1954: the number markers of squad slots 0..3.
constexpr UWORD kAnimSquadMarkers = 1951;

// The loaded files (variables of the mission's load table).
extern UBYTE* anim_frames;
extern UBYTE* anim_frames_end;
extern UBYTE* anim_elements;
extern UBYTE* anim_elements_end;
extern UBYTE* anim_starts;
// anim_starts has no end variable in the table; the loader records its length.
extern ULONG anim_starts_length;

ULONG anim_frame_count();
ULONG anim_element_count();
ULONG anim_start_count();
// Null when the index lies outside the loaded file (or no file is loaded).
const AnimFrame* anim_frame(UWORD index);
const AnimElement* anim_element(UWORD index);
// The first frame of an animation number; 0 when outside the loaded file.
UWORD anim_start(UWORD anim);

// Checks loaded animation files against each other: every frame's next frame
// and first element, every element's next element and every start lie inside
// their files. Returns null when sound, else what is wrong.
const char* check_animation_files();
