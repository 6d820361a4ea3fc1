// Shared by the command interpreter's files: the persons a command acts on,
// and the actions that the single and squad forms have in common.
#pragma once

#include "frontend/handover.h"
#include "mission/command.h"

// Player p's person number i (0..7) when its slot holds a person; else null.
PersonRecord* team_person(int p, int i);
// The selected agent of player p when it names one of the player's eight
// persons and that slot holds a person; else null.
PersonRecord* selected_agent(int p);
// The marker (person first + 4) when its slot holds a person; else null.
PersonRecord* team_marker(int p);

inline bool person_dead(const PersonRecord* a) {
    return (a->flags16 & kPersonDead) != 0;
}
inline bool person_busy(const PersonRecord* a) {
    return (a->flags16 & kPersonBusy) != 0;
}
inline bool in_squad(const PersonRecord* a) {
    return (a->person_flags & kPersonSquad) != 0;
}

// 1 when the item is one of the person's carried chain.
bool carries_item(const PersonRecord* person, UWORD item);

// Per-agent actions of the single forms, shared with the squad forms.
void order_walk(PersonRecord* a, SWORD x, SWORD y, SWORD z);
void order_follow(PersonRecord* a, UWORD thing);
void order_pick_up(PersonRecord* a, UWORD item);
void order_enter_vehicle(PersonRecord* a, UWORD vehicle);
void order_drop_weapon(PersonRecord* a, UWORD item);
void order_holster(PersonRecord* a);
void order_observe(PersonRecord* a);
void order_max_levels(PersonRecord* a);
void order_run_away(PersonRecord* a, UWORD threat, UWORD arg);
void order_attack(PersonRecord* a, UWORD threat, UWORD arg);
void order_set_levels(PersonRecord* a, UWORD heart, UWORD brain, UWORD eyes);
void order_stop(PersonRecord* a);
void order_leave_vehicle(PersonRecord* a);
// Destroys the agent with its projectiles and flames; `squad_form` spreads
// the projectiles round it and leaves any vehicle whole.
void order_self_destruct(PersonRecord* a, bool squad_form);
// Followers of a human player's agent on foot fire where it fires.
void followers_fire(PersonRecord* a, SWORD x, SWORD y, SWORD z);
// The air-raid item used by player p at the record's point: paid, or refused
// for want of cash, the same way on every machine.
void call_air_strike(int p, const CommandRecord& c);

// The actions of the squad forms by code (null for codes without one).
using CommandAction = void (*)(int p, const CommandRecord& c);
CommandAction squad_action(UBYTE code);
// The actions of the single forms by code 0..31 (null for codes without one).
CommandAction single_action(UBYTE code);
// The commands that act on the whole team rather than on an agent.
void start_mission(int p, const CommandRecord& c);
void leave_mission(int p, const CommandRecord& c);
void reset_team(int p, const CommandRecord& c);
void select_agent(int p, const CommandRecord& c);
