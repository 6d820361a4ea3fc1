// The level channels: their drift back toward what the body is used to, the
// effects they scale, the speed rule with its floors and the load an agent
// carries, and the healing of the chest mod.
#include "mission/weapons.h"
#include "test_people_fixture.h"

namespace {

struct Drift {
    LevelChannel start;
    UBYTE rate_class;
    int ticks; // ticks 1..ticks are run
    LevelChannel end;
};

void expect_channel(const LevelChannel& got, const LevelChannel& want, int row) {
    EXPECT_EQ(got.trail, want.trail) << "row " << row;
    EXPECT_EQ(got.base, want.base) << "row " << row;
    EXPECT_EQ(got.level, want.level) << "row " << row;
    EXPECT_EQ(got.override, want.override) << "row " << row;
}

TEST(LevelChannels, DriftFollowsTheRateClassPeriods) {
    const Drift rows[] = {
        // A raised level: the trail climbs every 4 ticks, the base every 20.
        {{128, 128, 200, 0}, 0, 40, {138, 130, 200, 0}},
        // A better heart holds it longer: every 40 and 128 ticks.
        {{128, 128, 200, 0}, 3, 128, {131, 129, 200, 0}},
        // The trail has caught up: trail and level sink toward the base.
        {{150, 128, 150, 0}, 0, 4, {149, 128, 149, 0}},
        // All three met: the base creeps back to neutral and the others follow.
        {{130, 130, 130, 0}, 0, 20, {129, 129, 129, 0}},
        {{128, 128, 128, 0}, 0, 400, {128, 128, 128, 0}},
        // An override pins the channel whatever it held.
        {{10, 20, 30, 255}, 0, 1, {10, 255, 127, 255}},
        {{10, 20, 30, 100}, 2, 7, {10, 100, 228, 100}},
    };
    int row = 0;
    for (const Drift& d : rows) {
        LevelChannel c = d.start;
        for (int t = 1; t <= d.ticks; ++t)
            drift_level_channel(c, UBYTE(t), d.rate_class);
        expect_channel(c, d.end, row++);
    }
}

using PeopleLevels = PeopleWorld;

TEST_F(PeopleLevels, EffectsScaleByTheDistanceFromTheBase) {
    PersonRecord* p = person(70, kClassCivilian, centre(20), centre(20));
    p->eyes         = {128, 128, 128, 0};
    EXPECT_EQ(eyes_effect(p, 2560), 0);
    p->eyes.level = 255;
    EXPECT_EQ(eyes_effect(p, 2560), 2560);
    p->eyes = {0, 255, 127, 0};
    EXPECT_EQ(eyes_effect(p, 100), -50); // toward zero: -50.19
    p->eyes = {0, 200, 199, 0};
    EXPECT_EQ(eyes_effect(p, 100), 0); // -0.5 truncates to 0
}

TEST_F(PeopleLevels, SpeedHasFloorsAndAgentsFeelTheirLoad) {
    struct Case {
        UBYTE class_bits;
        UBYTE heart_level;
        UBYTE override;
        UWORD arms; // mod level
        UWORD load; // weight of one carried item kind
        UBYTE speed;
    } const cases[] = {
        {kClassCivilian, 128, 0, 0, 0, 12}, // at rest
        {kClassCivilian, 255, 0, 0, 0, 64}, // a raised heart gives the base speed
        {kClassCivilian, 128, 255, 0, 0, 12},
        {kClassAgent, 128, 0, 0, 0, 16},
        {kClassAgent, 128, 255, 0, 0, 16},
        {kClassAgent, 255, 0, 0, WEAPON_MEDIKIT, 64},   // 50: well within 1000
        {kClassAgent, 255, 0, 0, WEAPON_FLAMER, 16},    // 3500: crawls
        {kClassAgent, 255, 0, 1, WEAPON_FLAMER, 64},    // strong arms carry it
        {kClassAgent, 255, 0, 0, WEAPON_TIME_BOMB, 64}, // 500
    };
    for (const Case& c : cases) {
        PersonRecord* p = person(70, c.class_bits, centre(20), centre(20));
        p->heart        = {128, 128, c.heart_level, c.override};
        if (c.override != 0) drift_level_channel(p->heart, 1, 0);
        p->mods = UWORD(c.arms << 3);
        if (c.load != 0) carried(p, UBYTE(c.load));
        EXPECT_EQ(person_speed(p, p->base_speed), c.speed)
            << int(c.class_bits) << " heart " << int(c.heart_level) << " load " << c.load;
    }
}

TEST_F(PeopleLevels, AHalfHeavyLoadHalvesAnAgentsPace) {
    PersonRecord* a = agent(0, 0, centre(20), centre(20));
    a->heart.level  = 255;
    carried(a, WEAPON_GAUSS_GUN); // 3000 with arms 0: spare -2000
    EXPECT_EQ(carried_weight(a), 3000);
    EXPECT_EQ(person_speed(a, 64), 16);
    a->first_item = 0;
    carried(a, WEAPON_TIME_BOMB);
    carried(a, WEAPON_TIME_BOMB);
    carried(a, WEAPON_TIME_BOMB); // 1500: spare -500, 64 x 500 / 1000
    EXPECT_EQ(person_speed(a, 64), 32);
}

TEST_F(PeopleLevels, TheChestModHealsAndARunDownHeartRacesTheClock) {
    struct Case {
        UWORD chest;
        UBYTE heart;
        SWORD health;
        int frames;
        SWORD healed;
    } const cases[] = {
        {1, 128, 10, 128, 11},
        {2, 128, 10, 128, 12},
        {3, 128, 10, 128, 14},
        {0, 128, 10, 128, 10},
        {3, 128, 16, 128, 16},
        {3, 128, -1, 128, -1},
        // Heart below 10: the tick cycles 0..7, so every level heals each 8th frame.
        {1, 5, 10, 32, 14},
    };
    for (const Case& c : cases) {
        PersonRecord* a = agent(0, 0, centre(20), centre(20));
        a->mods         = UWORD(c.chest << 5);
        a->heart        = {c.heart, c.heart, c.heart, 0};
        a->health       = c.health;
        for (int i = 0; i < c.frames; ++i)
            update_person_levels(a);
        EXPECT_EQ(a->health, c.healed) << "chest " << c.chest << " heart " << int(c.heart);
    }
}

TEST_F(PeopleLevels, AgentsDriftEveryFrameOthersWhenTheReactionScanLooks) {
    PersonRecord* a = agent(0, 0, centre(20), centre(20));
    PersonRecord* c = person(70, kClassCivilian, centre(30), centre(30));
    PersonRecord* q = person(71, kClassCivilian | kClassNoReaction, centre(32), centre(30));
    a->heart.level = c->heart.level = q->heart.level = 255;
    frames(8);
    EXPECT_EQ(a->tick, 8);
    EXPECT_EQ(a->heart.trail, 130);
    // The scan reads the list of the frame before, so the first frame has
    // nothing to react to; then it examines the civilian once a frame.
    EXPECT_EQ(c->tick, 7);
    EXPECT_EQ(c->heart.trail, 129);
    EXPECT_EQ(q->tick, 0);
    EXPECT_EQ(q->heart.trail, 128);
}

} // namespace
