// The turn records and the count of player slots in play.
#include "edition_b/turn_records.h"

TurnRecord turn_records[kTurnPlayers];
SWORD net_player_count = 1;
