// The fighting of forged missions: the opening scene of mission 1 (a guard
// to shoot at, and a watcher who calls an air strike when an agent walks into
// its zone), the level channels under which police, guards and some
// civilians react, decorations, and lying items of every kind.
#include "mission/effect.h"
#include "tools/forge/anims.h"
#include "tools/forge/missions.h"

#include <cmath>
#include <stdexcept>

namespace {

// A channel pinned so that its effect is the full value asked for: the
// override sets level 255 on base 127.
constexpr LevelChannel kKeen = {255, 127, 255, 127};
constexpr SWORD kFrailHealth = 3;

bool open_ground(const MissionBuilder& b, int x, int y) {
    if (x < 3 || y < 3 || x >= kCityColumns - 3 || y >= kCityRows - 3) return false;
    const CellUse use = b.city().at(x, y).use;
    return (use == CellUse::Pavement || use == CellUse::Grass) && !b.cell_taken(x, y);
}

// The cells that the straight line between two cell centres crosses, the
// end cells excepted.
template <typename Visit> void line_cells(int x0, int y0, int x1, int y1, Visit&& visit) {
    for (int k = 1; k < 64; ++k) {
        const int x = ((x0 * 256 + 128) * (64 - k) + (x1 * 256 + 128) * k) / 64 >> 8;
        const int y = ((y0 * 256 + 128) * (64 - k) + (y1 * 256 + 128) * k) / 64 >> 8;
        if ((x == x0 && y == y0) || (x == x1 && y == y1)) continue;
        visit(x, y);
    }
}

// Every cell that the straight line crosses is open ground.
bool clear_line(const MissionBuilder& b, int x0, int y0, int x1, int y1) {
    bool clear = true;
    line_cells(x0, y0, x1, y1, [&](int x, int y) { clear = clear && open_ground(b, x, y); });
    return clear;
}

// The line and the cells beside it are kept free of later placements: a
// car or a large prop fills its whole cell, so from a neighbouring cell it
// would reach into the box of a shot along the line.
void take_line(MissionBuilder& b, int x0, int y0, int x1, int y1) {
    line_cells(x0, y0, x1, y1, [&](int x, int y) {
        for (int j = -1; j <= 1; ++j)
            for (int i = -1; i <= 1; ++i)
                b.mark_taken(x + i, y + j);
    });
    b.mark_taken(x0, y0);
    b.mark_taken(x1, y1);
}

// The first cell, in a fixed order of rings outward, at a distance of lo..hi
// cells from (cx, cy) that `fits`.
template <typename Fits>
std::pair<int, int> cell_near(int cx, int cy, double lo, double hi, Fits&& fits) {
    for (int r = int(lo); r <= int(hi) + 1; ++r)
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const double d = std::sqrt(double(dx * dx + dy * dy));
                if (d < lo || d > hi) continue;
                if (fits(cx + dx, cy + dy)) return {cx + dx, cy + dy};
            }
    return {-1, -1};
}

// Mission 1 opens on a guard without chest armour, its shotgun in hand and
// neutral channels (it never challenges), five to six cells from the squad
// across open ground, out of its own reach; and a watcher who waits for an
// agent in a zone three to four cells from the squad, calls an air strike on
// three idle civilians a dozen cells away, then wanders.
void opening_scene(MissionBuilder& b) {
    const PersonRecord& squad = mission_state.people[0];
    const int sx = squad.x >> 8, sy = squad.y >> 8;
    const auto [gx, gy] = cell_near(sx, sy, 5.0, 6.0, [&](int x, int y) {
        return open_ground(b, x, y) && clear_line(b, sx, sy, x, y);
    });
    if (gx >= 0) {
        take_line(b, sx, sy, gx, gy);
        PersonRecord* g =
            b.person(b.take_person_number(), kClassGuard, kBodyGuard, MissionBuilder::centre(gx),
                     MissionBuilder::centre(gy), PERSON_IDLE);
        g->weapon = handle_of(b.carried_item(g, WEAPON_SHOTGUN));
    }
    // The zone: five cells by seven rows, all open, its corner 3..4 cells away.
    auto zone_fits = [&](int x, int y) {
        for (int j = 0; j < 7; ++j)
            for (int i = 0; i < 5; ++i)
                if (!open_ground(b, x + i, y + j)) return false;
        return !(sx >= x && sx < x + 5 && sy >= y && sy < y + 7);
    };
    const auto [zx, zy] = cell_near(sx, sy, 3.0, 4.0, zone_fits);
    // The strike lands a dozen cells off, where nothing of the squad stands.
    const auto [ax, ay] = cell_near(sx, sy, 12.0, 14.0, [&](int x, int y) {
        for (int j = -1; j <= 1; ++j)
            for (int i = -1; i <= 1; ++i)
                if (!open_ground(b, x + i, y + j)) return false;
        return true;
    });
    if (zx < 0 || ax < 0) return;
    for (int j = 0; j < 7; ++j)
        for (int i = 0; i < 5; ++i)
            b.mark_taken(zx + i, zy + j);
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i)
            b.mark_taken(ax + i, ay + j);
    for (int n = 0; n < 3; ++n)
        b.person(b.take_person_number(), kClassCivilian, kBodyCivilian,
                 SWORD(ax * 256 + 64 + 64 * n), SWORD(ay * 256 + 128), PERSON_IDLE);
    // The watcher stands beside the zone, outside it.
    const auto [wx, wy] =
        cell_near(zx - 1, zy, 1.0, 2.0, [&](int x, int y) { return open_ground(b, x, y); });
    if (wx < 0) return;
    b.mark_taken(wx, wy);
    PersonRecord* w =
        b.person(b.take_person_number(), kClassCivilian, kBodyCivilian, MissionBuilder::centre(wx),
                 MissionBuilder::centre(wy), PERSON_FOLLOW_ORDERS);
    const UWORD first = b.orders({
        {0, 0, UBYTE(2 * zx), UBYTE(2 * zy), 1, kOrderWaitForAgent},
        {0, 0, UBYTE(2 * ax + 1), UBYTE(2 * ay + 1), 1, kOrderAirStrike},
        {0, 0, 0, 0, 0, kOrderWander},
    });
    w->first_order = w->current_order = first;
}

