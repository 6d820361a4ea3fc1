// What the two editions of the game do differently at the top of the game
// loop and in a mission frame. Each build links exactly one set of hooks
// (edition A's in edition_a/, edition B's in edition_b/), so the choice is
// made once, when the program is built, and the loops read like one design.
#pragma once

#include "kalv/types.h"

struct EffectRecord;

// The build's edition, read here and nowhere else in the game's code. The
// shared code reads it only through named constants and per-edition table
// rows at the one place each difference lives.
constexpr bool kEditionB = KALV_EDITION_B != 0;

// The data files whose names differ between the editions: the front end's and
// the mission's sprites and the mission's sounds (the front end's table holds
// the animation of a menu choice). Macros, so that the load tables' name
// fields take them as string literals.
#if KALV_EDITION_B
#define KALV_FRONT_SPRITES "data/mspr-0"
#define KALV_MISSION_SPRITES "data/hspr-0"
#define KALV_MISSION_SOUND "data/sound-0"
#else
#define KALV_FRONT_SPRITES "data/mspr-0-d"
#define KALV_MISSION_SPRITES "data/hspr-0-d"
#define KALV_MISSION_SOUND "data/sound-d"
#endif

struct EditionHooks {
    void (*start_campaign)();     // the campaign the program starts with
    void (*prepare_players)();    // the player slots at mission entry
    void (*run_commands)();       // the frame's orders: players 0..7, computer players
    bool world_moves_every_frame; // else only while the mission runs
    UBYTE (*network_offered)();   // 1 when the menu may offer a network game
    UBYTE (*exchange_paces)();    // 1 while the lockstep exchange paces the frames
    // One pair of draws of an explosion's later frames: edition A throws the
    // numbers away, edition B throws up a rising fire with them.
    void (*explosion_ember)(EffectRecord* explosion);
    // The edition's own touches to a mission just set up, last of its set-up.
    void (*mission_set_up)();
};

extern const EditionHooks edition_hooks;
