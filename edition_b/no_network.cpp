// Edition B has no network game and is built without the network layer. The
// shared front end still calls the layer at start-up, at shut-down and around a
// mission; here those calls find no session: nothing is joined, nothing is
// refused, and there is no one to leave or to tell.
#include "network/session.h"

SWORD net_local_player  = -1;
UBYTE net_joined        = 0;
const char* net_refusal = nullptr;

void net_setup(void*, ULONG) {}
void net_reset() {}
void net_set_player_count(SWORD) {}
void net_restore_campaign() {}
int net_leave(int) {
    return 0;
}
