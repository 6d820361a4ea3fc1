// The Effects fixture of test_effects.cpp and test_effects_a.cpp.
#pragma once

#include "mission/effects.h"
#include "mission/effects_detail.h"
#include "mission/item_update.h"
#include "test_people_fixture.h"

// Gives each test a fresh people world with the shot counters and the explosion delay at zero,
// since these globals outlive a test. The helpers scan the shared effect table, passing over free
// slots.
class Effects : public PeopleWorld {
  protected:
    void SetUp() override {
        PeopleWorld::SetUp();
        shots_fired = shots_hit = 0;
        explosion_sound_delay   = 0;
    }
    static int effects_in_use() {
        int n = 0;
        for (const EffectRecord& e : mission_state.effects)
            n += e.type == THING_EFFECT;
        return n;
    }
    static std::vector<EffectRecord*> effects_in(UBYTE state) {
        // The pointers lead into the table itself, so later updates show through them.
        std::vector<EffectRecord*> out;
        for (EffectRecord& e : mission_state.effects)
            if (e.type == THING_EFFECT && e.state == state) out.push_back(&e);
        return out;
    }
};
