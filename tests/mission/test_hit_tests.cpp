// The box tests over the cell lists: who is hit, who is spared, what stops a
// shot, and the look-ups of people near a point.
#include "mission/map.h"

#include <gtest/gtest.h>

namespace {

// Each test starts from a cleared mission state and builds its own small scene. The helpers write
// records straight into the mission tables and link them at height 128, because the functions
// under test search the cell lists and would not find an unlinked record.
class HitTests : public ::testing::Test {
  protected:
    void SetUp() override { clear_mission_state(); }

    // The caller picks the table slot, and nothing checks whether it is taken, so a number may be
    // used only once per test. The slot also decides an agent's side, as the area test below
    // shows. Health starts at 16, which the later checks for 15 and 14 count down from.
    PersonRecord* person(int number, UBYTE class_bits, SWORD x, SWORD y) {
        PersonRecord& p = mission_state.people[number];
        p.type          = THING_PERSON;
        p.class_        = class_bits;
        p.health        = 16;
        link_thing(as_thing(&p), UWORD(x), UWORD(y), 128);
        return &p;
    }
    // The owner's handle is what the hit tests use to decide whom to spare and whom to record as
    // attacker.
    EffectRecord* effect(const PersonRecord* owner, SWORD x, SWORD y) {
        EffectRecord* e = alloc_effect(x, y, 128);
        e->owner        = handle_of(owner);
        e->facing       = 77;
        return e;
    }
    // Health 10 leaves room to see a single bullet take one point. The state number picks the kind
    // of object, and the tests expect different treatment for 25, 18 and 11.
    ObjectRecord* object(int slot, UBYTE state, SWORD x, SWORD y) {
        ObjectRecord& o = mission_state.objects[slot];
        o.type          = THING_OBJECT;
        o.state         = state;
        o.health        = 10;
        link_thing(as_thing(&o), UWORD(x), UWORD(y), 128);
        return &o;
    }
    static Thing* as_thing(void* p) { return static_cast<Thing*>(p); }
};

// Owner, mate and rival all have the agent class, so only their slots (0 and 1 against 8) can tell
// the sides apart. The friend is a civilian, spared through its leader alone.
TEST_F(HitTests, AreaHitsSpareTheOwnersSideOnlyWithoutTheBlastBit) {
    PersonRecord* owner     = person(0, kClassAgent, 0x1080, 0x1080);
    PersonRecord* mate      = person(1, kClassAgent, 0x1090, 0x1090);
    PersonRecord* rival     = person(8, kClassAgent, 0x10A0, 0x1070);
    PersonRecord* friend_   = person(70, kClassCivilian, 0x1070, 0x10A0);
    friend_->leader         = handle_of(mate); // led by the owner's player
    PersonRecord* bystander = person(71, kClassCivilian, 0x1060, 0x1060);
    EffectRecord* fire      = effect(owner, 0x1080, 0x1080);

    // Both the rival and the bystander are hit, yet the result is 1: it tells that something was
    // hit, not how many.
    EXPECT_EQ(hit_things_in_box(as_thing(fire), 0x1080, 0x1080, 0, 512, 512, 512, kHitFire), 1);
    EXPECT_EQ(owner->hits, 0);
    EXPECT_EQ(mate->hits, 0);
    EXPECT_EQ(friend_->hits, 0);
    EXPECT_EQ(rival->hits, kHitFire);
    EXPECT_EQ(bystander->hits, kHitFire);
    EXPECT_EQ(bystander->attacker, handle_of(owner));
    // The direction runs from the box centre to the victim, here -32 on both axes. It is not the
    // effect's own facing of 77.
    EXPECT_EQ(bystander->old_facing, get_direction(0x1060 - 0x1080, 0x1060 - 0x1080));

    // With bit 7 (blast) every overlapping person is hit, the owner too.
    EXPECT_EQ(hit_things_in_box(as_thing(fire), 0x1080, 0x1080, 0, 512, 512, 512, kHitBlast), 1);
    // These three still had no hits after the fire, so the blast bit can only come from the second
    // call.
    for (PersonRecord* p : {owner, mate, friend_})
        EXPECT_TRUE(p->hits & kHitBlast);

    // Followers of one player spare each other, whichever agents lead them;
    // a follower of another player is hit.
    PersonRecord* led_by_owner = person(72, kClassCivilian, 0x3080, 0x3080);
    // The fire's owner follows agent 1 while this person follows agent 0. Comparing leader handles
    // alone would hit them, so the test must compare the players behind the leaders. The pair
    // stands at 0x3080, well away from the first group.
    led_by_owner->leader       = handle_of(owner);
    PersonRecord* led_by_rival = person(73, kClassCivilian, 0x3090, 0x3090);
    led_by_rival->leader       = handle_of(rival);
    EffectRecord* their_fire   = effect(friend_, 0x3080, 0x3080);
    EXPECT_EQ(hit_things_in_box(as_thing(their_fire), 0x3080, 0x3080, 0, 512, 512, 512, kHitFire),
              1);
    EXPECT_EQ(led_by_owner->hits, 0);
    EXPECT_EQ(led_by_rival->hits, kHitFire);
}

TEST_F(HitTests, AreaHitsSkipTheDeadAndHiddenAndMissBelowTheLowEdge) {
    PersonRecord* dead = person(70, kClassCivilian, 0x1080, 0x1080);
    dead->flags2 |= kThingDead;
    PersonRecord* hidden = person(71, kClassCivilian, 0x1080, 0x1080);
    hidden->flags |= kThingHidden;
    ObjectRecord* still = object(0, 25, 0x1080, 0x1080);
    // With no source there is no side to spare. Both people are skipped for their flags, so the
    // result of 1 comes from the object alone.
    EXPECT_EQ(hit_things_in_box(nullptr, 0x1080, 0x1080, 0, 256, 256, 256, kHitFire), 1);
    EXPECT_EQ(dead->hits | hidden->hits, 0);
    EXPECT_EQ(still->hits, 0); // counts as a hit, gets nothing

    // This person is alive, visible and exactly at the box centre, so only the low y position can
    // cause the miss.
    PersonRecord* low = person(72, kClassCivilian, 0x1080, 0x0180);
    EXPECT_EQ(hit_things_in_box(nullptr, 0x1080, 0x0180, 0, 256, 256, 256, kHitFire), 0);
    EXPECT_EQ(low->hits, 0);
}

// The person stands 128 units from the vehicle on both axes, but the expected direction is the
// vehicle's facing of 99, not one worked out from that offset.
TEST_F(HitTests, AVehicleHitGivesItsFacingAsTheHitDirection) {
    PersonRecord* p  = person(70, kClassCivilian, 0x1080, 0x1080);
    VehicleRecord& v = mission_state.vehicles[0];
    v.type           = THING_VEHICLE;
    v.facing         = 99;
    link_thing(as_thing(&v), 0x1000, 0x1000, 128);
    hit_things_in_box(as_thing(&v), 0x1080, 0x1080, 0, 240, 240, 256, kHitRunOver);
    EXPECT_EQ(p->hits, kHitRunOver);
    EXPECT_EQ(p->old_facing, 99);
}

TEST_F(HitTests, ChestArmourLevelThreeLetsAboutOneShotInSixThrough) {
    PersonRecord* shooter = person(8, kClassAgent, 0x1000, 0x1000);
    PersonRecord* target  = person(0, kClassAgent, 0x2080, 0x2080);
    // The chest armour level sits in the mods field from bit 5 up.
    target->mods          = 3 << 5;
    // High enough that even 600 hits of one point each could not bring the target near death.
    target->health        = 30000;
    EffectRecord* bullet  = effect(shooter, 0x2080, 0x2080);
    int hits              = 0;
    for (int shot = 0; shot < 600; ++shot) {
        // A nonzero value is how a shot that got through is counted, so the last shot's mark must
        // be cleared first.
        target->hits = 0;
        EXPECT_EQ(shot_hit_test(as_thing(bullet), 0x2080, 0x2080, 0, 128, 128, 256, kHitBullet),
                  as_thing(target)); // it stops the shot either way
        hits += target->hits != 0;
    }
    // One in six of 600 shots is 100. The bounds leave 40 either way, since the outcome varies by
    // chance.
    EXPECT_GT(hits, 60);
    EXPECT_LT(hits, 140);
    EXPECT_EQ(target->health, 30000 - hits); // exactly 1 per hit
    EXPECT_EQ(target->attacker, handle_of(shooter));
}

TEST_F(HitTests, ALoadedEnergyShieldStopsTheShotWithNoEffect) {
    PersonRecord* shooter = person(8, kClassAgent, 0x1000, 0x1000);
    PersonRecord* target  = person(0, kClassAgent, 0x2080, 0x2080);
    ItemRecord* shield    = alloc_item(0x2080, 0x2080, 128);
    shield->state         = WEAPON_ENERGY_SHIELD;
    // Zero still counts as loaded; only a negative value, as set further down, means empty.
    shield->health        = 0;
    target->weapon        = handle_of(shield);
    EffectRecord* bullet  = effect(shooter, 0x2080, 0x2080);
    EXPECT_EQ(shot_hit_test(as_thing(bullet), 0x2080, 0x2080, 0, 128, 128, 256, kHitBullet),
              as_thing(target));
    EXPECT_EQ(target->health, 16);
    EXPECT_EQ(target->hits, 0);
    shield->health = -1; // an empty shield protects nothing
    shot_hit_test(as_thing(bullet), 0x2080, 0x2080, 0, 128, 128, 256, kHitBullet);
    EXPECT_EQ(target->health, 15);
    // Nor does a freed slot that last held a loaded shield.
    shield->health = 0;
    // The target's weapon handle still names this slot, and health was put back to 0 before the
    // free. A test that looked only at the charge would take the shield for a loaded one and leave
    // health at 15.
    free_thing(as_thing(shield));
    shot_hit_test(as_thing(bullet), 0x2080, 0x2080, 0, 128, 128, 256, kHitBullet);
    EXPECT_EQ(target->health, 14);
}

TEST_F(HitTests, ShotsPassBreakablesOwnVehiclesAndSparedPeople) {
    PersonRecord* police = person(70, kClassPolice, 0x1000, 0x1000);
    PersonRecord* guard  = person(71, kClassGuard, 0x2060, 0x2060);
    ObjectRecord* glass  = object(0, 18, 0x2070, 0x2070);
    VehicleRecord& car   = mission_state.vehicles[0];
    car.type             = THING_VEHICLE;
    car.first_occupant   = handle_of(police);
    link_thing(as_thing(&car), 0x2090, 0x2090, 128);
    PersonRecord* victim = person(72, kClassCivilian, 0x2080, 0x2080);
    EffectRecord* bullet = effect(police, 0x2080, 0x2080);

    // Guard, glass, car and victim all lie within 32 units of the shot, so the result shows which
    // of them stops it: only the victim does.
    Thing* stopper = shot_hit_test(as_thing(bullet), 0x2080, 0x2080, 0, 128, 128, 256, kHitBullet);
    EXPECT_EQ(stopper, as_thing(victim));
    EXPECT_EQ(glass->hits, kHitBullet); // hit, but the shot goes on
    EXPECT_EQ(glass->health, 9);
    EXPECT_EQ(guard->hits, 0); // police and guards spare each other
    EXPECT_EQ(car.hits, 0);    // driven by the shooter
    EXPECT_EQ(victim->health, 15);

    // The area test has no police-and-guard rule.
    hit_things_in_box(as_thing(bullet), 0x2060, 0x2060, 0, 64, 64, 256, kHitFire);
    // The guard had no hits after the shot, so this mark comes from the area test, although the
    // owner is still the police officer.
    EXPECT_EQ(guard->hits, kHitFire);
    EXPECT_EQ(shot_hit_test(nullptr, 0x2080, 0x0080, 0, 128, 128, 256, kHitBullet), nullptr);
}

TEST_F(HitTests, TheBlockingTestSparesFollowersAndTheOwnCarButNotProps) {
    PersonRecord* agent    = person(0, kClassAgent, 0x1000, 0x1000);
    PersonRecord* follower = person(70, kClassCivilian, 0x2080, 0x2080);
    follower->leader       = handle_of(agent);
    VehicleRecord& car     = mission_state.vehicles[0];
    car.type               = THING_VEHICLE;
    car.first_occupant     = handle_of(agent);
    link_thing(as_thing(&car), 0x2090, 0x2090, 128);
    // Follower and car both overlap the box, so null means that each was passed over, not that the
    // place is empty.
    EXPECT_EQ(first_blocking_thing(agent, 0x2080, 0x2080, 0, 128, 128, 256), nullptr);
    ObjectRecord* pillar = object(0, 11, 0x2080, 0x2080);
    EXPECT_EQ(first_blocking_thing(agent, 0x2080, 0x2080, 0, 128, 128, 256), as_thing(pillar));
    EXPECT_EQ(pillar->hits, 0); // it changes nothing
}

TEST_F(HitTests, LookUpsFindPeopleByClassCompanionsAndThingsByType) {
    PersonRecord* leader = person(0, kClassAgent, 0x2000, 0x2000);
    PersonRecord* a      = person(70, kClassCivilian, 0x2040, 0x2040);
    PersonRecord* b      = person(71, kClassPolice, 0x2050, 0x2050);
    a->leader            = handle_of(leader);
    b->leader            = handle_of(leader);
    EXPECT_EQ(find_person_in_box(nullptr, kClassPolice, 0x2050, 0x2050, 0, 128, 128, 256), b);
    EXPECT_EQ(find_person_in_box(nullptr, kClassGuard, 0x2050, 0x2050, 0, 128, 128, 256), nullptr);
    // Same leader, or the person's leader, within the full sizes.
    EXPECT_EQ(find_companion(a, 0x2040, 0x2040, 128, 64, 64, 64), b);
    EXPECT_EQ(find_companion(a, 0x2040, 0x2040, 128, 8, 8, 8), nullptr);
    EXPECT_EQ(find_companion(a, 0x2040, 0x0040, 128, 64, 64, 64), nullptr); // low edge
    b->flags2 |= kThingDead;
    // With b dead the search falls back to the leader, 64 units away on each axis, so a distance
    // equal to the size still counts.
    EXPECT_EQ(find_companion(a, 0x2040, 0x2040, 128, 64, 64, 64), leader);
    // The leader is the one asking and is not returned, nor is b, who is marked dead by now.
    EXPECT_EQ(find_thing_in_cells(as_thing(leader), THING_PERSON, 0x2000, 0x2000, 1, 1),
              as_thing(a));
    // No vehicle is linked in this test, and people do not match the type asked for.
    EXPECT_EQ(find_thing_in_cells(nullptr, THING_VEHICLE, 0x1E00, 0x1E00, 5, 5), nullptr);
}

} // namespace
