// The computer players' data that a game file carries: the settings and the
// script steps.
#pragma once

#include "mission/person.h"

#include <cstddef>

#pragma pack(push, 1)
struct AiSettings {
    UBYTE player_count;        // players 0 .. count-1 are considered
    UBYTE agents_per_player;   // agents that get a controller
    UBYTE think_interval;      // frames between thinks
    UBYTE difficulty;          // 0..3: the computer agents' mods
    UBYTE extra_time_bomb;     // every agent also carries a TIME BOMB
    UBYTE extra_persuadertron; // every agent also carries a PERSUADERTRON
    UBYTE target_mask;         // classes the agents may attack
    UBYTE weapon_choice;       // 0 best researched, 7 random 3..9, else that kind
};

struct AiStep {
    UWORD next;   // step that follows in its chain, 0 none
    UWORD parent; // 0 for the first step of a chain
    UBYTE uses;
    UBYTE player;    // 255 any
    UBYTE flags;     // 0x08 time bomb carriers only, 0x10 done, 0x40 never chosen
    UBYTE kind;      // 1..10
    UBYTE step_code; // kind 1: the command code
    UWORD args[3];
};
#pragma pack(pop)

static_assert(sizeof(AiSettings) == 8);
static_assert(offsetof(AiSettings, player_count) == 0);
static_assert(offsetof(AiSettings, agents_per_player) == 1);
static_assert(offsetof(AiSettings, think_interval) == 2);
static_assert(offsetof(AiSettings, difficulty) == 3);
static_assert(offsetof(AiSettings, extra_time_bomb) == 4);
static_assert(offsetof(AiSettings, extra_persuadertron) == 5);
static_assert(offsetof(AiSettings, target_mask) == 6);
static_assert(offsetof(AiSettings, weapon_choice) == 7);
static_assert(sizeof(AiStep) == 15);
static_assert(offsetof(AiStep, next) == 0);
static_assert(offsetof(AiStep, parent) == 2);
static_assert(offsetof(AiStep, uses) == 4);
static_assert(offsetof(AiStep, player) == 5);
static_assert(offsetof(AiStep, flags) == 6);
static_assert(offsetof(AiStep, kind) == 7);
static_assert(offsetof(AiStep, step_code) == 8);
static_assert(offsetof(AiStep, args) == 9);

constexpr int kAiStepCount = 128; // entry 0 is not part of the script
constexpr int kAiPlayers   = 8;   // computer players and their agents, 8 x 8
constexpr UBYTE kAnyPlayer = 255; // a step any player's agents may choose

// Step kinds.
enum : UBYTE {
    STEP_COMMAND         = 1,
    STEP_PLANT_BOMB      = 2,
    STEP_HUNT_PLAYER     = 3,
    STEP_OBJECTIVES      = 4,
    STEP_SET_SHARING     = 5,
    STEP_SELF_DESTRUCT   = 6,
    STEP_WAIT            = 7,
    STEP_ATTACK_THING    = 8,
    STEP_PERSUADE_THING  = 9,
    STEP_DESTROY_VEHICLE = 10,
};
constexpr UBYTE kStepTimeBombOnly = 0x08;
constexpr UBYTE kStepDone         = 0x10;
constexpr UBYTE kStepNever        = 0x40;

// `target_mask` bits: the classes a computer player's agents may attack.
constexpr UBYTE kWantPolice         = 0x01;
constexpr UBYTE kWantHumanAgents    = 0x02;
constexpr UBYTE kWantComputerAgents = 0x04;
constexpr UBYTE kWantCivilians      = 0x10;
constexpr UBYTE kWantGuards         = 0x20;
constexpr UBYTE kWantCriminals      = 0x40;

// A computer agent's controller: a small state machine that works through
// the script and hits back at whoever shoots its agent. In memory only.
// `target_thing` is kept as a handle and looked up by the type that the step
// expects, so a freed or reused slot is never followed as the wrong record.
struct AiController {
    UBYTE step;          // the step in hand, 255 none
    UBYTE target_mask;   // copy of the settings' mask
    UBYTE ai_state;      // AI_* below
    UBYTE saved_state;   // taken again when a retaliation ends
    UBYTE approach_sent; // the current action's approach or one-off command went out
    UBYTE index;         // objective (kind 4), hunted player (kind 3), wait count (kind 7)
    UBYTE player;
    UBYTE countdown;  // frames left in AI_HIT
    UBYTE next_state; // taken when AI_HIT ends
    UWORD target;     // the person that shot the agent last
    PersonRecord* person;
    UWORD target_thing; // what the step pursues, 0 none
};

// Controller states; 3, 7 and 11 are not used.
enum : UBYTE {
    AI_CHOOSE_STEP   = 0,
    AI_START_STEP    = 1,
    AI_RUN_STEP      = 2,
    AI_SELF_DESTRUCT = 4,
    AI_DEAD          = 5,
    AI_CHECK_TARGET  = 6,
    AI_RESTART_STEP  = 8,
    AI_CHASE         = 9,
    AI_ATTACK        = 10,
    AI_HIT           = 12,
    AI_NO_AGENT      = 13,
};
constexpr UBYTE kNoStep = 255;

// Per player: all its agents work on one step while the flag is set.
struct AiSharing {
    UBYTE flag;
    UBYTE step; // the shared step, 0 none
};

// {grade, weapon kind}, one pair per weapon research record and an end pair
// of kind 0: the weapon a computer player arms its agents with when the
// settings ask for the best researched one.
struct AiWeaponGrade {
    UBYTE grade;
    UBYTE kind;
};
