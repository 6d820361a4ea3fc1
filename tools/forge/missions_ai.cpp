// The computer players of a forged single-player mission: their settings,
// varied over the missions (think intervals, difficulties, extras, target
// masks, weapon choices, squads of four or eight), and a script of step
// chains that between them use every step kind and the command codes a
// script may give, each naming things of the right type.
//
// Every mission opens without harm to a squad left alone: a rival's hunt
// waits out the opening, and what its other chains send it after is away from
// the squad.
//
// Mission 1 is the one players meet first: its rivals start out of sight,
// turn sharing off, and then player 1's agents walk into the opening view and
// observe there while player 2's wait a little and then hunt the local squad.
#include "tools/forge/missions.h"

#include "mission/command.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

constexpr UBYTE kAny = kAnyPlayer;

struct Link {
    UBYTE kind;
    UBYTE code;
    UWORD a1, a2, a3;
    UBYTE player = kAny;
    UBYTE flags  = 0;
};

// Appends chains to the script: step 1 onward, each chain's first step with
// parent 0, every later one linked both ways.
class ScriptWriter {
  public:
    int chain(std::initializer_list<Link> links) { return chain(std::vector<Link>(links)); }
    int chain(const std::vector<Link>& links) {
        int first = 0, prev = 0;
        for (const Link& l : links) {
            if (next_ >= kAiStepCount) throw std::runtime_error("forge: script steps exhausted");
            const int s  = next_++;
            AiStep& st   = mission_state.ai_steps[s];
            st           = AiStep{};
            st.kind      = l.kind;
            st.step_code = l.code;
            st.args[0]   = l.a1;
            st.args[1]   = l.a2;
            st.args[2]   = l.a3;
            st.player    = l.player;
            st.flags     = l.flags;
            if (prev != 0) {
                mission_state.ai_steps[prev].next = UWORD(s);
                st.parent                         = UWORD(prev);
            } else {
                first = s;
            }
            prev = s;
        }
        return first;
    }

  private:
    int next_ = 1;
};

Link command(UBYTE code, UWORD a1 = 0, UWORD a2 = 0, UWORD a3 = 0, UBYTE player = kAny) {
    return {STEP_COMMAND, code, a1, a2, a3, player};
}
Link walk_to(int cx, int cy, UBYTE player = kAny) {
    return command(CMD_WALK, UWORD(MissionBuilder::centre(cx)), UWORD(MissionBuilder::centre(cy)),
                   kGroundZ, player);
}
Link kind(UBYTE k, UWORD a1 = 0, UBYTE player = kAny, UBYTE flags = 0) {
    return {k, 0, a1, 0, 0, player, flags};
}

// Whether a thing that a rival's script sends it after starts out of the
// rivals' reach of the local squad: rivals never fire at it, or blow it up,
// with the squad in the line or beside it.
bool away_from_squad(const MissionBuilder& b, const Thing& t) {
    return b.beyond_squad_reach(t.x >> 8, t.y >> 8, rival_reach());
}

// The first person of a class above the players' slots, away from the squad.
UWORD person_of_class(const MissionBuilder& b, UBYTE class_bits, int skip = 0) {
    for (int n = 64; n < kPeopleCount; ++n) {
        const PersonRecord& p = mission_state.people[n];
        if (p.type == THING_PERSON && p.class_ == class_bits &&
            away_from_squad(b, reinterpret_cast<const Thing&>(p)) && skip-- == 0)
            return handle_of(&p);
    }
    throw std::runtime_error("forge: no person of the class for a script step");
}

UWORD some_vehicle(const MissionBuilder& b, int skip) {
    for (const VehicleRecord& v : mission_state.vehicles)
        if (v.type == THING_VEHICLE && away_from_squad(b, reinterpret_cast<const Thing&>(v)) &&
            skip-- == 0)
            return handle_of(&v);
    throw std::runtime_error("forge: no vehicle for a script step");
}

