// Network sessions: the lockstep exchange of the command records and the
// state of the other machines, as the command interpreter uses them.
#pragma once

#include "kalv/types.h"

// Exchanges the command records of this frame with every peer.
void net_exchange_commands();
// 1 when player p's machine is connected.
UBYTE net_is_connected(int p);
// Player p has left: its session is closed.
void net_leave(int p);
// The number of machines in the game.
SWORD net_get_player_count();

// 1 when the NetBIOS set-up succeeded at start-up.
extern UBYTE net_available;
// Whether a network game can be offered.
UBYTE net_is_available();
