// People: the per-frame threat list, the reaction scan that reads it, and
// the one routine through which a person starts using the weapon in hand.
#pragma once

#include "mission/person.h"

// Called first in every frame's people loop.
void react_to_threats();
// Called for every person after its state handler.
void add_to_threat_list(PersonRecord* person);
// Uses the weapon in hand toward a point.
void fire_at_point(PersonRecord* person, SWORD x, SWORD y, SWORD z);
