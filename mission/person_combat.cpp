// Placeholders for the fighting, damage and death handlers until they are
// written: each leaves the person as it is. Weak, so that the real handlers
// replace them wherever they are defined.
#include "mission/person_combat.h"

#include "kalv/placeholder.h"

KALV_PLACEHOLDER void person_hit_by_beam(PersonRecord*) {}
KALV_PLACEHOLDER void person_hit_by_bullet(PersonRecord*) {}
KALV_PLACEHOLDER void person_hit_by_car(PersonRecord*) {}
KALV_PLACEHOLDER void person_catch_fire(PersonRecord*) {}
KALV_PLACEHOLDER void person_hit_by_blast(PersonRecord*) {}
KALV_PLACEHOLDER void person_knocked_back(PersonRecord*) {}
KALV_PLACEHOLDER void person_on_fire(PersonRecord*) {}
KALV_PLACEHOLDER void person_dying(PersonRecord*) {}
KALV_PLACEHOLDER void person_dying_items_lost(PersonRecord*) {}
KALV_PLACEHOLDER void person_dead(PersonRecord*) {}
KALV_PLACEHOLDER void person_dead_fading(PersonRecord*) {}
KALV_PLACEHOLDER void person_observing(PersonRecord*) {}
KALV_PLACEHOLDER void person_awol(PersonRecord*) {}
KALV_PLACEHOLDER void person_running_away(PersonRecord*) {}
KALV_PLACEHOLDER void person_attack(PersonRecord*) {}
KALV_PLACEHOLDER void person_drowning(PersonRecord*) {}
KALV_PLACEHOLDER void person_alerted(PersonRecord*) {}
KALV_PLACEHOLDER void person_using_weapon(PersonRecord*) {}
KALV_PLACEHOLDER void person_persuaded(PersonRecord*) {}
KALV_PLACEHOLDER void count_kill(PersonRecord*) {}
