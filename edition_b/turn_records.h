// Turn records: edition B's order records, one per player slot. The local
// input, the computer players and the start of a mission write a record's
// code and arguments; the command executor runs the code and clears it. The
// seed, reaction and turn words are only ever initialised: this edition has
// no network game, so nothing compares them. Kept packed, as the record is
// laid out in memory beside the campaign.
#pragma once

#include "kalv/types.h"

#include <cstddef>

constexpr int kTurnPlayers = 8;

#pragma pack(push, 1)
struct TurnRecord {
    SWORD param1;       // x, a thing handle, an agent index or a level, by code
    SWORD param2;       // y, or a level
    SWORD param3;       // z, or a level
    UWORD seed;         // a copy of the random seed
    UWORD reaction;     // a copy of the reaction index
    UWORD turn;         // turn counter
    UBYTE player;       // the slot's own index
    UBYTE command_code; // pending command, 0 none
};
#pragma pack(pop)

static_assert(sizeof(TurnRecord) == 14);
static_assert(offsetof(TurnRecord, param1) == 0);
static_assert(offsetof(TurnRecord, param2) == 2);
static_assert(offsetof(TurnRecord, param3) == 4);
static_assert(offsetof(TurnRecord, seed) == 6);
static_assert(offsetof(TurnRecord, reaction) == 8);
static_assert(offsetof(TurnRecord, turn) == 10);
static_assert(offsetof(TurnRecord, player) == 12);
static_assert(offsetof(TurnRecord, command_code) == 13);

extern TurnRecord turn_records[kTurnPlayers];
// Player slots in play: always 1, the local player's.
extern SWORD net_player_count;
