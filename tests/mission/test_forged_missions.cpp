// Every forged mission keeps the game's invariants: its image loads, every
// thing stands where the map lets it (people on walkable ground, driven
// vehicles on lanes, parked ones off them, everything on the surface), order lists and objectives
// name what they should, and the computer players have their squads and scripts.
#include "library/files.h"
#include "mission/ai.h"
#include "mission/anim.h"
#include "mission/map.h"
#include "mission/mission_files.h"
#include "tests/support/forged_sight.h"
#include "tests/support/map_memory.h"
#include "tools/forge/anims.h"
#include "tools/forge/maps.h"
#include "tools/forge/missions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <set>

namespace {

// Each mission is forged once for all the checks below.
const Bytes& forged_image(int mission) {
    // The cache lives as long as the test program. Adding to a std::map doesn't move its entries,
    // so references handed out earlier stay valid while further missions are forged.
    static std::map<int, Bytes> images;
    auto found = images.find(mission);
    if (found == images.end()) found = images.emplace(mission, forge_game_image(mission)).first;
    return found->second;
}

// Runs a check on every forged mission in turn, with the mission's image in
// the block and its map loaded.
class ForgedMissions : public ::testing::Test {
  protected:
    // Loads, checks and unloads one mission after another. An ASSERT in load() or in the check
    // leaves just that function, so the loop goes on and the map is still unloaded.
    // HasFatalFailure() looks at the whole test so far: after one fatal failure the later missions
    // are loaded but their checks are skipped.
    void for_each_mission(const std::function<void()>& check) {
        for (int n : forged_mission_numbers()) {
            SCOPED_TRACE(testing::Message() << "mission " << n);
            mission = n;
            load();
            if (!HasFatalFailure()) check();
            unload();
        }
    }
    void load() {
        // The image is fetched before anything is loaded, because forging a mission works in the
        // mission block itself and would overwrite what load_game_image puts there.
        image = forged_image(mission);
        ASSERT_EQ(image.size(), sizeof(MissionState));
        const char* why = load_game_image(image.data(), ULONG(image.size()));
        ASSERT_EQ(why, nullptr) << why;
        const UWORD stored = mission_state.map_number;
        // A stored map number of 0 stands for map 1; other numbers are used as they are.
        const int map      = stored == 0 ? 1 : stored;
        ASSERT_EQ(map, forged_map_number(mission));
        // The city plan is kept beside the loaded map, so that the checks can compare what the
        // game reads with what the forge meant each cell to be.
        city = make_city(map);
        ASSERT_EQ(city_map.load(city), nullptr);
    }
    void unload() { city_map.unload(); }

    UBYTE ground_kind(const Thing& t) const { return city_map.kinds()[block_at(t.x, t.y, 0)]; }
    // A thing rests on the surface when the height found for its position, given its own z, is
    // that same z; one that floats or is sunk gets a different answer.
    bool on_surface(const Thing& t) const { return find_surface_height(t.x, t.y, t.z) == t.z; }
    // Asks the city plan, by cell, and not the loaded map. Callers turn map units into cells
    // first, with a shift by 8.
    bool cell_walkable(int x, int y) const { return walkable(city.at(x, y).use); }