// Mission 17 opens with its ASSASSINATE target, an unarmed criminal standing
// two to three cells from the squad across open ground, in reach of the guns
// the squad starts with; its line of fire is kept free of later placements.
// It is frail: a few hits kill it before they knock it out of the line.
void close_target(MissionBuilder& b) {
    const PersonRecord& squad = mission_state.people[0];
    const int sx = squad.x >> 8, sy = squad.y >> 8;
    const auto [tx, ty] = cell_near(sx, sy, 2.0, 3.0, [&](int x, int y) {
        return open_ground(b, x, y) && clear_line(b, sx, sy, x, y);
    });
    if (tx < 0) throw std::runtime_error("forge: no open ground for the target near the squad");
    take_line(b, sx, sy, tx, ty);
    PersonRecord* target =
        b.person(b.take_person_number(), kClassCriminal, kBodyCriminal, MissionBuilder::centre(tx),
                 MissionBuilder::centre(ty), PERSON_IDLE);
    target->health = kFrailHealth;
    Objective& o   = mission_state.objectives[0];
    o              = Objective{};
    o.kind         = OBJECTIVE_ASSASSINATE;
    o.target       = handle_of(target);
}

} // namespace

void place_opening_scene(MissionBuilder& b) {
    if (b.mission() == 1) opening_scene(b);
    if (b.mission() == kCloseTargetMission) close_target(b);
}

// Away from the squad's start, police and guards are keen: they challenge
// armed agents, attack and fire; the squad's own neighbourhood stays calm.
void sharpen_watchers(MissionBuilder& b) {
    const PersonRecord& squad = mission_state.people[0];
    for (int n = 64; n < kPeopleCount; ++n) {
        PersonRecord& p = mission_state.people[n];
        if (p.type != THING_PERSON) continue;
        const int dx = (p.x - squad.x) >> 8, dy = (p.y - squad.y) >> 8;
        if (dx * dx + dy * dy < 24 * 24) continue;
        if (p.class_ & (kClassPolice | kClassGuard)) {
            p.eyes  = kKeen;
            p.brain = kKeen;
            p.heart = kKeen;
            if (p.weapon == 0) p.weapon = p.first_item;
        } else if ((p.class_ & kClassCivilian) && n % 4 == 0) {
            p.eyes = kKeen; // flees from guns
        }
    }
}

// Decorations: looping effects and still pictures on the pavement.
void place_decorations(MissionBuilder& b) {
    if (b.mission() % 5 != 0) return;
    static constexpr UBYTE kStates[] = {1, 2, 3, 4, 5, 6, 53};
    for (UBYTE state : kStates) {
        const auto [cx, cy] = b.take_cell({CellUse::Pavement});
        if (EffectRecord* e =
                alloc_effect(MissionBuilder::centre(cx), MissionBuilder::centre(cy), kGroundZ))
            e->state = state;
    }
}

// One item of every kind lies somewhere in each mission after the first
// (whose opening view stays as it is): devices and charges as well as
// firearms, a time bomb that goes off by itself (out of its blast's reach of
// the squad), and the scanner only where it works, in network missions.
void place_lying_kinds(MissionBuilder& b) {
    if (b.mission() == 1) return;
    for (UBYTE kind = WEAPON_PERSUADERTRON; kind <= WEAPON_SHIELD2; ++kind) {
        if (kind == WEAPON_SCANNER && !network_mission(b.mission())) continue;
        const int reach     = kind == WEAPON_TIME_BOMB ? weapon_range[kind] : 0;
        const auto [cx, cy] = b.take_cell_where(
            {CellUse::Pavement, CellUse::Grass, CellUse::Floor},
            [&b, reach](int x, int y) { return b.beyond_squad_reach(x, y, reach); });
        b.lying_item(kind, MissionBuilder::centre(cx), MissionBuilder::centre(cy));
    }
}