// The hunt waits the mission's own count of thinks and then out the opening,
// in steps that each count down (a longer count would never end by itself).
std::vector<Link> hunt_after_the_opening(int own_count) {
    constexpr int kLongestCount = 100;
    const int frames_a_think    = std::max(1, int(mission_state.ai_settings.think_interval));
    std::vector<Link> links     = {kind(STEP_WAIT, UWORD(own_count))};
    for (int left = (kOpeningFrames + frames_a_think - 1) / frames_a_think; left > 0;
         left -= kLongestCount)
        links.push_back(kind(STEP_WAIT, UWORD(std::min(left, kLongestCount))));
    links.push_back(kind(STEP_HUNT_PLAYER, 0));
    return links;
}

// Whether a person standing on (x, y) shows in the view: no building in the
// three cells in front of it (toward larger x and y) covers it.
bool open_in_front(const City& city, int x, int y) {
    for (int d = 1; d <= 3; ++d)
        for (auto [fx, fy] : {std::pair{x + d, y}, std::pair{x, y + d}, std::pair{x + d, y + d}})
            if (fx < kCityColumns && fy < kCityRows && city.at(fx, fy).use == CellUse::Building)
                return false;
    return true;
}

// Whether a squad standing on (x, y) has room all round, a few cells from the
// map's walled rim: one hard against it has no way back from what meets it.
bool room_from_rim(const City& city, int x, int y) {
    constexpr int kRoom = 3;
    for (int dy = -kRoom; dy <= kRoom; ++dy)
        for (int dx = -kRoom; dx <= kRoom; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= kCityColumns || ny >= kCityRows ||
                city.at(nx, ny).use == CellUse::Edge)
                return false;
        }
    return true;
}

// A free cell of pavement whose distance from (cx, cy), in cells along
// either axis, lies in [near, far], with room from the rim; searched outward
// in a fixed order. With `in_sight`, only a cell that shows near the middle
// of a view centred on (cx, cy) and that no building hides.
std::pair<int, int> pavement_between(MissionBuilder& b, int cx, int cy, int near, int far,
                                     bool in_sight = false) {
    for (int d = near; d <= far; ++d)
        for (int dy = -d; dy <= d; ++dy)
            for (int dx = -d; dx <= d; ++dx) {
                if (std::abs(dx) != d && std::abs(dy) != d) continue;
                const int x = cx + dx, y = cy + dy;
                if (x < 3 || y < 3 || x >= kCityColumns - 3 || y >= kCityRows - 3) continue;
                if (b.cell_taken(x, y) || b.city().at(x, y).use != CellUse::Pavement ||
                    !room_from_rim(b.city(), x, y))
                    continue;
                // On the screen a cell lies 32 (dx - dy) right and 16 (dx + dy) down.
                if (in_sight && (std::abs(dx - dy) > 6 || std::abs(dx + dy) > 8 ||
                                 !open_in_front(b.city(), x, y)))
                    continue;
                b.mark_taken(x, y);
                return {x, y};
            }
    throw std::runtime_error("forge: no pavement cell at that distance");
}

// Moves player p's eight persons, as placed in one cell, to another cell.
void move_squad(int p, int cx, int cy) {
    for (int i = 0; i < 8; ++i) {
        Thing* t      = reinterpret_cast<Thing*>(&mission_state.people[8 * p + i]);
        const SWORD x = SWORD(cx * 256 + (t->x & 0xFF));
        const SWORD y = SWORD(cy * 256 + (t->y & 0xFF));
        move_thing(t, x, y, t->z);
    }
}

void mission_one_script(MissionBuilder& b) {
    const int sx = mission_state.people[0].x >> 8, sy = mission_state.people[0].y >> 8;
    // The rivals start far out of the opening view.
    for (int p = 1; p <= rival_count(1); ++p) {
        const auto [cx, cy] = pavement_between(b, sx, sy, 26 + 6 * p, 60);
        move_squad(p, cx, cy);
    }
    const auto [wx, wy] = pavement_between(b, sx, sy, 3, 6, true);
    ScriptWriter w;
    w.chain({kind(STEP_SET_SHARING, 0)});
    w.chain({walk_to(wx, wy, 1), command(CMD_OBSERVE, 0, 0, 0, 1)});
    w.chain({kind(STEP_WAIT, 40, 2), kind(STEP_HUNT_PLAYER, 0, 2)});
}

