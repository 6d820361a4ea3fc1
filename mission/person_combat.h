// People: the handlers of the fighting, damage and death states, and the
// kill statistics of a death.
#pragma once

#include "mission/person.h"

void person_hit_by_beam(PersonRecord* person);
void person_hit_by_bullet(PersonRecord* person);
void person_hit_by_car(PersonRecord* person);
void person_catch_fire(PersonRecord* person);
void person_hit_by_blast(PersonRecord* person);
void person_knocked_back(PersonRecord* person);
void person_on_fire(PersonRecord* person);
void person_dying(PersonRecord* person);
void person_dying_items_lost(PersonRecord* person);
void person_dead(PersonRecord* person);
void person_dead_fading(PersonRecord* person);
void person_observing(PersonRecord* person);
void person_awol(PersonRecord* person);
void person_running_away(PersonRecord* person);
void person_attack(PersonRecord* person);
void person_drowning(PersonRecord* person);
void person_alerted(PersonRecord* person);
void person_using_weapon(PersonRecord* person);
void person_persuaded(PersonRecord* person);
// Kill statistics of a death: the victim's class is counted when one of
// the local player's four agents killed it.
void count_kill(PersonRecord* person);
// The chest armour level (0..3); a computer player's agent has none.
UBYTE armour_level(const PersonRecord* person);
