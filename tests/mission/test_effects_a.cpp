// Edition A's own effects: the air strike's bombs, and quiet after a blast.
#include "mission/effects.h"
#include "mission/effects_detail.h"
#include "mission/item_update.h"
#include "test_effects_fixture.h"
#include "test_people_fixture.h"

namespace {

// Follows bombs and blasts frame by frame to their end: one bomb falling into a pit, a whole air
// strike, and three explosions competing for one sound delay. Effects are spawned,
// update_effects() is called until the awaited state or a frame limit, and the effect table or the
// global delay is read between calls. The limits make an effect that never ends fail its test
// instead of hanging it.
TEST_F(Effects, ABombOverAHoleGoesOffAtTheBottomAndEnds) {
    // Lowers a five by five patch around cell 20 to level 0; the map is reloaded after the change
    // and before the bomb flies.
    for (int x = 18; x < 23; ++x)
        for (int y = 18; y < 23; ++y)
            ground(x, y, 0);
    reload_map();
    EffectRecord* b = spawn_projectile(centre(20), centre(20), 1792, 0, 0, 0, 0, EFFECT_BOMB);
    int frames      = 0;
    while (b->type == THING_EFFECT && b->state != 71 && frames < 100) {
        update_effects();
        ++frames;
    }
    EXPECT_EQ(b->state, 71);
    EXPECT_EQ(b->z, 0);
    for (int f = 0; f < 200; ++f)
        update_effects();
    EXPECT_EQ(effects_in_use(), 0);
}

TEST_F(Effects, EachAircraftDropsFourBombsAndTheStrikeHitsThePoint) {
    PersonRecord* c = person(70, kClassCivilian, centre(60), centre(40));
    air_strike(c->x, c->y);
    EffectRecord* lead = nullptr;
    for (EffectRecord& e : mission_state.effects)
        if (e.type == THING_EFFECT && (e.flags2 & 0x40)) lead = &e;
    ASSERT_NE(lead, nullptr);
    std::vector<SWORD> drops; // the lead's health in frames with a new bomb under it
    int frames   = 0;
    bool blasted = false;
    while (effects_in_use() > 0 && frames < 1000) {
        update_effects();
        if (lead->type == THING_EFFECT && lead->state == 63)
            for (const EffectRecord& e : mission_state.effects)
                if (e.type == THING_EFFECT && (e.state == 69 || e.state == 70) && e.z == 1792 &&
                    e.x == lead->x && e.y == lead->y)
                    drops.push_back(lead->health);
        // Collected over the frames, so a mark seen in just one of them is enough.
        blasted |= (c->hits & kHitBlast) != 0;
        ++frames;
    }
    EXPECT_EQ(drops, (std::vector<SWORD>{24, 16, 8, 0}));
    EXPECT_TRUE(blasted);
    EXPECT_LT(frames, 1000); // every effect ended
}

TEST_F(Effects, OnlyTheFirstOfTwoQuickExplosionsIsHeard) {
    spawn_projectile(centre(20), centre(20), kFloor, 0, 0, 0, 0, EFFECT_SMALL_EXPLOSION);
    update_effects();
    EXPECT_EQ(explosion_sound_delay, 8);
    spawn_projectile(centre(30), centre(20), kFloor, 0, 0, 0, 0, EFFECT_SMALL_EXPLOSION);
    update_effects();
    EXPECT_EQ(explosion_sound_delay, 7); // not heard: the delay runs on
    // Seven updates take the delay from 7 to 0, so the third explosion is heard and sets it to 8
    // again.
    for (int f = 0; f < 7; ++f)
        update_effects();
    spawn_projectile(centre(40), centre(20), kFloor, 0, 0, 0, 0, EFFECT_SMALL_EXPLOSION);
    update_effects();
    EXPECT_EQ(explosion_sound_delay, 8);
}

} // namespace
