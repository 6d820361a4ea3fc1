// Scenery objects: signals and their stop boxes, doors, gates, damage by hit
// bits, the props that burn, break, mend, come and go, the pictures of every
// state, and the settling of a signal over its base block.
#include "test_traffic_fixture.h"

namespace {

class Objects : public TrafficWorld {
  protected:
    static constexpr UBYTE kSignalBase = 118;
    // A signal standing over its base block in cell (cx, cy), high enough to
    // stay put while it settles.
    ObjectRecord* signal(int slot, int cx, int cy) {
        ground(cx, cy, kSignalBase);
        reload_map();
        ObjectRecord* o = object(slot, 4, centre(cx), centre(cy), 380);
        return o;
    }
};

TEST_F(Objects, ASignalCyclesThroughItsFourPhasesSixtyFourFramesEach) {
    ObjectRecord* o = signal(0, 40, 40);
    std::vector<UBYTE> states;
    for (int i = 0; i < 1 + 1 + 64 * 4 + 1; ++i) {
        update_objects();
        states.push_back(o->state);
    }
    EXPECT_EQ(states[0], 5); // start
    EXPECT_EQ(states[1], 6); // the first stay in phase 1 lasts one frame
    for (int i = 2; i < 65; ++i)
        EXPECT_EQ(states[size_t(i)], 6) << i;
    EXPECT_EQ(states[65], 7); // then 64 frames a phase
    EXPECT_EQ(states[129], 8);
    EXPECT_EQ(states[193], 5);
    EXPECT_EQ(states[257], 6);
    EXPECT_EQ(o->anim, 1041);
}

TEST_F(Objects, EachPhaseStopsTheIncomingLanesOfThreeSides) {
    // Cars on the first cells of the four incoming lanes of a crossing whose
    // centre cell holds the signal at (40, 40): from +y at column 41, from +x
    // at row 39, from -y at column 39, from -x at row 41.
    struct Lane {
        int cx, cy;
        SWORD in_x, in_y; // the lane side in the cell
    } const lanes[4] = {
        {41, 42, 64, 128}, {42, 39, 128, 192}, {39, 38, 192, 128}, {38, 41, 128, 64}};
    const UBYTE free_side[4] = {0, 1, 2, 3}; // phases 5..8 let sides a..d pass
    for (int phase = 0; phase < 4; ++phase) {
        SetUp();
        ObjectRecord* o = signal(0, 40, 40);
        VehicleRecord* v[4];
        for (int i = 0; i < 4; ++i)
            v[i] = car(i, SWORD(lanes[i].cx * 256 + lanes[i].in_x),
                       SWORD(lanes[i].cy * 256 + lanes[i].in_y));
        o->state  = UBYTE(5 + phase);
        o->facing = 10;
        update_objects();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(v[i]->hits, i == free_side[phase] ? 0 : kHitStopSignal)
                << "phase " << phase << " side " << i;
    }
}

TEST_F(Objects, ADoorOpensForAnyoneInItsBoxAndClosesAfter) {
    ObjectRecord* door = object(0, OBJECT_DOOR_CLOSED, centre(30), centre(30));
    door->pose         = 1000;
    update_objects();
    EXPECT_EQ(door->state, 12);
    EXPECT_EQ(door->anim, 1000);
    PersonRecord* p = person(100, kClassCriminal, centre(30), SWORD(centre(30) + 100));
    update_objects();
    EXPECT_EQ(door->state, 13);
    EXPECT_EQ(door->anim, 1002);
    update_objects(); // without animation files every step ends its animation
    EXPECT_EQ(door->state, 14);
    EXPECT_EQ(door->anim, 1004);
    update_objects();
    EXPECT_EQ(door->state, 14); // stays open while someone is there
    move_thing(thing(p), centre(30), SWORD(centre(30) + 600), kFloor);
    update_objects();
    EXPECT_EQ(door->state, 15);
    EXPECT_EQ(door->anim, 1006);
    update_objects();
    EXPECT_EQ(door->state, 12);
    EXPECT_EQ(door->health, 40);
    // The dead open no doors.
    move_thing(thing(p), centre(30), centre(30), kFloor);
    p->flags2 |= kThingDead;
    update_objects();
    EXPECT_EQ(door->state, 12);
}

TEST_F(Objects, AGateOpensOnlyForVehicles) {
    ObjectRecord* gate = object(0, OBJECT_GATE_CLOSED, centre(30), centre(30));
    gate->facing       = 0;
    agent(0, 0, centre(30), SWORD(centre(30) + 256));
    update_objects();
    EXPECT_EQ(gate->state, 38);
    EXPECT_EQ(gate->anim, 395);
    VehicleRecord* v = car(0, centre(32), centre(28));
    update_objects();
    EXPECT_EQ(gate->state, 39);
    EXPECT_EQ(gate->anim, 396);
    update_objects();
    EXPECT_EQ(gate->state, 40);
    EXPECT_TRUE(gate->flags & kThingHidden);
    update_objects();
    EXPECT_EQ(gate->state, 40);
    move_thing(thing(v), centre(33), centre(28), kFloor); // out of the 5 x 5 cells
    update_objects();
    EXPECT_EQ(gate->state, 41);
    EXPECT_FALSE(gate->flags & kThingHidden);
    EXPECT_EQ(gate->anim, 397);
    update_objects();
    EXPECT_EQ(gate->state, 38);
    EXPECT_EQ(gate->anim, 395);
    EXPECT_EQ(gate->health, 40);
    // A wreck opens nothing; a gate across x shows the other pair.
    gate->facing = 64;
    move_thing(thing(v), centre(30), centre(30), kFloor);
    v->flags2 |= kThingDead;
    update_objects();
    EXPECT_EQ(gate->state, 38);
    EXPECT_EQ(gate->anim, 392);
}

TEST_F(Objects, HitBitsTakeHealthAndAreCleared) {
    struct Case {
        UWORD hits;
        SWORD health;
        UWORD left;
    } const cases[] = {
        {kHitFire, 95, 0},    {kHitRunOver, 80, 0},
        {kHitBeam, 30, 0},    {kHitBlast, -10, 0},
        {kHitBullet, 100, 0}, {kHitFire | kHitBlast | kHitStopSignal, -15, kHitStopSignal},
    };
    for (const Case& k : cases) {
        ObjectRecord o{};
        o.health = 100;
        o.hits   = k.hits;
        object_hits(&o);
        EXPECT_EQ(o.health, k.health) << std::hex << k.hits;
        EXPECT_EQ(o.hits, k.left) << std::hex << k.hits;
    }
}

TEST_F(Objects, EachStateTakesItsStepAndShowsItsPicture) {
    struct Case {
        UBYTE state;
        UWORD hits;
        SWORD health;
        UWORD pose;
        UBYTE facing;
        UBYTE next_state;
        SWORD next_health;
        UWORD anim; // kNoAnim: unchanged
    } const cases[] = {
        {1, kHitBlast, 100, 0, 64, 2, 100, 621}, // burns in the same frame
        {1, kHitFire, 100, 0, 0, 1, 95, 618},
        {2, 0, 0, 0, 0, 3, -1, 622},
        {2, 0, 5, 0, 64, 2, 4, 621},
        {3, 0, 5, 0, 0, 3, 5, 622},
        {9, 0, 0, 0, 0, 9, 0, 1044},
        {10, 0, 0, 700, 64, 10, 0, 701},
        {11, 0, 0, 0, 0, 11, 0, kNoAnim},
        {16, 0, 0, 0, 0, 16, 0, kNoAnim},
        {17, kHitBlast, 9, 0, 0, 17, 9, kNoAnim}, // no behaviour
        {18, kHitBullet, 0, 0, 0, 20, 0, 554},
        {18, kHitFire, 0, 0, 64, 18, 0, 553},
        {19, kHitBeam, 0, 0, 0, 20, 0, 554},
        {20, 0, 0, 0, 64, 21, 0, 557},
        {22, kHitFire, 7, 1, 0, 23, 100, 228},
        {22, kHitBullet, 7, 2, 0, 22, 7, 230},
        {22, 0, -1, 3, 0, 23, 100, 234},
        {22, 0, 7, 4, 0, 22, 7, kNoAnim}, // a pose outside the table keeps it
        {23, 0, 0, 0, 0, 24, -1, 560},
        {25, kHitBlast, 0, 0, 0, 25, 0, 561},
        {26, kHitBlast, 50, 0, 0, 27, 100, 563},
        {27, 0, 0, 0, 0, 26, 50, 562}, // mends itself
        {31, 0, 0, 1500, 0, 31, 0, 1500},
        {34, 0, 0, 0, 0, 35, 30, 1965},
        {35, 0, 0, 0, 64, 35, -1, 1966},
        {35, 0, -1, 0, 0, 36, -2, 1967},
        {36, 0, 0, 0, 0, 37, 0, 1959},
        {42, kHitBlast, 3, 0, 0, 42, 3, kNoAnim}, // above the table: nothing
    };
    for (const Case& k : cases) {
        SetUp();
        ObjectRecord* o = object(0, k.state, centre(30), centre(30));
        o->hits         = k.hits;
        o->health       = k.health;
        o->pose         = k.pose;
        o->facing       = k.facing;
        update_objects();
        EXPECT_EQ(o->state, k.next_state) << "state " << int(k.state);
        EXPECT_EQ(o->health, k.next_health) << "state " << int(k.state);
        EXPECT_EQ(o->anim, k.anim) << "state " << int(k.state);
    }
}

TEST_F(Objects, APropThatComesAndGoesMayComeBackTwiceInOneFrame) {
    // Seeds for which the two draws of 739 come out (0, x) and (0, 0).
    auto draws = [](UWORD seed) {
        const UWORD a = UWORD(seed * 9377u + 9439u), b = UWORD(a * 9377u + 9439u);
        return std::pair<bool, bool>{a % 739 == 0, b % 739 == 0};
    };
    int first_only = -1, both = -1;
    for (int s = 0; s < 65536 && (first_only < 0 || both < 0); ++s) {
        const auto [a, b] = draws(UWORD(s));
        if (a && !b && first_only < 0) first_only = s;
        if (a && b && both < 0) both = s;
    }
    ASSERT_GE(first_only, 0);
    for (auto [seed, expected] : {std::pair{first_only, 32}, std::pair{both, 34}}) {
        if (seed < 0) continue; // no seed draws 0 twice: the case cannot arise
        SetUp();
        ObjectRecord* o           = object(0, 37, centre(30), centre(30));
        o->flags                  = kThingHidden | kThingLinked;
        mission_state.random_seed = UWORD(seed);
        update_objects();
        EXPECT_EQ(o->state, expected);
        EXPECT_FALSE(o->flags & kThingHidden);
    }
}

TEST_F(Objects, ASignalFloatsOverItsBaseAndSinksElsewhere) {
    ObjectRecord* o = signal(0, 40, 40);
    move_thing(thing(o), SWORD(centre(40) + 70), SWORD(centre(40) - 10), 128);
    settle_object(o);
    EXPECT_EQ(o->z, 144);             // the base is one level below
    EXPECT_EQ(o->x, centre(40) + 38); // pulled 32 toward the middle
    EXPECT_EQ(o->y, centre(40));
    ObjectRecord* q = object(1, 5, centre(50), centre(50), 300);
    settle_object(q);
    EXPECT_EQ(q->z, 292); // no base under it: it sinks
    ObjectRecord* r = object(2, 5, centre(52), centre(52), 4);
    settle_object(r);
    EXPECT_EQ(r->type, THING_FREE); // sunk below the ground: gone
}

} // namespace