    // The members below are filled by load() and describe the mission being checked; the lambdas
    // reach them through the captured this.
    int mission = 0;
    Bytes image;
    City city;
    ForgedMap city_map;
};

TEST_F(ForgedMissions, PeopleStandOnWalkableGroundAndCarryTheirItems) {
    for_each_mission([&] {
        std::set<UBYTE> classes;
        for (const PersonRecord& p : mission_state.people) {
            if (p.type == THING_FREE) continue;
            SCOPED_TRACE(person_number(handle_of(&p)));
            classes.insert(p.class_);
            EXPECT_TRUE(p.flags & kThingLinked);
            EXPECT_TRUE(on_surface(reinterpret_cast<const Thing&>(p)));
            EXPECT_EQ(map_box_solid(p.x, p.y, p.z), 0);
            EXPECT_TRUE(cell_walkable(p.x >> 8, p.y >> 8));
            EXPECT_NE(ground_kind(reinterpret_cast<const Thing&>(p)), 10); // not in water
            // Walks the person's items by handle until 0. The ASSERT in the body comes before the
            // step to the next item, so a bad handle ends the check instead of being followed.
            for (UWORD h = p.first_item; h != 0; h = item_at(h)->next_item) {
                const ItemRecord* item = item_at(h);
                ASSERT_NE(item, nullptr);
                EXPECT_EQ(item->carrier, handle_of(&p));
                EXPECT_TRUE(item->flags & kItemHeld);
                EXPECT_EQ(item->x, p.x);
            }
        }
        // Network missions are let off here: they need not hold a person of every class.
        if (!network_mission(mission)) {
            for (UBYTE c : {kClassCivilian, kClassAgent, kClassPolice, kClassGuard, kClassCriminal})
                EXPECT_TRUE(classes.count(c)) << int(c);
        }
    });
}

// Past the first mission an item of every kind lies somewhere, for the item
// update to run: the scanner only in network missions, where it works.
TEST_F(ForgedMissions, ItemsOfEveryKindLieAbout) {
    for_each_mission([&] {
        std::set<int> lying;
        // Only items without a carrier count as lying about; one in somebody's hands doesn't make
        // its kind present.
        for (const ItemRecord& i : mission_state.items)
            if (i.type == THING_ITEM && i.carrier == 0) lying.insert(i.state);
        for (int kind = WEAPON_PERSUADERTRON; kind <= WEAPON_SHIELD2; ++kind) {
            // A kind can be required, forbidden or left open. In mission 1 nothing is required.
            // Elsewhere every kind is, apart from the scanner, which is required in network
            // missions and must be absent from all others, mission 1 included if it isn't one.
            const bool wanted =
                mission != 1 && (kind != WEAPON_SCANNER || network_mission(mission));
            const bool scanner_off = kind == WEAPON_SCANNER && !network_mission(mission);
            EXPECT_TRUE(!wanted || lying.count(kind)) << kind;
            EXPECT_TRUE(!scanner_off || !lying.count(kind)) << kind;
        }
    });
}

TEST_F(ForgedMissions, DrivenCarsKeepToLanesParkedOnesStandOffThemAndEverythingRests) {
    for_each_mission([&] {
        int driven = 0, parked = 0, trains = 0, carriages = 0;
        std::set<int> types;
        for (const VehicleRecord& v : mission_state.vehicles) {
            if (v.type == THING_FREE) continue;
            SCOPED_TRACE(testing::Message() << "vehicle " << handle_of(&v));
            const Thing& t   = reinterpret_cast<const Thing&>(v);
            const UBYTE kind = ground_kind(t);
            EXPECT_TRUE(on_surface(t));
            // The vehicle's type is the position of its state in the table of first states. A
            // state that isn't in the table gives the table's length, not an error.
            types.insert(int(std::find(std::begin(kVehicleTypeFirstState),
                                       std::end(kVehicleTypeFirstState), v.state) -
                             std::begin(kVehicleTypeFirstState)));
            // The occupant chain: a hidden driver at the vehicle's top speed,
            // then riders, each linked back to the one before.
            UWORD before = handle_of(&v), h = v.first_occupant;
            // The limit of eight keeps a chain that loops from running for ever; such a chain, or
            // one with more than eight aboard, leaves h nonzero and fails the check after the
            // loop.
            int aboard = 0;
            for (; h != 0 && aboard < 8; ++aboard) {
                const PersonRecord* p = person_at(h);
                ASSERT_NE(p, nullptr);
                EXPECT_EQ(p->type, THING_PERSON);
                // For vehicle V with driver D and rider R, D names V and R names D: the field
                // holds the link before, which is the vehicle itself only for the first occupant.
                EXPECT_EQ(p->vehicle, before);
                EXPECT_TRUE(p->flags16 & kPersonHidden);
                EXPECT_EQ(p->x, v.x);
                if (aboard == 0) {
                    EXPECT_EQ(p->base_speed, v.top_speed);
                    EXPECT_EQ(p->state, PERSON_FOLLOW_ORDERS);
                } else {
                    EXPECT_EQ(p->state, PERSON_RIDING);
                }
                before = h;
                h      = p->next_occupant;
            }
            EXPECT_EQ(h, 0);
            const CellUse use = city.at(v.x >> 8, v.y >> 8).use;
            // The order of these branches matters. A carriage with nobody aboard would otherwise
            // be taken for a parked car and be expected on a median, and a train would be held to
            // the facing of a road lane.
            if (v.parent != 0) {
                // A carriage: coupled to a vehicle in use, at its offsets.
                ++carriages;
                const VehicleRecord* head = vehicle_at(v.parent);
                ASSERT_NE(head, nullptr);
                EXPECT_EQ(head->type, THING_VEHICLE);
                // The head may not be a carriage itself, so couplings are one level deep.
                EXPECT_EQ(head->parent, 0);
                EXPECT_EQ(v.x, head->x + v.offset_x);
                EXPECT_EQ(v.y, head->y + v.offset_y);
                EXPECT_EQ(v.z, head->z + v.offset_z);
                EXPECT_EQ(use, CellUse::Track);
            } else if (v.state == 5 && v.first_occupant != 0) {
                ++trains; // type 2 drives along its rails by cells
                EXPECT_EQ(use, CellUse::Track);
            } else if (v.first_occupant != 0) {
                ++driven;
                static constexpr UBYTE kLaneFacing[4] = {192, 64, 0, 128}; // kinds 6..9
                // Must stay fatal: the kind is used as an index right after, and only 6 to 9 fall
                // within the four entries. Kind 8, for example, gives entry 2, facing 0, which is
                // towards +y.
                ASSERT_TRUE(kind >= 6 && kind <= 9) << int(kind);
                EXPECT_EQ(v.facing, kLaneFacing[kind - 6]);
            } else {
                ++parked;
                // Off the lanes (a parked car on one stops all behind it),
                // facing along its road.
                EXPECT_EQ(use, CellUse::Median);
                EXPECT_EQ(v.facing, city.at(v.x >> 8, v.y >> 8).facing);
            }
        }
        EXPECT_GE(driven, 8);
        EXPECT_GE(parked, 8);
        // Outside network missions there is exactly one train, and the next check gives it exactly
        // one carriage; network missions have neither.
        EXPECT_EQ(trains, network_mission(mission) ? 0 : 1);
        EXPECT_EQ(carriages, trains);
        // Types are gathered from driven, parked and coupled vehicles alike, so it doesn't matter
        // in which role a type appears.
        for (int type = 1; type <= 8; ++type)
            EXPECT_TRUE(types.count(type)) << "type " << type;
        for (const ItemRecord& i : mission_state.items) {
            if (i.type == THING_ITEM) {
                EXPECT_TRUE(on_surface(reinterpret_cast<const Thing&>(i)));
                EXPECT_LT(i.state, kWeaponKinds);
            }
        }
        std::set<UBYTE> states;
        for (const ObjectRecord& o : mission_state.objects) {
            if (o.type != THING_OBJECT) continue;
            EXPECT_TRUE(on_surface(reinterpret_cast<const Thing&>(o)));
            states.insert(o.state);
        }
        for (UBYTE s : {1, 4, 9, 10, 12, 18, 19, 22, 25, 26, 31, 32, 38})
            EXPECT_TRUE(states.count(s)) << "object state " << int(s);
    });
}

// Wherever the city lets a person stand, some view within the mission's
// bounds shows the person and its marker whole: the rim that no view reaches
// is walled off.
TEST_F(ForgedMissions, EveryPlaceAPersonStandsCanBeShownInTheView) {
    for_each_mission([&] { forged_sight::expect_every_standing_place_can_be_shown(); });
}

TEST(ForgedMaps, EachSignalsStopBoxesLieOnTheFirstCellsOfItsFourIncomingLanes) {
    for (int n = 1; n <= kForgedMaps; ++n) {
        SCOPED_TRACE(n);
        const City city = make_city(n);
        ASSERT_FALSE(city.signals.empty());
        // The box centres of sides a..d (relative to the signal in the middle
        // of its cell) and the lane that must come in there.
        struct Side {
            // In map units, 256 to a cell.
            int dx, dy;
            CellUse use;
            UBYTE facing;
            int next_dx, next_dy; // the next cell on: into the crossing
        } const sides[4] = {{256, 576, CellUse::Road, 128, 0, -1},
                            {576, -256, CellUse::Road, 192, -1, 0},
                            {-256, -576, CellUse::Road, 0, 0, 1},
                            {-576, 256, CellUse::Road, 64, 1, 0}};
        for (auto [sx, sy] : city.signals) {
            EXPECT_EQ(city.at(sx, sy).blocks[0], kBlockSignalBase);
            for (const Side& s : sides) {
                // From the signal's centre to the box centre, then down to a cell. For a signal in
                // cell (10, 10), side a gives x = 2688 + 256 = 2944, cell 11, and y = 2688 + 576 =
                // 3264, cell 12. The lane there faces 128, towards -y, and its next cell (11, 11)
                // must belong to the crossing.
                const int cx = (sx * 256 + 128 + s.dx) >> 8, cy = (sy * 256 + 128 + s.dy) >> 8;
                EXPECT_EQ(city.at(cx, cy).use, s.use) << cx << "," << cy;
                EXPECT_EQ(city.at(cx, cy).facing, s.facing) << cx << "," << cy;
                EXPECT_EQ(city.at(cx + s.next_dx, cy + s.next_dy).use, CellUse::Crossing);
            }
        }
    }
}

TEST_F(ForgedMissions, OrderListsWalkToWalkableCellsAndRepeat) {
    for_each_mission([&] {
        for (const PersonRecord& p : mission_state.people) {
            if (p.type == THING_FREE || p.first_order == 0) continue;
            EXPECT_EQ(p.first_order % 8, 0);
            EXPECT_EQ(p.state, PERSON_FOLLOW_ORDERS);
            UWORD offset = p.first_order;
            int steps    = 0;
            // Follows the links by offset until one is 0. The bound is the size of the order
            // table, so a list that links back into itself runs into it and fails the check below.
            for (; offset != 0 && steps < kOrderCount; ++steps) {
                const OrderEntry* e = order_at(offset);
                ASSERT_NE(e, nullptr);
                if (e->op == kOrderWalk) {
                    // Order coordinates count half cells: an x of 41 lies in cell 20.
                    EXPECT_TRUE(cell_walkable(e->x / 2, e->y / 2));
                }
                offset = e->next;
            }
            EXPECT_LT(steps, kOrderCount);
            EXPECT_GE(steps, 2);
        }
    });
}

TEST_F(ForgedMissions, ObjectivesNameThingsOfTheirKindAndCanBeMet) {
    for_each_mission([&] {
        if (network_mission(mission)) {
            // The plus hands the macro a value instead of a reference to the field, and a byte is
            // then printed as a number.
            for (const Objective& o : mission_state.objectives)
                EXPECT_EQ(+o.kind, 0);
            // Leaves only this mission's check; the loop over the missions goes on.
            return;
        }
        int open = 0;
        for (const Objective& o : mission_state.objectives) {
            switch (o.kind) {
            // This continue belongs to the for loop, so an empty slot skips the common checks and
            // isn't counted as open. The other cases break out of the switch and reach both.
            case OBJECTIVE_NONE: continue;
            case OBJECTIVE_PERSUADE:
            case OBJECTIVE_ASSASSINATE: ASSERT_NE(person_at(o.target), nullptr); break;
            case OBJECTIVE_TAKE_WEAPON: {
                const ItemRecord* item = item_at(o.target);
                ASSERT_NE(item, nullptr);
                EXPECT_EQ(item->type, THING_ITEM);
                // The weapon to be taken must lie loose, with nobody carrying it at the start.
                EXPECT_EQ(item->carrier, 0);
                break;
            }
            case OBJECTIVE_DESTROY_CAR:
            case OBJECTIVE_USE_VEHICLE: ASSERT_NE(vehicle_at(o.target), nullptr); break;
            case OBJECTIVE_EVACUATE: EXPECT_TRUE(cell_walkable(o.x >> 8, o.y >> 8)); break;
            // Without a rival squad there would be no agents to eliminate.
            case OBJECTIVE_ELIMINATE_AGENTS: EXPECT_GE(rival_count(mission), 1); break;
            case OBJECTIVE_KILL_POLICE: break;
            default: ADD_FAILURE() << "objective kind " << o.kind << " cannot be met"; break;
            }
            // Done for every kind of objective: where the target resolves to a thing at all, its
            // slot must be in use, which the pointer checks above don't establish.
            if (const Thing* t = thing_at(o.target)) {
                EXPECT_NE(t->type, THING_FREE);
            }
            EXPECT_EQ(+o.done, 0);
            ++open;
        }
        EXPECT_GE(open, 1);
    });
}

// The squad of every player a machine may be opens in view; every target can
// be brought into view and walked to.
TEST_F(ForgedMissions, SquadsOpenInViewAndTargetsCanBeSeenAndReached) {
    for_each_mission([&] {
        // Eight squads are checked in a network mission, where any player may be the local one,
        // and just the first in the others.
        for (int p = 0; p < (network_mission(mission) ? 8 : 1); ++p)
            forged_sight::expect_squad_in_opening_view(p);
        forged_sight::expect_targets_in_sight_and_reach();
    });
}

TEST_F(ForgedMissions, PlayersHaveTheirPersonsAndRivalsTheirScripts) {
    // Declared outside the lambda so that they gather values over all the missions. No single
    // mission has to show every value; the sets are compared after the last one.
    std::set<int> kinds, codes, agents_per_player, intervals, choices;
    for_each_mission([&] {
        // Outside network missions, player 0 and the rivals.
        const int players_in_play = network_mission(mission) ? 8 : 1 + rival_count(mission);
        for (int p = 0; p < players_in_play; ++p)
            for (int i = 0; i < 8; ++i) {
                // People are laid out in blocks of eight per player: member 3 of player 2 is
                // record 19.
                const PersonRecord& person = mission_state.people[8 * p + i];
                EXPECT_EQ(person.type, THING_PERSON);
                EXPECT_EQ(person.class_, kClassAgent);
                EXPECT_EQ(person.pose, kBodyAgent);
            }
        const AiSettings& s = mission_state.ai_settings;
        if (network_mission(mission)) {
            EXPECT_EQ(s.player_count, 0);
            return;
        }
        EXPECT_EQ(check_ai_script(), nullptr);
        EXPECT_EQ(s.player_count, players_in_play);
        agents_per_player.insert(s.agents_per_player);
        intervals.insert(s.think_interval);
        choices.insert(s.weapon_choice);
        for (const Objective& o : mission_state.objectives)
            if (o.kind == OBJECTIVE_NONE) {
                // Unused slots start out as done, whereas real objectives must start with done at
                // 0.
                EXPECT_EQ(+o.done, 1);
            }
        int chains = 0;
        // Starts at 1 because index 0 means "none" in the parent and next links.
        for (int i = 1; i < kAiStepCount; ++i) {
            const AiStep& step = mission_state.ai_steps[i];
            if (step.kind == 0) continue;
            SCOPED_TRACE(i);
            kinds.insert(step.kind);
            EXPECT_LE(+step.kind, STEP_DESTROY_VEHICLE);
            // A parent always has a lower index than its step, so going up through the parents
            // must end at 0 and can't circle.
            EXPECT_LT(+step.parent, i);
            chains += step.parent == 0;
            if (step.next != 0) {
                // The links must agree in both directions: the step named as next has to name this
                // one as its parent.
                EXPECT_EQ(+mission_state.ai_steps[step.next].parent, i);
            }
            // What the first argument means depends on the step: a person or vehicle handle for
            // most, but an x position for a walk, with y in the second argument.
            const UWORD handle = step.args[0];
            switch (step.kind) {
            case STEP_COMMAND:
                codes.insert(step.step_code);
                if (step.step_code == CMD_FOLLOW) {
                    EXPECT_NE(person_at(handle), nullptr);
                } else if (step.step_code == CMD_ENTER_VEHICLE) {
                    EXPECT_NE(vehicle_at(handle), nullptr);
                } else if (step.step_code == CMD_WALK) {
                    EXPECT_TRUE(cell_walkable(handle >> 8, step.args[1] >> 8));
                }
                break;
            case STEP_ATTACK_THING:
            case STEP_PERSUADE_THING: EXPECT_NE(person_at(handle), nullptr); break;
            case STEP_DESTROY_VEHICLE: EXPECT_NE(vehicle_at(handle), nullptr); break;
            case STEP_HUNT_PLAYER: EXPECT_EQ(handle, 0); break;
            default: break;
            }
            // Commands are left out because a walk's x position could happen to match some thing's
            // handle. The null test covers arguments that name nothing.
            if (const Thing* t = thing_at(handle); t != nullptr && step.kind >= STEP_ATTACK_THING) {
                EXPECT_NE(t->type, THING_FREE);
            }
        }
        EXPECT_GE(chains, 2);
    });
    // An exact comparison: every kind from 1 to 10 must occur in some mission, and no other. The
    // codes and weapon choices below are looser, since values besides the listed ones may occur.
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    for (int code : {3, 4, 9, 11, 12, 13, 14, 15, 20, 25})
        EXPECT_TRUE(codes.count(code)) << code;
    EXPECT_EQ(agents_per_player, (std::set<int>{4, 8}));
    EXPECT_EQ(intervals, (std::set<int>{0, 1, 2, 3}));
    for (int choice : {0, 7, int(WEAPON_UZI)})
        EXPECT_TRUE(choices.count(choice)) << choice;
}

// No lane ends, at the rim's corners either: every lane leads into a lane,
// never into one that drives straight back.
TEST(ForgedMaps, EveryLaneLeadsOnIntoALane) {
    struct Way {
        UBYTE block;
        int dx, dy;
    };
    // The block number alone gives a lane's direction; dx and dy lead to the next cell along it.
    static constexpr Way kWays[4] = {{kBlockRoadWest, -1, 0},
                                     {kBlockRoadEast, 1, 0},
                                     {kBlockRoadSouth, 0, 1},
                                     {kBlockRoadNorth, 0, -1}};
    auto way_of                   = [](UBYTE block) -> const Way* {
        for (const Way& w : kWays)
            if (w.block == block) return &w;
        return nullptr;
    };
    for (int n = 1; n <= kForgedMaps; ++n) {
        SCOPED_TRACE(n);
        const City city = make_city(n);
        for (int y = 0; y < kCityRows; ++y)
            for (int x = 0; x < kCityColumns; ++x) {
                const Way* w = way_of(city.at(x, y).blocks[0]);
                if (w == nullptr) continue;
                const int nx = x + w->dx, ny = y + w->dy;
                // Checked before the next cell is read, so a lane that runs off the city ends the
                // test instead of reading outside it.
                ASSERT_TRUE(nx >= 0 && ny >= 0 && nx < kCityColumns && ny < kCityRows);
                const Way* next = way_of(city.at(nx, ny).blocks[0]);
                // A turn is fine but a reversal isn't: a west lane, step (-1, 0), may lead into a
                // north one, (0, -1), but not into an east one, (1, 0), which is its exact
                // opposite.
                EXPECT_TRUE(next != nullptr && (next->dx != -w->dx || next->dy != -w->dy))
                    << "the lane at " << x << "," << y << " ends";
            }
    }
}

TEST(ForgedMaps, EveryMapHasRoadsCrossingsWaterDoorsAndBuildingsOfSeveralHeights) {
    for (int n = 1; n <= kForgedMaps; ++n) {
        SCOPED_TRACE(n);
        const City city = make_city(n);
        std::set<CellUse> uses;
        std::set<int> heights;
        for (const CityCell& c : city.cells) {
            uses.insert(c.use);
            int h = 0;
            // Counts the unbroken stack above the ground block. Blocks g, b, b, 0 give a height of
            // 2, and anything above a gap is ignored. Testing h + 1 against the level count first
            // keeps the index in range for a full column.
            while (h + 1 < kCityLevels && c.blocks[size_t(h + 1)] != 0)
                ++h;
            if (c.use == CellUse::Building) heights.insert(h);
        }
        for (CellUse u : {CellUse::Road, CellUse::Crossing, CellUse::Water, CellUse::Door,
                          CellUse::Building, CellUse::Floor, CellUse::Grass})
            EXPECT_TRUE(uses.count(u)) << int(u);
        EXPECT_GE(heights.size(), 3u);
        EXPECT_FALSE(city.signals.empty());
        // The type-2 line: each stop has the rails (block 2 one level up)
        // on its named side, and the map has one stop of each kind.
        int stops[2] = {};
        // Row and column 0 are left out because a stop looks at its neighbour to the west or
        // north, which doesn't exist there.
        for (int y = 1; y < kCityRows; ++y)
            for (int x = 1; x < kCityColumns; ++x) {
                const UBYTE ground = city.at(x, y).blocks[0];
                if (ground != kBlockStopWest && ground != kBlockStopNorth) continue;
                const bool west = ground == kBlockStopWest;
                // The flag serves as the index: stops[1] counts the west stops and stops[0] the
                // north ones.
                ++stops[west];
                const CityCell& rails = west ? city.at(x - 1, y) : city.at(x, y - 1);
                EXPECT_EQ(rails.blocks[1], kBlockTrack) << x << "," << y;
                EXPECT_EQ(rails.use, CellUse::Track);
            }
        EXPECT_EQ(stops[0], 1);
        EXPECT_EQ(stops[1], 1);
        const Bytes bytes = map_file_bytes(city);
        EXPECT_EQ(check_map_file(bytes.data(), ULONG(bytes.size())), nullptr);
        EXPECT_LT(bytes.size(), 60000u); // cells share their columns
    }
}

TEST(ForgedMaps, TheBlockFileDrawsEveryBlockTheMapsUse) {
    const Bytes file = forge_block_file();
    const auto kinds = forge_tile_kinds();
    auto part_offset = [&](int block, int part) {
        ULONG v;
        // The file opens with a table of six four-byte offsets for each block, so block 2, part 3
        // is found at 48 + 12 = 60. Copying the bytes avoids an unaligned read.
        std::memcpy(&v, file.data() + block * 24 + part * 4, 4);
        return v;
    };
    for (int block = 0; block < 256; ++block) {
        int parts = 0;
        for (int part = 0; part < 6; ++part) {
            const ULONG offset = part_offset(block, part);
            if (offset == 0) continue;
            ++parts;
            // A part takes up 320 bytes from its offset and must end within the file; an offset of
            // 0 marks a part that is left out.
            EXPECT_LE(offset + 320, file.size());
        }
        if (kinds[size_t(block)] != 0) {
            EXPECT_EQ(parts, 6) << block; // every drawn block shows all six parts
        }
    }
}

TEST(ForgedAnimations, EveryAnimationNumberLeadsToAValidCycle) {
    AnimFiles files    = forge_animation_files();
    // The animation code reads through these global pointers, which lead into the local files
    // object; it has to outlive every call below.
    anim_frames        = files.frames.data();
    anim_frames_end    = anim_frames + files.frames.size();
    anim_elements      = files.elements.data();
    anim_elements_end  = anim_elements + files.elements.size();
    anim_starts        = files.starts.data();
    anim_starts_length = ULONG(files.starts.size());
    EXPECT_EQ(check_animation_files(), nullptr);
    EXPECT_EQ(anim_start_count(), ULONG(kForgedAnimations));
    // Stepping from any start reaches the last frame and returns to the start.
    for (UWORD a : {UWORD(1), UWORD(75), UWORD(204), UWORD(390), UWORD(kBodyPolice + 24),
                    UWORD(kDoorAnimations + 2), UWORD(1951), UWORD(2047)}) {
        Thing t{};
        t.frame           = anim_start(a);
        const UWORD start = t.frame;
        int steps         = 0;
        // The step that lands on the last frame is the one that answers nonzero, and one more step
        // wraps round. A cycle of three frames answers 0, then nonzero, and the third call is back
        // at the start. The limit of 100 catches a chain that never ends.
        while (step_animation(&t) == 0 && steps < 100)
            ++steps;
        EXPECT_LT(steps, 100) << a;
        step_animation(&t);
        EXPECT_EQ(t.frame, start) << a;
    }
    // The effects' animations (fire, puff, impact, flame, beam, explosion,
    // rising fire) last several frames, so that a picture taken while one
    // runs shows it.
    for (UWORD a : {243, 244, 382, 383, 389, 390, 391}) {
        Thing t{};
        t.frame    = anim_start(a);
        int frames = 1; // the first, and one more for each step to the last
        // Counts the landing on the last frame too, so a cycle of three frames gives 3 and fails
        // the minimum of 4.
        do
            ++frames;
        while (step_animation(&t) == 0 && frames < 100);
        EXPECT_GE(frames, 4) << a;
    }
    // The file buffers go away with this test, so the globals are cleared to leave no pointer into
    // freed memory for a later test.
    anim_frames = anim_frames_end = anim_elements = anim_elements_end = anim_starts = nullptr;
    anim_starts_length                                                              = 0;
}

} // namespace
