// What the join (session.cpp) and the lockstep frame exchange (lockstep.cpp)
// share: each slot's control block, and the peers that are out of the game.
#pragma once

#include "network/netbios.h"
#include "network/session.h"

inline FarPtr net_slot_ncb(int slot) {
    return net_slot_ncbs[slot];
}
inline NCB* net_slot_block(int slot) {
    return ncb_of(net_slot_ncbs[slot]);
}
inline UBYTE net_complete_byte(int slot) {
    NCB* n = net_slot_block(slot);
    return n ? n->f.cmd_cplt : nb::kPending;
}

// A new game: nobody out of it, no frame exchanged, nothing heard ahead.
void net_lockstep_start();
// Whether `slot` left this game or was dropped from it: a running lockstep
// cannot take a machine back (the frames it missed are gone), so no LISTEN is
// posted for it again and its calls are refused until the next join.
bool net_is_out(int slot);
// Takes `slot` out of the exchange for the rest of the game, and says so on
// stderr, once: "slot N <what>" (what happened, and why). `hang_up` when its
// session may still be up.
void net_put_out(int slot, const char* what, bool hang_up);
