// The players and people of a mission built by hand, for the tests, the
// benchmarks and the fuzz targets.
#pragma once

#include "frontend/campaign.h"
#include "mission/command.h"
#include "mission/state.h"

#include <cstring>

// The eight players' records cleared, player p owning persons 8p..8p+7, and
// no command waiting.
inline void reset_players() {
    std::memset(players, 0, sizeof players);
    for (int p = 0; p < kCommandPlayers; ++p)
        players[p].first_person = UBYTE(8 * p);
    for (int p = 0; p < kCommandPlayers; ++p)
        std::memset(&order_record(p), 0, sizeof(OrderRecord));
}

// A living person of `class_bits` at (x, y, z): full health, standing pose, no
// animation chosen yet, every level channel at 128 and walking at `speed`.
inline void make_person(PersonRecord& p, UBYTE class_bits, UBYTE speed, SWORD x, SWORD y, SWORD z) {
    p.type       = THING_PERSON;
    p.class_     = class_bits;
    p.health     = 16;
    p.pose       = 1;
    p.anim       = kNoAnim;
    p.heart      = {128, 128, 128, 0};
    p.brain      = p.heart;
    p.eyes       = p.heart;
    p.base_speed = p.saved_base_speed = speed;
    link_thing(reinterpret_cast<Thing*>(&p), UWORD(x), UWORD(y), UWORD(z));
}
