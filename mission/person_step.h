// People: the three level channels and their effects, the speed rule, the
// walking step with its height rule, the two detour mechanisms, and the
// per-frame terrain check. The stepping routines work on the scratch move
// position (move_x, move_y, move_z), which the people loop loads from the
// person before its handler runs.
#pragma once

#include "mission/person.h"

// ---- Level channels -----------------------------------------------------------

// The mod level (0..3) of an organ in a mods word.
inline UBYTE arms_level(UWORD mods) {
    return UBYTE((mods >> 3) & 3);
}
inline UBYTE chest_level(UWORD mods) {
    return UBYTE((mods >> 5) & 3);
}
inline UBYTE heart_level(UWORD mods) {
    return UBYTE((mods >> 7) & 3);
}
inline UBYTE brain_level(UWORD mods) {
    return UBYTE((mods >> 9) & 3);
}
inline UBYTE eyes_level(UWORD mods) {
    return UBYTE((mods >> 11) & 3);
}

// One frame of a channel with the periods of its rate class (0..3).
void drift_level_channel(LevelChannel& channel, UBYTE tick, UBYTE rate_class);
// Advances the tick, heals by the chest mod, drifts the three channels.
void update_person_levels(PersonRecord* person);
// v scaled by how far the channel's level stands from its base (negative
// below it); 0 when level = base.
SLONG heart_effect(const PersonRecord* person, UWORD v);
SLONG brain_effect(const PersonRecord* person, UWORD v);
SLONG eyes_effect(const PersonRecord* person, UWORD v);
// The units a person moves in a frame, from a base speed.
UBYTE person_speed(const PersonRecord* person, UWORD v);

// ---- Stepping -------------------------------------------------------------------

// Set when some person ran the full detour search in this frame.
extern UWORD detour_done;
// The ground height found by the last step test minus the z asked about.
extern SWORD height_delta;

void walk_toward_target(PersonRecord* person);
// 0 moved to the move position, 1 blocked (nothing moves).
UBYTE try_step(PersonRecord* person);
UBYTE step_allowed(SWORD x, SWORD y, SWORD z, const PersonRecord* person);
UBYTE probe_allowed(SWORD x, SWORD y, SWORD z, const PersonRecord* person);
UBYTE blocked_at_speed(PersonRecord* person, UBYTE direction);
UBYTE blocked_at_probe(PersonRecord* person, UBYTE direction);
void start_short_detour(PersonRecord* person, SWORD budget);
void detour_search(PersonRecord* person, SWORD budget);
// One frame of a detour (side -64 or +64): 0 when the detour ends, 1 when it
// goes on along the new facing. `free_found` tells whether any of the four
// directions tried was open.
UBYTE detour_step(PersonRecord* person, SBYTE side, bool* free_found = nullptr);
void probe_turn(PersonRecord* copy, SBYTE side);

// ---- Terrain --------------------------------------------------------------------

// Water drowns; a vehicle coming along the road sends the person off it.
void check_person_ground(PersonRecord* person);
// The direction in which a person on a road steps off it (see
// check_person_ground).
UBYTE road_exit_direction(const PersonRecord* person);
// The block under a point: its cell at level (z - 1) / 128.
UBYTE block_under(SWORD x, SWORD y, SWORD z);
inline bool road_kind(UBYTE kind) {
    return (kind >= 6 && kind <= 9) || kind == 11;
}
