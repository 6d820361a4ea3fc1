// Edition B's forged missions: every image loads and keeps the things on the
// map as edition A's do, and holds what edition B's rules need: mission 1's
// pistol target and access card, a train car of type 3 at a stop with
// wanderers, the weapon choices 7 and a plain kind, no leader in a squad, no
// effect state above 52, and mission 1's order list with op 12 passed over.
#include "edition_b/rising_fires.h"
#include "mission/ai.h"
#include "mission/anim.h"
#include "mission/mission_files.h"
#include "mission/person_driver.h"
#include "tests/support/forged_sight.h"
#include "tests/support/forged_view.h"
#include "tests/support/map_memory.h"
#include "tools/forge/anims.h"
#include "tools/forge/maps.h"
#include "tools/forge/missions.h"
#include "tools/forge/missions_b.h"
#include "tools/forge/view_sprites.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

namespace {

// Each image is forged once per process and kept, since several tests ask for the same mission. A
// std::map never moves its entries, so a returned reference stays good while later missions are
// added.
const Bytes& forged_image(int mission) {
    static std::map<int, Bytes> images;
    auto found = images.find(mission);
    if (found == images.end()) found = images.emplace(mission, forge_game_image_b(mission)).first;
    return found->second;
}

// Loading fills the global mission_state and the city map together, so a test holds one mission at
// a time and calls city_map.unload() before the next load.
class ForgedMissionsB : public ::testing::Test {
  protected:
    // An ASSERT here returns from load() alone and the caller runs on, so a caller that loops has
    // to ask HasFatalFailure() before it relies on the mission.
    void load(int n) {
        const Bytes& image = forged_image(n);
        ASSERT_EQ(image.size(), sizeof(MissionState));
        // Null means success; otherwise the text returned is the reason, printed with the failure.
        const char* why = load_game_image(image.data(), ULONG(image.size()));
        ASSERT_EQ(why, nullptr) << why;
        city = make_city(forged_map_number(n));
        ASSERT_EQ(city_map.load(city), nullptr);
    }
    // HasFatalFailure() covers the whole test so far: after one fatal failure the later missions
    // are still loaded and unloaded, but no longer checked.
    void for_each_mission(const std::function<void(int)>& check) {
        for (int n : forged_mission_numbers()) {
            SCOPED_TRACE(testing::Message() << "mission " << n);
            load(n);
            if (!HasFatalFailure()) check(n);
            city_map.unload();
        }
    }
    City city;
    ForgedMap city_map;
};

TEST_F(ForgedMissionsB, EveryImageLoadsWithThingsOnTheGroundAndNothingEditionBLacks) {
    for_each_mission([&](int) {
        for (const PersonRecord& p : mission_state.people) {
            if (p.type != THING_PERSON) continue;
            EXPECT_EQ(find_surface_height(p.x, p.y, p.z), p.z);
            // Positions have 256 units to a tile, so the shift gives the tile: x = 1000 lies in
            // column 3.
            EXPECT_TRUE(walkable(city.at(p.x >> 8, p.y >> 8).use));
            if (person_number(handle_of(&p)) < 64 && (p.class_ & kClassAgent)) {
                EXPECT_EQ(p.leader, 0);
            }
        }
        for (const EffectRecord& e : mission_state.effects)
            if (e.type == THING_EFFECT) {
                EXPECT_LE(e.state, 52);
            }
    });
}

TEST_F(ForgedMissionsB, EveryPlaceAPersonStandsCanBeShownInTheView) {
    for_each_mission([&](int) { forged_sight::expect_every_standing_place_can_be_shown(); });
}

TEST_F(ForgedMissionsB, SquadsOpenInViewAndTargetsCanBeSeenAndReached) {
    for_each_mission([&](int n) {
        // A network mission is checked for all eight player slots, any other for slot 0 alone.
        for (int p = 0; p < (network_mission(n) ? 8 : 1); ++p)
            forged_sight::expect_squad_in_opening_view(p);
        forged_sight::expect_targets_in_sight_and_reach();
    });
}

TEST_F(ForgedMissionsB, MissionOneHasAnUnarmedGuardInRangeAndACardByTheSquad) {
    load(1);
    const PersonRecord& a0 = mission_state.people[0];
    int guards = 0, cards = 0;
    for (const PersonRecord& p : mission_state.people) {
        if (p.type != THING_PERSON || !(p.class_ & kClassGuard)) continue;
        // The distance is in tiles: 896 units along one axis make 3.5. Guards beyond 4.0 are
        // passed over, and the one that remains must be at least 3.0 away.
        const double d = std::hypot(p.x - a0.x, p.y - a0.y) / 256.0;
        if (d > 4.0) continue;
        ++guards;
        EXPECT_GE(d, 3.0);
        EXPECT_EQ(p.first_item, 0);
        EXPECT_EQ(p.weapon, 0);
        EXPECT_EQ(p.mods, 0);
        // No objective may name this guard, so shooting it can't decide the mission.
        for (const Objective& o : mission_state.objectives)
            EXPECT_NE(o.target, handle_of(&p));
    }
    EXPECT_EQ(guards, 1);
    for (const ItemRecord& i : mission_state.items)
        if (i.type == THING_ITEM && i.state == WEAPON_ACCESS_CARD && i.carrier == 0) {
            ++cards;
            // At most two tiles from the first agent. Only cards with no carrier are counted, so
            // one in somebody's hands doesn't pass for it.
            EXPECT_LE(std::hypot(i.x - a0.x, i.y - a0.y), 512.0);
        }
    EXPECT_EQ(cards, 1);
    city_map.unload();
}

TEST_F(ForgedMissionsB, ATrainCarStandsAtTheStopAndTheChoicesAreSevenAndAPlainKind) {
    load(1);
    // Parked cars of type 3 stand elsewhere; one is on the rails by the stop.
    const int column = city.line.stop_north().first;
    int cars         = 0;
    // Both tile coordinates must match, column and rail row, which leaves out vehicles parked
    // elsewhere in the city.
    for (const VehicleRecord& v : mission_state.vehicles)
        if (v.type == THING_VEHICLE && (v.x >> 8) == column && (v.y >> 8) == city.line.row) {
            ++cars;
            EXPECT_EQ(v.state, kTrainCarState);
            EXPECT_EQ(v.parent, 0);
        }
    EXPECT_EQ(cars, 1);
    // A wanderer stands on the stop beside it.
    const auto [sx, sy] = city.line.stop_north();
    bool waiting        = false;
    for (const PersonRecord& p : mission_state.people)
        waiting = waiting || (p.type == THING_PERSON && (p.flags16 & kPersonWanderer) &&
                              (p.x >> 8) == sx && (p.y >> 8) == sy);
    EXPECT_TRUE(waiting);
    city_map.unload();
    // This replaces mission 1 in mission_state, so whatever is checked about the car and the
    // wanderer has to come before it.
    load(kChoiceSevenMission);
    EXPECT_EQ(mission_state.ai_settings.weapon_choice, 7);
    city_map.unload();
    load(kPlainChoiceMission);
    EXPECT_EQ(mission_state.ai_settings.weapon_choice, kPlainChoice);
    city_map.unload();
}

TEST_F(ForgedMissionsB, MissionOnesOrderListPassesOverItsAirStrike) {
    load(1);
    // The watcher is known by its orders, not by its number: the entry after its first one is the
    // air strike. If several people fit, the last is taken.
    PersonRecord* watcher = nullptr;
    for (PersonRecord& p : mission_state.people) {
        const OrderEntry* e = p.type == THING_PERSON ? order_at(p.first_order) : nullptr;
        if (e != nullptr && order_at(e->next) != nullptr &&
            order_at(e->next)->op == kOrderAirStrike)
            watcher = &p;
    }
    ASSERT_NE(watcher, nullptr);
    // Putting the strike in as the current order lets a single direct call reach it, with no
    // frames run and nobody walking into a zone.
    watcher->current_order = order_at(watcher->first_order)->next;
    watcher->state         = PERSON_FOLLOW_ORDERS;
    person_follow_orders(watcher);
    for (const EffectRecord& e : mission_state.effects)
        if (e.type == THING_EFFECT) {
            EXPECT_LT(e.state, 60); // no aircraft
        }
    // Finding no aircraft would also be true of a watcher stuck on the strike, so its order must
    // have moved on as well.
    EXPECT_NE(watcher->current_order, order_at(watcher->first_order)->next);
    city_map.unload();
}

TEST(ForgedAnimationsB, CardsOneAndTwoLieInAnimationSevenFortySix) {
    ForgedAnimations anims;
    anims.load();
    const AnimFrame* f = anim_frame(anim_start(746));
    ASSERT_NE(f, nullptr);
    const AnimElement* e = anim_element(f->first_element);
    ASSERT_NE(e, nullptr);
    // The element holds the sprite number times 6, so the expected number is scaled alike.
    EXPECT_EQ(e->sprite, (kSpriteItem + WEAPON_ACCESS_CARD1) * 6);
    // The card of kind 13 keeps edition A's lying animation.
    const AnimElement* card = anim_element(anim_frame(anim_start(379))->first_element);
    EXPECT_EQ(card->sprite, (kSpriteItem + WEAPON_ACCESS_CARD) * 6);
}

} // namespace
