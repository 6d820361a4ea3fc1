// The fighting that the forge puts into its missions: mission 1's opening
// scene, and the channels under which police and guards react.
#include "mission/map.h"
#include "mission/weapons.h"
#include "tools/forge/missions.h"

#include <gtest/gtest.h>

namespace {

int cells_apart(const Thing& a, const Thing& b) {
    const int dx = (a.x >> 8) - (b.x >> 8), dy = (a.y >> 8) - (b.y >> 8);
    return dx * dx + dy * dy;
}

TEST(ForgedFight, MissionOneOpensOnANeutralGuardAndAWatcherOfAZone) {
    forge_game_image(1);
    const PersonRecord& squad = mission_state.people[0];
    const PersonRecord& guard = mission_state.people[64];
    ASSERT_EQ(guard.type, THING_PERSON);
    EXPECT_EQ(guard.class_, kClassGuard);
    EXPECT_EQ((guard.mods >> 5) & 3, 0); // no chest armour
    const ItemRecord* gun = live_item(guard.weapon);
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->state, WEAPON_SHOTGUN);
    EXPECT_EQ(guard.eyes.level, guard.eyes.base); // neutral: it never challenges
    const int d2 =
        cells_apart(reinterpret_cast<const Thing&>(squad), reinterpret_cast<const Thing&>(guard));
    EXPECT_GE(d2, 25);
    EXPECT_LE(d2, 36);
    // Beyond its own reach.
    EXPECT_GT(get_distance(SWORD(guard.x - squad.x), SWORD(guard.y - squad.y)),
              weapon_range[WEAPON_SHOTGUN]);
    // The watcher's list: wait for an agent, the air strike, then wander.
    int watchers = 0;
    for (const PersonRecord& p : mission_state.people) {
        const OrderEntry* e = p.type == THING_PERSON ? order_at(p.first_order) : nullptr;
        if (e == nullptr || e->op != kOrderWaitForAgent) continue;
        ++watchers;
        const OrderEntry* strike = order_at(e->next);
        ASSERT_NE(strike, nullptr);
        EXPECT_EQ(strike->op, kOrderAirStrike);
        const OrderEntry* wander = order_at(strike->next);
        ASSERT_NE(wander, nullptr);
        EXPECT_EQ(wander->op, kOrderWander);
        // The squad starts outside the zone.
        const int zx = e->x >> 1, zy = e->y >> 1;
        const int sx = squad.x >> 8, sy = squad.y >> 8;
        EXPECT_FALSE(sx >= zx && sx < zx + 5 && sy >= zy && sy < zy + 7);
        int civilians = 0;
        for (const PersonRecord& c : mission_state.people)
            civilians += c.type == THING_PERSON && c.class_ == kClassCivilian &&
                         c.state == PERSON_IDLE && (c.x >> 8) == strike->x >> 1 &&
                         (c.y >> 8) == strike->y >> 1;
        EXPECT_EQ(civilians, 3);
    }
    EXPECT_EQ(watchers, 1);
}

} // namespace
