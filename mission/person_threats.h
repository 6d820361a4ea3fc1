// People: the per-frame threat list, the reaction scan that reads it, the
// line-of-fire tests, the target search of observing people, and the one
// routine through which a person starts using the weapon in hand.
#pragma once

#include "mission/person.h"

#pragma pack(push, 1)
struct ThreatEntry {
    UWORD person; // handle; 0 marks the end
    UBYTE flags;  // kThreat* bits
    UBYTE zero;
};
#pragma pack(pop)
static_assert(sizeof(ThreatEntry) == 4);

constexpr UBYTE kThreatArmed         = 0x01; // a firearm in hand
constexpr UBYTE kThreatHumanAgent    = 0x10;
constexpr UBYTE kThreatComputerAgent = 0x20;
constexpr int kThreatListMax         = 256;

// Room for 256 entries and the end mark (1,032 bytes).
extern ThreatEntry threat_list[kThreatListMax + 2];
extern ULONG threat_count;
// Frames until a police challenge may be heard again.
extern UBYTE police_shout_delay;

// Empties the list (and lets the police shout at once) when a mission starts.
void reset_threat_list();
// Called first in every frame's people loop.
void react_to_threats();
// Called for every person after its state handler.
void add_to_threat_list(PersonRecord* person);

// The first person met on the line from the shooter toward the target within
// reach (possibly somebody standing in the way), or null.
PersonRecord* trace_line_of_fire(PersonRecord* shooter, PersonRecord* target, SLONG reach);
// The target when the line reaches it before anything else, or null.
Thing* trace_line_to_thing(PersonRecord* shooter, Thing* target, SLONG reach);
// As trace_line_of_fire; for a target aboard a vehicle the line is traced to
// its vehicle, and the target is returned when the line reaches it.
PersonRecord* line_of_fire_to_person(PersonRecord* shooter, PersonRecord* target, SLONG reach);
// A person that the observer can shoot, searched on one frame in four.
PersonRecord* find_target(PersonRecord* person, SLONG reach, SLONG gate);
// Uses the weapon in hand toward a point.
void fire_at_point(PersonRecord* person, SWORD x, SWORD y, SWORD z);
