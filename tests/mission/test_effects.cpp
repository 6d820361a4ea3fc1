// Effects: bullets and beams in flight and what they count, explosions and
// their sound, the air strike's approach, bombs, and fires.
#include "mission/effects.h"
#include "mission/effects_detail.h"
#include "mission/item_update.h"
#include "test_effects_fixture.h"
#include "test_people_fixture.h"

namespace {

// Runs bullets, beams, blasts, fires and the air strike through update_effects() and checks the
// marks they leave on people, the shot counters and the effects' own records. The tests place
// people or walls with the fixture's helpers, spawn effects directly or through air_strike, step a
// few frames and read the shared mission block back. Tests that loop over cases call SetUp again,
// so that no counter or effect of one case reaches the next.
TEST_F(Effects, ABulletIntoAWallEndsAtTheMuzzleJittered) {
    PersonRecord* a = agent(0, 0, centre(20), centre(20));
    wall(21, 20);
    reload_map();
    EffectRecord* b = spawn_projectile(SWORD(centre(20) + 100), centre(20), SWORD(kFloor + 128), 64,
                                       0, 20, handle_of(a), kEffectBullet);
    update_effects();
    update_effects();
    EXPECT_EQ(b->state, 31);
    EXPECT_FALSE(b->flags & kThingHidden);
    // The bullet starts 100 units past the centre of cell 20 and must end there: up to 32 units
    // either way, an eighth of a 256-unit cell, is allowed for the jitter.
    EXPECT_LE(std::abs(b->x - (centre(20) + 100)), 32);
    EXPECT_LE(std::abs(b->y - centre(20)), 32);
    // A shot counts as fired even when it strikes nobody.
    EXPECT_EQ(shots_fired, 1u);
    EXPECT_EQ(shots_hit, 0u);
}

TEST_F(Effects, ABulletHitsTheFirstPersonAndCountsForTheLocalTeamOnly) {
    for (int owner_player : {0, 1}) {
        SetUp();
        PersonRecord* a = agent(owner_player, 0, centre(20), centre(20));
        PersonRecord* t = person(70, kClassGuard, centre(24), centre(20));
        PersonRecord* u = person(71, kClassGuard, centre(26), centre(20));
        spawn_projectile(a->x, a->y, SWORD(kFloor + 128), 64, 0, 20, handle_of(a), kEffectBullet);
        update_effects();
        update_effects();
        EXPECT_EQ(t->hits, kHitBullet);
        EXPECT_EQ(t->attacker, handle_of(a));
        EXPECT_EQ(t->health, 15);
        // The second guard stands two cells further along the same line, so a hit here would mean
        // that the bullet went on through the first.
        EXPECT_EQ(u->hits, 0);
        EXPECT_EQ(shots_hit, owner_player == 0 ? 1u : 0u);
        EXPECT_EQ(shots_fired, owner_player == 0 ? 1u : 0u);
    }
}

TEST_F(Effects, ABeamHitsEveryoneInItsPath) {
    PersonRecord* a = agent(0, 0, centre(20), centre(20));
    PersonRecord* t = person(70, kClassGuard, centre(24), centre(20));
    PersonRecord* u = person(71, kClassGuard, centre(26), centre(20));
    spawn_projectile(a->x, a->y, kFloor, 64, 0, 64, handle_of(a), kEffectBeam);
    update_effects();
    update_effects();
    EXPECT_TRUE(t->hits & kHitBeam);
    EXPECT_TRUE(u->hits & kHitBeam);
    // A lower bound: both guards must count, and further counts are allowed.
    EXPECT_GE(shots_hit, 2u);
    EXPECT_EQ(effects_in(40).size(), 1u);
}

TEST_F(Effects, ABlastKnocksAPersonAboutAndHitsTheOwnSideToo) {
    PersonRecord* a = agent(0, 0, centre(20), centre(20));
    PersonRecord* b = agent(0, 1, SWORD(centre(20) + 100), centre(20));
    // The blast goes off on its own owner, with a team mate 100 units away; neither ownership nor
    // team spares them.
    spawn_projectile(a->x, a->y, kFloor, 0, 0, 0, handle_of(a), EFFECT_LARGE_EXPLOSION);
    update_effects();
    EXPECT_TRUE(a->hits & kHitBlast);
    EXPECT_TRUE(b->hits & kHitBlast);
}

TEST_F(Effects, TheAirStrikeComesFromTheCentreSide) {
    struct Case {
        SWORD x, y;
        // Bounds on the planes' facing, on a circle of 256 where 0 points to +y, 64 to +x, 128 to
        // -y and 192 to -x. A target at (1000, 1000) needs flight towards -x and -y, hence 128 to
        // 192.
        int low, high;
    } const cases[] = {{1000, 1000, 128, 192},
                       {1000, 20000, 192, 256},
                       {20000, 1000, 64, 128},
                       {20000, 20000, 0, 64}};
    for (const Case& c : cases) {
        SetUp();
        EXPECT_EQ(air_strike(c.x, c.y), 168);
        const auto planes = effects_in(EFFECT_AIRCRAFT);
        ASSERT_EQ(planes.size(), 5u);
        int leads = 0;
        for (const EffectRecord* e : planes) {
            leads += (e->flags2 & 0x40) != 0;
            EXPECT_EQ(e->facing, planes[0]->facing);
            EXPECT_EQ(e->owner, 0);
        }
        EXPECT_EQ(leads, 1);
        // Facing 0 and 256 are the same direction, so in the 192 to 256 quarter a 0 is read as 256
        // or it would fail the lower bound.
        const int a = planes[0]->facing == 0 && c.low == 192 ? 256 : planes[0]->facing;
        EXPECT_GE(a, c.low) << c.x << "," << c.y;
        EXPECT_LE(a, c.high) << c.x << "," << c.y;
    }
}

TEST_F(Effects, AFireInTheAirGoesOutAtOnceOnTheGroundItBurns) {
    EffectRecord* air = spawn_projectile(centre(20), centre(20), 700, 0, 0, 0, 0, 7);
    EffectRecord* low = spawn_projectile(centre(22), centre(20), kFloor, 0, 0, 0, 0, 7);
    PersonRecord* p   = person(70, kClassCivilian, centre(22), centre(20));
    update_effects();
    // One update frees the slot of the fire spawned above the floor, while the one on the floor
    // burns on and marks the person in the next update.
    EXPECT_EQ(air->type, THING_FREE);
    EXPECT_EQ(low->state, 8);
    EXPECT_GE(low->health, 40);
    update_effects();
    EXPECT_TRUE(p->hits & kHitFire);
}

TEST_F(Effects, EveryStateRunsOnAFullTableWithoutLeavingIt) {
    for (int n = 0; n < kEffectCount; ++n) {
        // Each effect gets its own cell, a hundred to a row (n = 250 lands in cell 60, 12), and
        // the starting states cycle through the whole range.
        EffectRecord* e = spawn_projectile(SWORD(centre(10 + n % 100)), SWORD(centre(10 + n / 100)),
                                           kFloor, UBYTE(n), 0, 10, 0, UBYTE(n % EFFECT_STATES));
        ASSERT_NE(e, nullptr);
    }
    EXPECT_EQ(spawn_projectile(centre(5), centre(5), kFloor, 0, 0, 0, 0, 1), nullptr);
    for (int f = 0; f < 300; ++f)
        update_effects();
    for (const EffectRecord& e : mission_state.effects)
        if (e.type == THING_EFFECT) {
            EXPECT_LT(e.state, EFFECT_STATES);
        }
}

} // namespace
