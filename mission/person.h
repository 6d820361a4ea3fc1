// People: the 92-byte person record, its level channels, the order-list
// entries that script non-player people, and the person states.
#pragma once

#include "mission/thing.h"

#pragma pack(push, 1)
// Lays out the packed records for people and their scripted orders, with the flag bits and state
// numbers that go with them. A person's state selects its behaviour and its animation, while the
// flag words hold conditions that outlast a single state. Orders are reached by byte offset and
// things by handle, so the records hold no pointers. The asserts pin the sizes and offsets, and a
// changed field has to keep them true.
struct LevelChannel {
    UBYTE trail;
    UBYTE base;
    // Burning raises the heart's level by 6 a frame and stops at 255: 249 becomes 255, and so does
    // 250.
    UBYTE level;
    // The word is special to C++ only after a member function's declarator, so it is a legal field
    // name.
    UBYTE override;
};
static_assert(sizeof(LevelChannel) == 4);

struct KALV_RECORD PersonRecord {
    KALV_THING_HEAD;
    UWORD detour_distance;  // 30
    UWORD leader;           // 32: who persuaded it
    UWORD next_occupant;    // 34
    UWORD vehicle;          // 36: the vehicle (first occupant) or the previous occupant
    UWORD current_order;    // 38: byte offset in `orders`
    UWORD first_order;      // 40
    UWORD threat;           // 42
    UWORD state_arg;        // 44: a handle or a countdown
    SWORD target_x;         // 46
    SWORD target_y;         // 48
    SWORD target_z;         // 50
    SWORD board_x;          // 52
    SWORD board_y;          // 54
    UWORD unused56;         // 56
    UWORD first_item;       // 58
    // armour_level reads the chest armour from here, except for people with kPersonComputer, who
    // count as level 0.
    UWORD mods;             // 60
    UWORD unused62;         // 62
    UWORD unused64;         // 64
    // Signed because burning runs it below zero: person_on_fire tests the value before the
    // decrement, so a start of 2 gives three running frames, at 2, 1 and 0. Fading ends as soon as
    // it reaches 0.
    SWORD timer;            // 66
    // 0 is an empty hand; otherwise the panel compares it with the handles in the first_item
    // chain.
    UWORD weapon;           // 68: the thing in hand
    UBYTE fire_countdown;   // 70
    LevelChannel heart;     // 71
    LevelChannel brain;     // 75
    LevelChannel eyes;      // 79
    UBYTE tick;             // 83
    // A knock-back never slows this to 0, since 2 gives (2 + 2) / 2 = 2 again; the end of the
    // animation stops the slide.
    UBYTE speed;            // 84
    UBYTE base_speed;       // 85
    UBYTE saved_base_speed; // 86
    UBYTE unused87;         // 87
    UBYTE order;            // 88: standing order
    UBYTE detour_turns;     // 89
    UBYTE detour_heading;   // 90
    // Cars and blasts throw the person along this direction, not along facing. A survivor is
    // turned by 128, half a circle, and the result is copied here.
    UBYTE old_facing;       // 91
};

struct OrderEntry {
    // Since 0 means a restart, no entry can name the one at offset 0 as its successor. Entries are
    // 8 bytes, so the third lies at offset 16.
    UWORD next;  // byte offset of the next entry; 0: start again at first_order
    UWORD thing; // handle argument, or a count
    // The largest value, 255, stands for 32640 and still fits the signed 16-bit targets of a
    // person.
    UBYTE x;     // units of 128
    UBYTE y;
    UBYTE z;  // height level
    UBYTE op; // 1..12
};
#pragma pack(pop)

static_assert(sizeof(PersonRecord) == 92);
KALV_CHECK_HEAD(PersonRecord);
static_assert(offsetof(PersonRecord, flags16) == 10);
static_assert(offsetof(PersonRecord, class_) == 28);
static_assert(offsetof(PersonRecord, person_flags) == 29);
static_assert(offsetof(PersonRecord, detour_distance) == 30);
static_assert(offsetof(PersonRecord, leader) == 32);
static_assert(offsetof(PersonRecord, next_occupant) == 34);
static_assert(offsetof(PersonRecord, vehicle) == 36);
static_assert(offsetof(PersonRecord, current_order) == 38);
static_assert(offsetof(PersonRecord, first_order) == 40);
static_assert(offsetof(PersonRecord, threat) == 42);
static_assert(offsetof(PersonRecord, state_arg) == 44);
static_assert(offsetof(PersonRecord, target_x) == 46);
static_assert(offsetof(PersonRecord, target_y) == 48);
static_assert(offsetof(PersonRecord, target_z) == 50);
static_assert(offsetof(PersonRecord, board_x) == 52);
static_assert(offsetof(PersonRecord, board_y) == 54);
static_assert(offsetof(PersonRecord, first_item) == 58);
static_assert(offsetof(PersonRecord, mods) == 60);
static_assert(offsetof(PersonRecord, timer) == 66);
static_assert(offsetof(PersonRecord, weapon) == 68);
static_assert(offsetof(PersonRecord, fire_countdown) == 70);
static_assert(offsetof(PersonRecord, heart) == 71);
static_assert(offsetof(PersonRecord, brain) == 75);
static_assert(offsetof(PersonRecord, eyes) == 79);
static_assert(offsetof(PersonRecord, tick) == 83);
static_assert(offsetof(PersonRecord, speed) == 84);
static_assert(offsetof(PersonRecord, base_speed) == 85);
static_assert(offsetof(PersonRecord, saved_base_speed) == 86);
static_assert(offsetof(PersonRecord, order) == 88);
static_assert(offsetof(PersonRecord, detour_turns) == 89);
static_assert(offsetof(PersonRecord, detour_heading) == 90);
static_assert(offsetof(PersonRecord, old_facing) == 91);
static_assert(sizeof(OrderEntry) == 8);
static_assert(offsetof(OrderEntry, thing) == 2);
static_assert(offsetof(OrderEntry, x) == 4);
static_assert(offsetof(OrderEntry, op) == 7);

