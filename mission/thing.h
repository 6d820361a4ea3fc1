// The 30-byte head that every thing of a mission begins with (people,
// vehicles, scenery objects, items, effects), and the flag and type values
// that all simulation modules share.
//
// The records of the mission-state block are a file format: they are packed,
// little-endian, and read through several record types at the same bytes (a
// person is also a Thing). Every record type is marked may_alias so that the
// compiler does not assume that a write through one of them leaves the others
// unchanged.
#pragma once

#include "kalv/types.h"

#include <cstddef>

#define KALV_RECORD __attribute__((may_alias))

#pragma pack(push, 1)
// The head fields as one macro, so that every record type carries them at the
// same offsets under the same names. `extra` has a per-type meaning; its
// other names are the ones the per-type modules use.
#define KALV_THING_HEAD                                                                            \
    UWORD next;                                                                                    \
    UWORD prev;                                                                                    \
    SWORD x;                                                                                       \
    SWORD y;                                                                                       \
    SWORD z;                                                                                       \
    union {                                                                                        \
        struct {                                                                                   \
            UBYTE flags;                                                                           \
            UBYTE flags2;                                                                          \
        };                                                                                         \
        UWORD flags16; /* people read both flag bytes as one word */                               \
    };                                                                                             \
    UWORD hits;                                                                                    \
    UWORD pose;                                                                                    \
    UWORD frame;                                                                                   \
    UWORD anim;                                                                                    \
    SWORD health;                                                                                  \
    UWORD attacker;                                                                                \
    UBYTE type;                                                                                    \
    UBYTE state;                                                                                   \
    UBYTE facing;                                                                                  \
    UBYTE pitch;                                                                                   \
    union {                                                                                        \
        UWORD extra;                                                                               \
        struct {                                                                                   \
            UBYTE class_;       /* people: class bits */                                           \
            UBYTE person_flags; /* people: squad member, free movement, computer agent */          \
        };                                                                                         \
        UWORD next_item;      /* items: next item of the carried chain */                          \
        UWORD first_occupant; /* vehicles: first person aboard */                                  \
        UWORD owner;          /* effects: the person that fired */                                 \
    }

struct KALV_RECORD Thing {
    KALV_THING_HEAD;
};
#pragma pack(pop)

static_assert(sizeof(Thing) == 30);
static_assert(offsetof(Thing, next) == 0);
static_assert(offsetof(Thing, prev) == 2);
static_assert(offsetof(Thing, x) == 4);
static_assert(offsetof(Thing, y) == 6);
static_assert(offsetof(Thing, z) == 8);
static_assert(offsetof(Thing, flags) == 10);
static_assert(offsetof(Thing, flags2) == 11);
static_assert(offsetof(Thing, hits) == 12);
static_assert(offsetof(Thing, pose) == 14);
static_assert(offsetof(Thing, frame) == 16);
static_assert(offsetof(Thing, anim) == 18);
static_assert(offsetof(Thing, health) == 20);
static_assert(offsetof(Thing, attacker) == 22);
static_assert(offsetof(Thing, type) == 24);
static_assert(offsetof(Thing, state) == 25);
static_assert(offsetof(Thing, facing) == 26);
static_assert(offsetof(Thing, pitch) == 27);
static_assert(offsetof(Thing, extra) == 28);
static_assert(offsetof(Thing, class_) == 28);
static_assert(offsetof(Thing, person_flags) == 29);

// Every record type checks that its head sits where the Thing's does.
#define KALV_CHECK_HEAD(T)                                                                         \
    static_assert(offsetof(T, x) == offsetof(Thing, x) && offsetof(T, z) == offsetof(Thing, z) &&  \
                  offsetof(T, flags) == offsetof(Thing, flags) &&                                  \
                  offsetof(T, type) == offsetof(Thing, type) &&                                    \
                  offsetof(T, extra) == offsetof(Thing, extra))

// `type` values.
enum : UBYTE {
    THING_FREE    = 0,
    THING_PERSON  = 1,
    THING_VEHICLE = 2,
    THING_EFFECT  = 3,
    THING_ITEM    = 4,
    THING_OBJECT  = 5,
};

// `flags` bits.
constexpr UBYTE kThingHidden = 0x01;
constexpr UBYTE kThingLinked = 0x04;
constexpr UBYTE kThingBusy   = 0x08;
// `flags2` bits.
constexpr UBYTE kThingDead = 0x01;

// Pending hit bits (`hits`), one per kind of damage.
constexpr UWORD kHitRunOver    = 0x0001;
constexpr UWORD kHitFire       = 0x0008;
constexpr UWORD kHitBeam       = 0x0010;
constexpr UWORD kHitBullet     = 0x0040;
constexpr UWORD kHitBlast      = 0x0080;
constexpr UWORD kHitStopSignal = 0x0200;
constexpr UWORD kHitPersuasion = 0x0400;

constexpr UWORD kNoAnim = 0xFFFF;
