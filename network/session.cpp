// Placeholders for the network sessions until they are written: no peer is
// connected and the records stay as they are. Weak, so that the real
// routines replace them wherever they are defined.
#include "network/session.h"

#include "kalv/placeholder.h"

KALV_PLACEHOLDER void net_exchange_commands() {}
KALV_PLACEHOLDER UBYTE net_is_connected(int) {
    return 0;
}
KALV_PLACEHOLDER void net_leave(int) {}
KALV_PLACEHOLDER SWORD net_get_player_count() {
    return 1;
}
KALV_PLACEHOLDER UBYTE net_available = 0;
KALV_PLACEHOLDER UBYTE net_is_available() {
    return net_available;
}
