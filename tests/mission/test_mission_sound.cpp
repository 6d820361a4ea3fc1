// Positional sound (the window round the view and the local player's things
// heard anywhere) and the situation music's choice of track.
#include "library/music.h"
#include "library/sound.h"
#include "mission/objectives.h"
#include "mission/positional_sound.h"
#include "mission/situation_music.h"
#include "mission/view.h"
#include "tests/mission/test_people_fixture.h"

#include <cstring>
#include <vector>

namespace {

constexpr UBYTE kSample = 9;

// Globals such as the sample table, the request list and the view are shared with the code under
// test, so the fixture sets them for each case and drops the table again afterwards.
class MissionSound : public PeopleWorld {
  protected:
    void SetUp() override {
        PeopleWorld::SetUp();
        // Sample records that may be requested.
        samples.assign(32 * 64, 0);
        // Records are 32 bytes long. Byte 30 must be nonzero for a sample to be requestable, so
        // each of the 64 records gets a 1 there.
        for (int i = 0; i < 64; ++i)
            samples[size_t(32 * i + 30)] = 1;
        // Both pointers reach into the vector, which must not be resized while they are set.
        sample_table     = samples.data();
        sample_table_end = samples.data() + samples.size();
        std::memset(sound_requests, 0, sizeof sound_requests);
        view_x = kViewX;
        view_y = kViewY;
    }
    void TearDown() override {
        // The vector dies with the fixture, so the pointers are cleared before they could dangle.
        sample_table = sample_table_end = nullptr;
        PeopleWorld::TearDown();
    }
    // Clears the whole request list first, so the answer depends on this one call and cases can
    // follow each other without a reset. The untyped pointer lets persons, effects and items be
    // passed alike.
    bool heard(const void* thing) {
        std::memset(sound_requests, 0, sizeof sound_requests);
        play_thing_sound(kSample, static_cast<const Thing*>(thing));
        return sound_requests[kSample].pending != 0;
    }
    // A thing placed at (dx, dy, z) from the view's origin.
    Thing* at(void* thing, int dx, int dy, int z = 0) {
        Thing* t = static_cast<Thing*>(thing);
        // One view unit is 128 position units here: with the view at (10, 4) the origin lies at
        // (1280, 512). The fields are written directly, without move_thing.
        t->x     = SWORD(kViewX * 128 + dx);
        t->y     = SWORD(kViewY * 128 + dy);
        t->z     = SWORD(z);
        return t;
    }

