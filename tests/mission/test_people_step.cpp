// Stepping over the map: the height rule, the pavement that keeps
// pedestrians off the roads, water, the way off a road, and the detours that
// take a walker round walls.
#include "test_people_fixture.h"

#include <cstdlib>
#include <utility>

namespace {

class PeopleStep : public PeopleWorld {
  protected:
    // A U of walls two levels high: its back at x cell 26 (rows 18..24), its
    // arms along rows 18 and 24 to x cell 30, open toward +x.
    void u_wall() {
        for (int y = 18; y <= 24; ++y)
            wall(26, y);
        for (int x = 27; x <= 30; ++x) {
            wall(x, 18);
            wall(x, 24);
        }
        reload_map();
    }
};

TEST_F(PeopleStep, ARiseOrDropOfMoreThan32IsRefused) {
    PersonRecord* p = person(70, kClassCivilian, centre(20), centre(20));
    struct Case {
        SWORD z; // asked about over pavement whose top is 128
        bool unsteady;
        bool allowed;
        SWORD delta;
    } const cases[] = {
        {95, false, false, 33},  {96, false, true, 32},    {128, false, true, 0},
        {160, false, true, -32}, {161, false, false, -33}, {161, true, true, -33},
    };
    for (const Case& c : cases) {
        p->flags16 = UWORD((p->flags16 & ~kPersonUnsteady) | (c.unsteady ? kPersonUnsteady : 0));
        EXPECT_EQ(step_allowed(p->x, p->y, c.z, p), c.allowed) << c.z;
        EXPECT_EQ(height_delta, c.delta) << c.z;
    }
    // A probe allows 64 both ways, unsteady or not.
    EXPECT_TRUE(probe_allowed(p->x, p->y, 64, p));
    EXPECT_FALSE(probe_allowed(p->x, p->y, 63, p));
    EXPECT_TRUE(probe_allowed(p->x, p->y, 192, p));
    EXPECT_FALSE(probe_allowed(p->x, p->y, 193, p));
}

TEST_F(PeopleStep, PedestriansStayOffTheRoadButAgentsAndThoseOnItCross) {
    ground(21, 20, kRoad);
    reload_map();
    const SWORD road_x = centre(21), y = centre(20);
    PersonRecord* civilian = person(70, kClassCivilian, centre(20), y);
    PersonRecord* agent_p  = agent(0, 0, centre(20), SWORD(y + 40));
    EXPECT_FALSE(step_allowed(road_x, y, kFloor, civilian));
    EXPECT_TRUE(step_allowed(road_x, y, kFloor, agent_p));
    // Free movement (a follower, a person reeling from a hit) walks anywhere.
    civilian->person_flags |= kPersonFreeMovement;
    EXPECT_TRUE(step_allowed(road_x, y, kFloor, civilian));
    // A pedestrian already on the road walks it, and off it again.
    PersonRecord* on_road = person(71, kClassCivilian, road_x, y);
    EXPECT_TRUE(step_allowed(SWORD(road_x + 100), y, kFloor, on_road));
    EXPECT_TRUE(step_allowed(centre(20), y, kFloor, on_road));
}

TEST_F(PeopleStep, WaterDrownsThoseOnFootButNotTheHidden) {
    ground(20, 20, kWater);
    reload_map();
    PersonRecord* walker = person(70, kClassCivilian, centre(20), centre(20), PERSON_GOING);
    PersonRecord* rider  = person(71, kClassCivilian, centre(20), centre(20), PERSON_RIDING);
    rider->flags16 |= kPersonHidden;
    PersonRecord* hit = person(72, kClassCivilian, centre(20), centre(20), PERSON_HIT_BY_BULLET);
    for (PersonRecord* p : {walker, rider, hit})
        check_person_ground(p);
    EXPECT_EQ(walker->state, PERSON_DROWNING);
    EXPECT_EQ(walker->health, -1);
    EXPECT_EQ(walker->flags16 & (kPersonDead | kPersonBusy), kPersonDead | kPersonBusy);
    EXPECT_EQ(rider->state, PERSON_RIDING);
    EXPECT_EQ(hit->state, PERSON_HIT_BY_BULLET); // not looked at in this state
}

TEST_F(PeopleStep, AWalkerSentIntoWaterDrowns) {
    for (int x = 24; x < 28; ++x)
        ground(x, 20, kWater);
    reload_map();
    PersonRecord* a = agent(0, 0, centre(20), centre(20));
    run(0, CMD_WALK, UWORD(centre(30)), UWORD(centre(20)), kFloor);
    // Without animation files the drowning animation ends in its first
    // frame: the walker lies dead and hidden in the water at once.
    frames_until([&] { return a->state == PERSON_DEAD; }, 200);
    EXPECT_EQ(a->state, PERSON_DEAD);
    EXPECT_TRUE(a->flags16 & kPersonHidden);
    EXPECT_EQ(a->x >> 8, 24);
}

TEST_F(PeopleStep, TheWayOffARoadIsTheNearerFreeSide) {
    struct Case {
        SWORD fx, fy;           // position within the cell
        bool west, east, south; // those neighbours are road too (north always is)
        UBYTE way;
    } const cases[] = {
        {60, 60, false, false, false, 192}, // west half: west first
        {200, 60, false, false, false, 64}, // east half: east first
        {60, 60, true, false, false, 64},
        {200, 60, true, true, false, 128}, // south half, y - 256 free: 128
        {200, 200, true, true, false, 128},
        {200, 60, true, true, true, 0},
        {200, 200, true, true, true, 0},
    };
    for (const Case& c : cases) {
        for (int y = 19; y <= 21; ++y)
            for (int x = 19; x <= 21; ++x)
                ground(x, y, kGround);
        ground(20, 20, kRoad);
        ground(20, 21, kRoad);
        if (c.west) ground(19, 20, kRoad);
        if (c.east) ground(21, 20, kRoad);
        if (c.south) ground(20, 19, kRoad);
        reload_map();
        PersonRecord* p =
            person(70, kClassCivilian, SWORD(20 * 256 + c.fx), SWORD(20 * 256 + c.fy));
        EXPECT_EQ(road_exit_direction(p), c.way) << c.fx << "," << c.fy;
    }
}

bool in_u_wall(SWORD x, SWORD y) {
    const int cx = x >> 8, cy = y >> 8;
    return (cx == 26 && cy >= 18 && cy <= 24) || (cx >= 27 && cx <= 30 && (cy == 18 || cy == 24));
}

TEST_F(PeopleStep, AWalkerDetoursAroundAUShapedWall) {
    u_wall();
    struct Case {
        UBYTE class_bits;
        SWORD from_x, from_y, to_x; // outside the back, or into the open side
    } const cases[] = {
        {kClassAgent, centre(20), centre(21), centre(34)},
        {kClassCivilian, centre(20), centre(21), centre(34)},
        {kClassAgent, centre(20), centre(19), centre(34)},
        {kClassAgent, centre(34), centre(21), centre(20)},
        {kClassCivilian, centre(34), centre(21), centre(20)},
    };
    for (const Case& c : cases) {
        PersonRecord* p = person(70, c.class_bits, c.from_x, c.from_y, PERSON_GOING);
        p->order        = PERSON_GOING;
        p->target_x     = c.to_x;
        p->target_y     = centre(21);
        p->target_z     = kFloor;
        bool touched    = false;
        const int took  = frames_until(
            [&] {
                touched = touched || in_u_wall(p->x, p->y);
                return p->state == PERSON_IDLE;
            },
            3000);
        EXPECT_LT(took, 3000) << int(c.class_bits) << " from " << c.from_x << "," << c.from_y;
        EXPECT_EQ(p->x, c.to_x);
        EXPECT_EQ(p->y, centre(21));
        EXPECT_EQ(p->z, kFloor);
        EXPECT_FALSE(touched);
    }
}

TEST_F(PeopleStep, OnlyOneFullDetourSearchRunsInAFrame) {
    for (int y = 10; y <= 40; ++y)
        wall(22, y);
    reload_map();
    PersonRecord* first  = person(70, kClassAgent, SWORD(22 * 256 - 10), centre(20), PERSON_GOING);
    PersonRecord* second = person(71, kClassAgent, SWORD(22 * 256 - 10), centre(30), PERSON_GOING);
    for (PersonRecord* p : {first, second}) {
        p->order    = PERSON_GOING;
        p->target_x = centre(26);
        p->target_y = p->y;
        p->facing   = 64;
    }
    update_people();
    EXPECT_TRUE(first->state == PERSON_DETOUR_MINUS || first->state == PERSON_DETOUR_PLUS);
    EXPECT_EQ(second->state, PERSON_GOING);
    update_people();
    EXPECT_TRUE(second->state == PERSON_DETOUR_MINUS || second->state == PERSON_DETOUR_PLUS);
}

TEST_F(PeopleStep, AShortDetourTurnsFromTheFirstBlockedQuarter) {
    wall(21, 20);
    reload_map();
    PersonRecord* p = person(70, kClassCivilian, SWORD(21 * 256 - 5), centre(20), PERSON_WANDER);
    p->facing       = 70; // nearest quarter 64 (+x), blocked
    p->target_x     = centre(30);
    p->target_y     = centre(20);
    move_x = p->x, move_y = p->y, move_z = p->z; // as the people loop loads them
    start_short_detour(p, 10);
    EXPECT_EQ(p->detour_heading, 64);
    EXPECT_EQ(p->timer, 10);
    EXPECT_EQ(p->detour_turns, 4);
    EXPECT_EQ(p->state, PERSON_DETOUR_MINUS); // 64 - 70 < 0
    EXPECT_EQ(p->facing, 128);
    EXPECT_EQ(p->detour_distance, get_distance(SWORD(centre(30) - p->x), 0));
}

TEST_F(PeopleStep, ADetourWalkerBoxedInStandsStillButStillTakesHits) {
    // Walls on all four sides, one full step away at this pace.
    for (auto [x, y] : {std::pair{19, 20}, {21, 20}, {20, 19}, {20, 21}})
        wall(x, y);
    reload_map();
    PersonRecord* p    = person(70, kClassCivilian, centre(20), centre(20), PERSON_DETOUR_MINUS);
    p->order           = PERSON_GOING;
    p->base_speed      = 255;
    p->heart           = {128, 128, 255, 0}; // speed 255: every quarter reaches a wall
    p->speed           = 255;
    p->facing          = 64;
    p->target_x        = centre(40);
    p->target_y        = centre(20);
    p->detour_distance = 10;
    p->detour_heading  = 64;
    p->detour_turns    = 4;
    p->timer           = 100;
    frames(1);
    EXPECT_EQ(p->state, PERSON_DETOUR_MINUS);
    EXPECT_EQ(p->x, centre(20));
    EXPECT_EQ(p->y, centre(20));
    p->hits = kHitBullet;
    frames(1);
    EXPECT_EQ(p->state, PERSON_HIT_BY_BULLET);
    EXPECT_EQ(p->hits, 0);
    EXPECT_EQ(p->x, centre(20));
}

TEST_F(PeopleStep, AWalkerClimbsASlopeInSmallSteps) {
    // A slope rising 128 over the cell toward +x from the floor to the top of
    // a one-level block: walkers climb it in steps of at most 32.
    map.put(21, 20, 1, 3);
    map.put(22, 20, 1, kGround);
    reload_map();
    PersonRecord* a = agent(0, 0, centre(20), centre(20));
    run(0, CMD_WALK, UWORD(centre(22)), UWORD(centre(20)), 256);
    frames_until([&] { return a->state == PERSON_IDLE; }, 300);
    EXPECT_EQ(a->x, centre(22));
    EXPECT_EQ(a->z, 256);
}

} // namespace
