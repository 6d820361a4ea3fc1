// Network sessions: each machine claims a player slot by a NetBIOS name (the
// prefix and the slot number), opens one session to every other machine, the
// player records are exchanged once when the mission starts, and then every
// frame the command records go round in lockstep, one phase per slot.
//
// The mesh forms without races: a machine listens only for the slots above
// its own (and below the player count) and calls each slot below its own,
// retrying every half second. A slot found held by another machine too (one
// that could not answer when this one claimed it) is given up, and the join
// claims again. The join and the player exchange end within 60 s, or at Esc,
// or the game is refused (net_refusal says why): then every session and the
// name are let go, and no frame is run. A peer that leaves the mission, whose
// session breaks, that sends what is no command record or nothing in its
// phase for too long, is dropped by every machine at the same frame
// (lockstep.cpp), each saying so on stderr, and is not taken back: its calls
// are refused until the next join.
#pragma once

#include "kalv/types.h"

constexpr int kNetMaxPlayers     = 8;
constexpr UBYTE kSlotNothing     = 0;
constexpr UBYTE kSlotConnected   = 1;
constexpr UBYTE kSlotThisMachine = 2;
constexpr UWORD kNetChunk        = 2048;
constexpr int kNetCommandBytes   = 25;

extern UBYTE net_available;
extern SWORD net_local_player;
extern SWORD net_player_count;
extern UBYTE net_joined;
extern UBYTE net_slot_states[kNetMaxPlayers];
// Why the last join refused the game (our text for the join band), or null.
extern const char* net_refusal;

void net_set_prefix(const char* name);
void net_setup(void* block, ULONG length);
void net_reset();
UBYTE net_is_available();
void net_set_player_count(SWORD count);
SWORD net_get_player_count();
void net_join();
SWORD net_get_local_player();
void net_exchange_players(SWORD local_player, SWORD unused);
void net_exchange_commands();
UBYTE net_is_connected(int slot);
int net_leave(int slot);

// After a refused join or a network mission dropped with F10: this machine's
// own record (the exchange put slot 0's in record 0) back over record 0, and
// the local player 0 again, so the campaign goes on as it was.
void net_restore_campaign();

// Per slot.
UBYTE net_listen(int slot);
UBYTE net_call(int slot, int count);
UBYTE net_wait(int slot, int count);
UBYTE net_cancel(int slot);
UBYTE net_get_state(int slot);
void net_update_states();
UBYTE net_send_command(int slot);
UBYTE net_receive_command(int slot);
UBYTE net_send_player(int slot);
UBYTE net_receive_player(int slot);

// The name of a slot: the prefix and the slot number, unpadded.
void net_slot_name(int slot, char* out16);
// The checks that a peer's player record must pass before it is taken.
bool net_player_record_ok(const void* record, int slot);
// The 16-bit checksum of the network state block that every machine sends as
// its sync word from the second frame on.
UWORD net_state_checksum();