// The chains of the other missions: a few of a pool chosen by the mission
// number, so that the missions between them use every kind and code. The
// hunt waits out the opening; every cell, person and vehicle that a chain
// sends a rival to lies out of the rivals' reach of the squad.
void mission_script(MissionBuilder& b) {
    const int n         = b.mission();
    auto away           = [&b](int x, int y) { return b.beyond_squad_reach(x, y, rival_reach()); };
    const auto [ax, ay] = b.take_cell_where({CellUse::Pavement}, away);
    const auto [bx, by] = b.take_cell_where({CellUse::Pavement}, away);
    auto convert        = [&b, n] { return person_of_class(b, kClassCivilian, n % 5); };
    ScriptWriter w;
    if (n % 2 == 0) w.chain({kind(STEP_SET_SHARING, 0)});
    w.chain(hunt_after_the_opening(30 + n % 50));
    w.chain({walk_to(ax, ay), command(CMD_OBSERVE)});
    switch (n % 5) {
    case 0:
        w.chain({command(CMD_SET_LEVELS, 200, 200, 200), command(CMD_SET_HEART_LEVEL, 0, 220),
                 command(CMD_SET_BRAIN_LEVEL, 0, 180), command(CMD_SET_EYES_LEVEL, 0, 255),
                 command(CMD_HOLSTER), command(CMD_FOLLOW, convert())});
        break;
    case 1:
        w.chain({command(CMD_ENTER_VEHICLE, some_vehicle(b, n % 4)), command(CMD_LEAVE_VEHICLE),
                 walk_to(bx, by)});
        break;
    case 2:
        w.chain({kind(STEP_ATTACK_THING, person_of_class(b, kClassCriminal)),
                 kind(STEP_PERSUADE_THING, convert()),
                 kind(STEP_DESTROY_VEHICLE, some_vehicle(b, n % 4 + 1))});
        break;
    case 3:
        w.chain({kind(STEP_PLANT_BOMB, 0, kAny, kStepTimeBombOnly), walk_to(bx, by),
                 kind(STEP_SELF_DESTRUCT)});
        break;
    default: w.chain({kind(STEP_OBJECTIVES, 0, 1), kind(STEP_WAIT, 150)}); break;
    }
    // A chain kept for later missions' scripts, never chosen.
    w.chain({kind(STEP_DESTROY_VEHICLE, some_vehicle(b, n % 4), kAny, kStepNever)});
}

} // namespace

bool rivals_pursue_objectives(int mission) {
    // The last of the pool's chains in mission_script.
    return !network_mission(mission) && mission != 1 && mission % 5 == 4;
}

void set_computer_players(MissionBuilder& b) {
    const int n = b.mission();
    if (network_mission(n)) return;
    // An empty objective slot never blocks the win: it is stored done.
    for (Objective& o : mission_state.objectives)
        if (o.kind == OBJECTIVE_NONE) o.done = 1;
    AiSettings& s                      = mission_state.ai_settings;
    s.player_count                     = UBYTE(1 + rival_count(n));
    s.agents_per_player                = n % 6 == 0 ? 8 : 4;
    s.think_interval                   = UBYTE(n % 4);
    s.difficulty                       = UBYTE(n <= 39 ? (n - 1) / 13 : 3);
    s.extra_time_bomb                  = n % 4 == 0 || n % 5 == 3;
    s.extra_persuadertron              = n % 5 == 0 || n % 5 == 2;
    s.target_mask                      = UBYTE(kWantHumanAgents | (n % 3 == 0 ? kWantPolice : 0) |
                                               (n % 5 == 0 ? kWantComputerAgents : 0) |
                                               (n % 7 == 0 ? kWantCivilians | kWantGuards | kWantCriminals : 0));
    static constexpr UBYTE kChoices[4] = {7, 0, WEAPON_UZI, WEAPON_LONG_RANGE};
    // Mission 1's hunters carry a short-reach device: they close in before
    // they use it, and the squad that players meet first is not burned down
    // while it learns to walk.
    s.weapon_choice = n == 1 ? UBYTE(WEAPON_PERSUADERTRON) : kChoices[n % 4];
    if (n == 1)
        mission_one_script(b);
    else
        mission_script(b);
}