// `class_` bits.
constexpr UBYTE kClassCivilian   = 0x01;
// count_kill stops at the first class that matches, civilian before agent, so a victim with
// several bits is counted once.
constexpr UBYTE kClassAgent      = 0x02;
constexpr UBYTE kClassPolice     = 0x04;
constexpr UBYTE kClassGuard      = 0x08;
constexpr UBYTE kClassCriminal   = 0x10;
constexpr UBYTE kClassNoReaction = 0x20;
// `person_flags` bits.
constexpr UBYTE kPersonSquad        = 0x04;
constexpr UBYTE kPersonFreeMovement = 0x08;
constexpr UBYTE kPersonComputer     = 0x10;
// `flags16` bits.
constexpr UWORD kPersonHidden    = 0x0001;
constexpr UWORD kPersonLinked    = 0x0004;
constexpr UWORD kPersonBusy      = 0x0008;
constexpr UWORD kPersonDead      = 0x0100;
// Set while sliding or burning, and cleared together with kPersonBusy when the person survives.
constexpr UWORD kPersonUnsteady  = 0x0200;
constexpr UWORD kPersonWanderer  = 0x1000;
constexpr UWORD kPersonDisguised = 0x4000;

// Death begins below 0, not at 0: two beam hits of 8 take a person from 16 to 0 and still alive,
// and the third kills.
constexpr UWORD kFullHealth = 16;

// Person states (`state`).
enum : UBYTE {
    PERSON_IDLE             = 0,
    PERSON_FOLLOW_ORDERS    = 1,
    PERSON_GOING            = 2,
    PERSON_GOING_BY_ORDER   = 3,
    PERSON_FOLLOW           = 4,
    PERSON_GO_TO_THING      = 5,
    PERSON_ENTER_VEHICLE    = 6,
    PERSON_LEAVE_VEHICLE    = 7,
    PERSON_RIDING           = 8,
    PERSON_PICK_UP          = 9,
    PERSON_DROP_WEAPON      = 10,
    PERSON_TAKE_WEAPON      = 11,
    PERSON_WAIT_FOR_THING   = 12,
    PERSON_WAIT             = 13,
    PERSON_DETOUR_MINUS     = 14,
    PERSON_DETOUR_PLUS      = 15,
    PERSON_RESERVED_16      = 16,
    PERSON_HIT_BY_BEAM      = 17,
    PERSON_HIT_BY_BULLET    = 18,
    PERSON_HIT_BY_CAR       = 19,
    PERSON_CATCH_FIRE       = 20,
    PERSON_HIT_BY_BLAST     = 21,
    // Bullets, cars and blasts all pass into this state in the frame in which they are handled.
    PERSON_KNOCKED_BACK     = 22,
    PERSON_ON_FIRE          = 23,
    PERSON_DYING            = 24,
    // Ends in PERSON_DEAD_FADING and, 100 frames later, PERSON_REMAINS, whereas PERSON_DYING ends
    // in PERSON_DEAD. The carried items are deleted here but scattered there.
    PERSON_DYING_ITEMS_LOST = 25,
    PERSON_DEAD             = 26,
    PERSON_DEAD_FADING      = 27,
    PERSON_OBSERVING        = 28,
    PERSON_WANDER           = 29,
    PERSON_AWOL             = 30,
    PERSON_RUNNING_AWAY     = 31,
    PERSON_ATTACK           = 32,
    PERSON_DROWNING         = 33,
    PERSON_ALERTED          = 34,
    PERSON_REMAINS          = 35,
    PERSON_RESERVED_36      = 36,
    PERSON_RESERVED_37      = 37,
    PERSON_DANGER_CAR       = 38,
    PERSON_LEAVE_ROAD       = 39,
    PERSON_WAIT_FOR_AGENT   = 40,
    PERSON_WAIT_FOR_RIDE    = 41,
    PERSON_AT_STOP          = 42,
    PERSON_USING_WEAPON     = 43,
    PERSON_PERSUADED        = 44,
};
// The animation rules are a table indexed by state with this many entries, so a new state needs a
// row there as well.
constexpr UBYTE kPersonStateCount = 45;
