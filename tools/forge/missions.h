// The forge's missions: one game image ("data/game%02d.dat") per mission
// number 1..50 and 90..99, built in the game's own mission-state block with
// the game's own cell-list routines, on the city of the mission's map.
#pragma once

#include "frontend/handover.h"
#include "library/input.h"
#include "mission/state.h"
#include "mission/view.h"
#include "tools/forge/maps.h"

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

// The mission numbers that have files.
std::vector<int> forged_mission_numbers();
// The map a mission plays on (1..kForgedMaps). The image of mission 13 stores
// map number 0, which the game reads as map 1.
int forged_map_number(int mission);
// Builds a mission into mission_state (cleared first) and returns its image.
Bytes forge_game_image(int mission);

// The forge's own deterministic dice (never the game's random numbers).
struct ForgeDice {
    uint32_t state;
    explicit ForgeDice(uint32_t seed) : state(seed * 2246822519u + 374761393u) {}
    int roll(int n) {
        state = state * 1664525u + 1013904223u;
        return int((state >> 16) % uint32_t(n));
    }
};

// Places things on a city into mission_state.
class MissionBuilder {
  public:
    MissionBuilder(int mission, const City& city);

    int mission() const { return mission_; }
    const City& city() const { return city_; }
    ForgeDice& dice() { return dice_; }

    // A free cell whose use is one of `uses`, far enough from the map's edge;
    // each cell is handed out once.
    std::pair<int, int> take_cell(std::initializer_list<CellUse> uses);
    // As take_cell, for a cell that `fits` also accepts. The dice roll as
    // take_cell rolls them, so where the first such cell fits, nothing else
    // in the mission moves.
    std::pair<int, int> take_cell_where(std::initializer_list<CellUse> uses,
                                        const std::function<bool(int, int)>& fits);
    bool cell_taken(int x, int y) const;
    void mark_taken(int x, int y);

    PersonRecord* person(int number, UBYTE class_bits, UWORD body, SWORD x, SWORD y, UBYTE state);
    ItemRecord* lying_item(UBYTE kind, SWORD x, SWORD y);
    ItemRecord* carried_item(PersonRecord* person, UBYTE kind);
    // A vehicle in a cell, facing along the cell's road: on a lane at the
    // lane's side, elsewhere in the middle of the cell.
    VehicleRecord* vehicle(int type, int cx, int cy, UWORD pose = 0);
    // A person of `class_bits` at the wheel of the vehicle (hidden, driving
    // at the vehicle's top speed), or aboard behind those already in it.
    PersonRecord* driver(VehicleRecord* vehicle, UBYTE class_bits);
    PersonRecord* passenger(VehicleRecord* vehicle, UBYTE class_bits);
    // A lane cell at least 20 cells away (not taken: several may drive there).
    std::pair<int, int> far_lane_cell(int cx, int cy);
    ObjectRecord* object(UBYTE state, SWORD x, SWORD y, UWORD pose, UBYTE facing, SWORD health);
    // The next person slot above the players' 64.
    int take_person_number();
    // An order list; returns the byte offset of its first entry.
    UWORD orders(std::initializer_list<OrderEntry> entries);

    // The local squad's start cell; from then on reachable() answers.
    void set_squad_cell(int x, int y);
    // Whether a walk from the squad's start cell gets to the cell, across
    // ground that people stand on.
    bool reachable(int x, int y) const;
    // Whether what has `reach` (world units) and starts in cell (x, y) starts
    // out of reach of the local squad: the two cells' centres lie `reach` and
    // a cell more apart, so that wherever in its cell each stands, the squad
    // is beyond the reach. True for no reach, and before the squad's cell is
    // known.
    bool beyond_squad_reach(int x, int y, int reach) const;

    // The centre of a cell in world units.
    static SWORD centre(int cell) { return SWORD(cell * 256 + 128); }

  private:
    int mission_;
    const City& city_;
    ForgeDice dice_;
    std::vector<bool> taken_;
    std::vector<bool> reach_;
    int squad_x_ = -1, squad_y_ = -1;
    int next_vehicle_ = 0, next_object_ = 0, next_order_ = 1, next_person_ = 64;
};

// The view origin's bounds in half cells (smallest x, smallest y, largest x,
// largest y): the widest that keep the view on the map's half cells (view
// cell (c, r) shows (x + r + c, y + r - c)), the smallest y the least that
// the load leaves.
constexpr UWORD kViewBoundsMinX = 0, kViewBoundsMinY = 18;
constexpr UWORD kViewBoundsMaxX = 2 * kCityColumns - (kViewColumns + kViewRows - 1) - 1;
constexpr UWORD kViewBoundsMaxY = 2 * kCityRows - kViewRows - 1;

// Whether the view, centred as the mission screen centres it on a thing at
// (x, y) on the ground and held within the mission's bounds, shows the box
// from (x, y) to (x + width, y + depth) whole with room around it.
bool centred_view_shows(SWORD x, SWORD y, int width = 0, int depth = 0);
// Where a squad of eight stands in its start cell: two rows of four.
constexpr int kSquadOffsetX = 32, kSquadStepX = 64, kSquadOffsetY = 64, kSquadStepY = 128;

// Where the local squad of mission 1 starts: on the pavement by a compound's
// door, a road with a parked car and a crossing with a signal (map 1), so
// that its opening view shows the traffic and the scenery at work.
constexpr std::pair<int, int> kMissionOneSquadCell = {40, 76};

// The opening of a mission: its first seconds, at the pace a mission starts
// with, through which a squad left alone comes to no harm. No armed rival,
// guard or police officer starts within reach of the squad, nor anything a
// rival's script sends it after, nor a bomb; the rivals' hunt waits it out.
constexpr int kOpeningSeconds = 30;
constexpr int kOpeningFrames  = int(kOpeningSeconds * kTickHz / kMissionFramePace);
// The farthest a rival agent acts on the local squad from: the reach of the
// longest firearm (a computer player's weapon choice may give it any), or the
// nearness of the whole squad that ends a rival's wait and starts its hunt,
// whichever is farther.
int rival_reach();

// The mission of region 0, open from a new campaign: its only objective is
// to assassinate a criminal close to where the squad starts.
constexpr int kCloseTargetMission = 17;

// The parts of a mission, in the order they are built.
void place_players(MissionBuilder& b);
void place_people(MissionBuilder& b);
void place_traffic_and_scenery(MissionBuilder& b);
void set_objectives(MissionBuilder& b);
void set_computer_players(MissionBuilder& b);
// The fighting: mission 1's opening scene, keen police and guards, decorations.
void place_opening_scene(MissionBuilder& b);
void sharpen_watchers(MissionBuilder& b);
void place_decorations(MissionBuilder& b);
void place_lying_kinds(MissionBuilder& b);

// Order-list operations (person_follow_orders).
constexpr UBYTE kOrderWalk = 1, kOrderWait = 5, kOrderWaitForAgent = 8, kOrderWander = 9,
                kOrderAtStop = 10, kOrderAirStrike = 12;
// An order entry that walks to the centre of a cell.
OrderEntry walk_order(int cx, int cy);
OrderEntry wait_order(UWORD frames);

bool network_mission(int mission);
// Whether the mission's objective is to eliminate the rivals' agents, who
// then stand where the squad can walk to them and the scanner shows them.
bool rivals_are_targets(int mission);
// Whether the rivals' script sends them after the mission's objectives.
bool rivals_pursue_objectives(int mission);
// Number of computer players (rivals) of a single-player mission: players 1..n.
int rival_count(int mission);
