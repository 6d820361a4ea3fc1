// Computer players: in a single-player mission each rival corporation's
// agents are run by controllers that work through the mission's script of
// steps, go after targets and hit back at whoever shoots them. A controller
// acts only as a player does: it fills its player's record with a command and
// has the interpreter run it at once, through the interpreter's checks, so a
// refused command is simply lost.
#pragma once

#include "mission/ai_data.h"
#include "mission/command.h"
#include "mission/state.h"

// The record a computer player's orders travel through: the edition's own.
using AiRecord = OrderRecord;
AiRecord& ai_record(int p);
// Fills player p's record with one command and runs it at once.
void ai_order(AiRecord& rec, int p, UBYTE code, UWORD a1 = 0, UWORD a2 = 0, UWORD a3 = 0);
// The weapon kinds that weapon choice 7 draws from: first, and how many.
extern const UBYTE kAiRandomWeaponFirst;
extern const UBYTE kAiRandomWeaponCount;

extern AiController ai_controllers[kAiPlayers][kAiPlayers]; // [player][agent]
extern AiSharing ai_sharing[kAiPlayers];
extern ULONG ai_frame;      // frames of the current mission
extern ULONG ai_last_think; // the frame of the last think
// The settings' first four fields, copied at mission start and used from
// here.
extern UBYTE ai_player_count;
extern UBYTE ai_agents_per_player;
extern UBYTE ai_think_interval;
extern UBYTE ai_difficulty;
constexpr int kAiWeaponGrades = 20;
extern const AiWeaponGrade weapon_ai_grades[kAiWeaponGrades + 1];

// ---- Set-up and the frame ------------------------------------------------------
void setup_ai_players();
void setup_ai_player(int p);
void update_computer_players();
void run_agent_ai(AiController& c, int k, int p, AiRecord& rec, bool think);

// ---- The script ----------------------------------------------------------------
void choose_step(AiController& c);
void start_step(AiController& c, int s);
void run_step(AiRecord& rec, int s, int p, int k, AiController& c);
// 1 when the step is complete; a complete step without a next ends its chain.
UBYTE step_complete(int s, AiController& c, int k, int p, AiRecord& rec);
UBYTE step_applies(const AiController& c, int s);
int root_step(int s);
void choose_objective(AiController& c);
// The game image's script and settings as outside input: null when they are
// sound, else what is wrong.
const char* check_ai_script();

// ---- Targets -------------------------------------------------------------------
UBYTE is_wanted_target(const AiController& c, const PersonRecord* person, int p);
UBYTE target_still_alive(AiRecord& rec, UWORD target, AiController& c, int p);
void drop_target(AiController& c, AiRecord& rec, int p);
void attack_target(AiRecord& rec, PersonRecord* a, const PersonRecord* t, int p, AiController& c);
void select_persuadertron(AiRecord& rec, PersonRecord* a, int p, AiController& c);
void go_after_target(AiController& c, AiRecord& rec, int p, bool persuade);
void attack_vehicle(AiController& c, AiRecord& rec, int p);
UBYTE carries_item(const AiController& c, UWORD item);
PersonRecord* weakest_squad_member(int q);
PersonRecord* farthest_squad_member(const PersonRecord* from, int q);

// ---- Shared by the computer players' files -------------------------------------
// Person i (0..7) counted from player q's first person, when it lies in the
// player's own eight slots and holds a person; else null.
PersonRecord* ai_squad_slot(int q, int i);
// A person, vehicle or item in use by its handle; null for 0, a free slot or
// a thing of another type.
PersonRecord* ai_person(UWORD handle);
VehicleRecord* ai_vehicle(UWORD handle);
ItemRecord* ai_item(UWORD handle);
// The first item of the agent's carried chain, null when it carries none.
ItemRecord* ai_first_item(const PersonRecord* a);
// 9/10 of the reach of the kind of the agent's first item; 0 without one.
UWORD ai_range(const PersonRecord* a);
void ai_levels(AiRecord& rec, int p, UBYTE heart, UBYTE brain, UBYTE eyes);
