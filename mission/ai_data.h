// The computer players' data that a game file carries: the settings and the
// script steps.
#pragma once

#include "kalv/types.h"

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
static_assert(offsetof(AiSettings, target_mask) == 6);
static_assert(sizeof(AiStep) == 15);
static_assert(offsetof(AiStep, uses) == 4);
static_assert(offsetof(AiStep, kind) == 7);
static_assert(offsetof(AiStep, step_code) == 8);
static_assert(offsetof(AiStep, args) == 9);

constexpr int kAiStepCount = 128; // entry 0 is not part of the script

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