    static constexpr SWORD kViewX = 10, kViewY = 4;
    std::vector<UBYTE> samples;
};

// Pairs of cases sit on either side of each window edge. For (4184, -4000) the difference 8184 >>
// 3 gives x = 1023, and 184 / 2 = 92, 92 >> 3 = 11, plus 16 gives y = 27. For (-2049, 2048) the
// difference -4097 >> 3 rounds down to -513, while the sum -1 / 2 truncates to 0 and leaves y at
// 16.
TEST_F(MissionSound, TheWindowEdgesAroundTheView) {
    // Screen x = (dx - dy) >> 3 in -512..1023, y = (((dx + dy) / 2 - z) >> 3) + 16
    // in -400..799.
    struct Case {
        int dx, dy, z;
        SWORD sx, sy;
        bool heard;
    } const cases[] = {
        {-2048, 2048, 0, -512, 16, true}, {-2049, 2048, 0, -513, 16, false},
        {4184, -4000, 0, 1023, 27, true}, {4192, -4000, 0, 1024, 28, false},
        {6264, 6264, 0, 0, 799, true},    {6272, 6272, 0, 0, 800, false},
        {-3328, -3328, 0, 0, -400, true}, {-3329, -3329, 0, 0, -401, false},
        {6264, 6264, 128, 0, 783, true},  {0, 0, 3328, 0, -400, true},
    };
    // A civilian without a leader, so that only the window decides and not the rule for the local
    // player's things.
    PersonRecord* civilian = person(40, kClassCivilian, 0, 0);
    for (const Case& c : cases) {
        Thing* t           = at(civilian, c.dx, c.dy, c.z);
        const SoundPoint p = sound_screen_point(t);
        EXPECT_EQ(p.x, c.sx) << c.dx << "," << c.dy;
        EXPECT_EQ(p.y, c.sy) << c.dx << "," << c.dy;
        EXPECT_EQ(heard(t), c.heard) << c.dx << "," << c.dy;
    }
}

TEST_F(MissionSound, TheLocalPlayersThingsAreHeardAnywhere) {
    // At (20000, -20000) the screen x is 40000 >> 3 = 5000, far past 1023, while y stays at 16.
    // Whatever is heard there is heard because of whom it belongs to.
    constexpr int kFar  = 20000;
    PersonRecord* own   = person(3, kClassAgent, 0, 0);
    PersonRecord* other = person(9, kClassAgent, 0, 0);
    at(own, kFar, -kFar);
    at(other, kFar, -kFar);
    EXPECT_TRUE(heard(own));
    EXPECT_FALSE(heard(other));

    // An effect counts as its owner's: the same shot is heard or not as the owner handle changes,
    // and handle 0 leaves only the window to decide.
    EffectRecord* shot = alloc_effect(0, 0, 0);
    at(shot, kFar, -kFar);
    shot->owner = handle_of(own);
    EXPECT_TRUE(heard(shot));
    shot->owner = handle_of(other);
    EXPECT_FALSE(heard(shot));
    shot->owner = 0;
    EXPECT_FALSE(heard(shot));
    at(shot, 0, 0);
    EXPECT_TRUE(heard(shot)) << "without an owner, heard inside the window";

    // A carried item follows its holder in the same way, while one lying on the ground has nobody
    // to make it local.
    ItemRecord* held = carried(own, WEAPON_UZI);
    at(held, kFar, -kFar);
    EXPECT_TRUE(heard(held));
    ItemRecord* lying = item(WEAPON_UZI, 0, 0);
    at(lying, kFar, -kFar);
    EXPECT_FALSE(heard(lying));

    // Ownership is judged against local_player at the time of the call, so switching the player
    // swaps the two results.
    local_player = 1;
    EXPECT_TRUE(heard(other));
    EXPECT_FALSE(heard(own));
}

TEST_F(MissionSound, AWonPersuasionIsHeardWithItsOwnSample) {
    PersonRecord* persuader = person(0, kClassAgent, 0, 0);
    PersonRecord* civilian  = person(70, kClassCivilian, 0, 0);
    at(persuader, 100, 100);
    at(civilian, 200, 100);
    // Emptied right before the hit is handled, so that a pending request can only come from
    // check_person_hits.
    std::memset(sound_requests, 0, sizeof sound_requests);
    civilian->hits     = kHitPersuasion;
    civilian->attacker = handle_of(persuader);
    ASSERT_EQ(check_person_hits(civilian), PERSON_PERSUADED);
    // Goes through the whole list, which also catches a second sample requested beside number 14.
    for (int sample = 0; sample < kSoundRequests; ++sample)
        EXPECT_EQ(sound_requests[sample].pending != 0, sample == 14) << sample;
}

// ---- Situation music ------------------------------------------------------------------

class SituationMusic : public PeopleWorld {
  protected:
    void SetUp() override {
        PeopleWorld::SetUp();
        music_available           = 0;
        end_music_pending         = 0;
        // The selected agent is the centre of the search. It stands at 10000, which leaves room
        // for enemies 4096 to either side.
        sel                       = agent(0, 0, 10000, 10000);
        players[0].selected_agent = 0;
    }
    // Shares the selected agent's y, so dx alone is the distance.
    PersonRecord* enemy(int player, int i, int dx) {
        return agent(player, i, SWORD(sel->x + dx), sel->y);
    }
    PersonRecord* sel = nullptr;
};

// The limit is exclusive and the same on both sides: 4095 is tense, 4096 is calm.
TEST_F(SituationMusic, EnemyAgentsNearerThan4096MakeItTense) {
    struct Case {
        int dx;
        UBYTE track;
    } const cases[] = {{4095, TRACK_TENSE}, {4096, TRACK_CALM}, {-4095, TRACK_TENSE}};
    for (const Case& c : cases) {
        PersonRecord* e = enemy(3, 2, c.dx);
        EXPECT_EQ(situation_track(), c.track) << c.dx;
        // Takes the enemy out by hand, since the next round sets up the same slot again.
        e->type         = THING_FREE;
        e->person_flags = 0;
    }
}

TEST_F(SituationMusic, OnlyFreeLivingSquadAgentsOfOtherPlayersCount) {
    PersonRecord* e = enemy(5, 7, 100);
    EXPECT_EQ(situation_track(), TRACK_TENSE) << "all eight persons of a player are searched";
    // A leader marks the agent as persuaded. Each condition is undone before the next is tried, so
    // each calm result has a single cause.
    e->leader = handle_of(sel);
    EXPECT_EQ(situation_track(), TRACK_CALM) << "a persuaded agent never counts";
    e->leader = 0;
    e->flags2 |= kThingDead;
    EXPECT_EQ(situation_track(), TRACK_CALM);
    e->flags2       = 0;
    e->person_flags = 0;
    EXPECT_EQ(situation_track(), TRACK_CALM);
    // The enemy above is still out of the squad at this point, so this agent is the only candidate
    // nearby.
    enemy(0, 1, 100); // the local player's own agent
    EXPECT_EQ(situation_track(), TRACK_CALM);
}

TEST_F(SituationMusic, WhileTheSelectedAgentIsDeadOrOutOfTheSquadItIsCalm) {
    // This enemy stays near and alive throughout; only the selected agent's state changes below.
    enemy(2, 0, 100);
    EXPECT_EQ(situation_track(), TRACK_TENSE);
    sel->flags2 |= kThingDead;
    EXPECT_EQ(situation_track(), TRACK_CALM);
    sel->flags2       = 0;
    sel->person_flags = 0;
    EXPECT_EQ(situation_track(), TRACK_CALM);
}

TEST_F(SituationMusic, WithoutMusicTheEndMusicCountsAsStoppedAtOnce) {
    for (UBYTE result : {kMissionWon, kMissionLost}) {
        // The result bit is set beside the running bit, as in a decided mission that has not ended
        // yet. SetUp has already switched music off.
        mission_flags     = UBYTE(kMissionRunning | result);
        end_music_pending = 1;
        update_situation_music();
        EXPECT_EQ(end_music_pending, 0);
    }
}

} // namespace
