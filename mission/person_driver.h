// People: the per-frame driver that runs every person's state handler, the
// two routines through which every handler leaves a state, and the handlers
// of everyday behaviour (standing, walking, detours, order lists, vehicles,
// picking up and dropping, waiting).
#pragma once

#include "mission/person.h"
#include "mission/vehicle.h"

// Set by a handler that has chosen the person's animation itself this frame.
extern UWORD skip_anim_refresh;

// Once per frame: the reaction scan, then every person's ground check,
// levels, handler, threat entry and animation.
void update_people();
// Ends the current action: the standing order is resumed, or a finished one
// falls back to the person's default behaviour.
void end_person_action(PersonRecord* person);
// Gives up the current action: a new standing order is always chosen.
void give_up_person_action(PersonRecord* person);
// The state that the pending hit bits lead to (the current one when none).
UBYTE check_person_hits(PersonRecord* person);
// What every handler does with its pending hits: go to the state they lead to.
inline void take_person_hits(PersonRecord* person) {
    person->state = check_person_hits(person);
}
UBYTE persuasion_succeeds(PersonRecord* persuader, PersonRecord* target);

// The player (0..31) whose eight slots hold a person; -1 for no person.
int player_of(UWORD handle);

// ---- Handlers of everyday behaviour ---------------------------------------------

void person_idle(PersonRecord* person);
void person_follow_orders(PersonRecord* person);
void person_going(PersonRecord* person);
void person_go_to_thing(PersonRecord* person);
void person_enter_vehicle(PersonRecord* person);
void person_leave_vehicle(PersonRecord* person);
void person_riding(PersonRecord* person);
void person_pick_up(PersonRecord* person);
void person_drop_weapon(PersonRecord* person);
void person_take_weapon(PersonRecord* person);
void person_wait_for_thing(PersonRecord* person);
void person_wait(PersonRecord* person);
void person_detour_minus(PersonRecord* person);
void person_detour_plus(PersonRecord* person);
void person_wander(PersonRecord* person);
void person_danger_car(PersonRecord* person);
void person_leave_road(PersonRecord* person);
void person_wait_for_agent(PersonRecord* person);
void person_wait_for_ride(PersonRecord* person);
void person_at_stop(PersonRecord* person);

// ---- Vehicles and their occupants ------------------------------------------------

// 1 when the person has a vehicle link and is in the vehicle's occupant chain.
UBYTE person_is_aboard(const PersonRecord* person, const VehicleRecord* vehicle);
// The vehicle at the end of a person's vehicle links (null when on foot or
// when the links lead nowhere).
VehicleRecord* vehicle_of(const PersonRecord* person);
// The head of a vehicle's coupling chain.
VehicleRecord* coupling_head(VehicleRecord* vehicle);

// A thing in use (type not 0) by its handle; null for 0, a free slot or a
// handle that names no record.
Thing* live_thing(UWORD handle);
