// The ItemUpdate fixture of test_item_update.cpp and test_item_update_a.cpp.
#pragma once

#include "mission/effects.h"
#include "mission/item_update.h"
#include "mission/weapons.h"
#include "test_people_fixture.h"

class ItemUpdate : public PeopleWorld {
  protected:
    // An agent holding a weapon of `kind`, as the people loop leaves it in a
    // firing frame.
    ItemRecord* holding(UBYTE kind, SWORD ammo, UBYTE countdown = 1) {
        holder                 = agent(0, 0, centre(20), centre(20));
        holder->facing         = 64;
        ItemRecord* w          = carried(holder, kind, ammo);
        holder->weapon         = handle_of(w);
        holder->fire_countdown = countdown;
        return w;
    }
    static int effects_in(UBYTE state) {
        int n = 0;
        for (const EffectRecord& e : mission_state.effects)
            n += e.type == THING_EFFECT && e.state == state;
        return n;
    }
    static int effects_in_use() {
        int n = 0;
        for (const EffectRecord& e : mission_state.effects)
            n += e.type == THING_EFFECT;
        return n;
    }
    PersonRecord* holder = nullptr;
};
