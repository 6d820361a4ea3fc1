// The scanner. Everything is drawn with the window-clipped primitives, in
// window coordinates, over the scanner's background that the panel copy has
// just put under it. Its lists have fixed room: a dot per person at most and
// 128 aircraft; what does not fit is left out.
#include "mission/scanner.h"

#include "frontend/handover.h"
#include "library/draw.h"
#include "library/sound.h"
#include "library/utils.h"
#include "mission/edition.h"
#include "mission/hud.h"
#include "mission/map.h"
#include "mission/state.h"
#include "mission/statistics.h"

#include <utility>

UWORD scanner_zoom  = kScannerZoomNear;
// Radius of the objective circle in scanner pixels. It outlives a draw, because each draw adds the
// zoom to it.
UWORD scanner_pulse = 0;
// Above 0 a network scan is under way. Each completed draw puts it back to -1, so it must be set
// again before the next draw for the scan to go on.
SWORD scanner_wave  = -1;

namespace {

constexpr int kSide            = 128;
constexpr int kCentre          = 64;
constexpr int kThingsPerCell   = 300;
constexpr int kDotRoom         = 256;
constexpr int kAircraftRoom    = 128;
constexpr UBYTE kDotSize       = 3;
constexpr UBYTE kHaloSize      = 4;
constexpr UBYTE kPulseSound    = 17;
constexpr UBYTE kPulsePriority = 127;
constexpr int kWaveRadius      = 90;
constexpr UBYTE kAircraftFirst = 60, kAircraftLast = 65;
// Edition B has no air strike, so no aircraft arrows.
constexpr bool kAircraftArrows = !kEditionB;

enum : UBYTE {
    COLOUR_CROSS    = 0,
    COLOUR_GUARD    = 4,
    COLOUR_ITEM     = 4,
    COLOUR_POLICE   = 15,
    COLOUR_OWN      = 11,
    COLOUR_OTHER    = 14,
    COLOUR_MARK     = 12, // vehicles, people without owner, aircraft, circles
    COLOUR_EVACUATE = 14,
};

// Ground colours by the tile kind of a cell's lowest block; -1 draws nothing.
constexpr int kGroundColour[16] = {-1, 15, 15, 15, 15, 7, 10, 10, 10, 10, 0, 10, -1, 15, 7, 10};

struct Dot {
    SWORD x, y;
    UBYTE size, colour;
};
struct Aircraft {
    SWORD x, y;
    UBYTE facing, colour;
};

// What one pass over the cells gathers for drawing afterwards. agent_x stays -1 unless the walk
// meets the agent itself, and the cross and scan circle depend on that.
struct Drawing {
    const PersonRecord* agent;
    int z;
    ScannerGrid grid;
    Dot dots[kDotRoom];
    int dot_count = 0;
    Aircraft aircraft[kAircraftRoom];
    int aircraft_count = 0;
    int agent_x = -1, agent_y = -1;
};

int local() {
    return local_player & 7;
}

// Dots are stored rather than drawn, since the ground box of a later cell would paint over a disc
// that reaches across the cell edge.
void add_dot(Drawing& d, int x, int y, UBYTE colour) {
    if (d.dot_count < kDotRoom) d.dots[d.dot_count++] = {SWORD(x), SWORD(y), kDotSize, colour};
}

void blinking_speck(int x, int y, UBYTE colour) {
    if (blink_phase[1] == 1) DrawBox(x - 1, y - 1, 2, 2, colour);
}

// The player that owns a person: its persuader's, else its own when it is
// an agent. An owner outside the eight players counts as none.
int owner_of(const PersonRecord& p) {
    int player = -1;
    // People are numbered eight to a player, so person 19 belongs to player 2. The negative test
    // must come before the division, because -1 / 8 is 0 and would name player 0.
    if (p.leader != 0) {
        const int n = person_number(p.leader);
        player      = n < 0 ? -1 : n / 8;
    } else if (p.class_ & kClassAgent) {
        player = person_number(handle_of(&p)) / 8;
    }
    return player >= 0 && player < kCorporations ? player : -1;
}

// Guards and police without a leader get their class colour; everyone else is shown by owner. In a
// network game the people of other players appear only while scanner_wave is above 0, which is why
// the wave may be cleared only after the cells are drawn.
void person_blip(Drawing& d, const PersonRecord& p, int x, int y) {
    if ((p.class_ & (kClassGuard | kClassPolice)) && p.leader == 0) {
        add_dot(d, x, y, (p.class_ & kClassGuard) ? COLOUR_GUARD : COLOUR_POLICE);
        return;
    }
    const int owner    = owner_of(p);
    const bool in_play = !(p.flags & kThingHidden);
    if (network_game) {
        if (owner < 0) {
            blinking_speck(x, y, COLOUR_MARK);
        } else if (in_play && (owner == local() || scanner_wave > 0)) {
            add_dot(d, x, y, region_colours[players[owner].colour & (kCompanyColours - 1)]);
        }
        return;
    }
    if (owner < 0 || !in_play) {
        blinking_speck(x, y, COLOUR_MARK);
    } else if (owner == local()) {
        // A persuaded follower shifts colour with the blink phase: phase 1 turns 11 into 12, while
        // the player's own agents stay at 11.
        const bool persuaded = p.leader != 0 && (p.class_ & kClassNoReaction);
        add_dot(d, x, y, UBYTE(COLOUR_OWN + (persuaded ? blink_phase[2] : 0)));
    } else {
        add_dot(d, x, y, COLOUR_OTHER);
    }
}

void thing_blip(Drawing& d, const Thing& t, int cx, int cy) {
    // The low eight bits are the place within the cell, scaled to the zoom: at zoom 8, an offset
    // of 128 lands 4 pixels into the cell.
    const int x = cx + (((t.x & 255) * d.z) >> 8);
    const int y = cy + (((t.y & 255) * d.z) >> 8);
    // Tested before the dead and hidden flags, so neither flag keeps an aircraft off the scanner.
    if (kAircraftArrows && t.type == THING_EFFECT && t.state >= kAircraftFirst &&
        t.state <= kAircraftLast) {
        if (d.aircraft_count < kAircraftRoom)
            d.aircraft[d.aircraft_count++] = {SWORD(x), SWORD(y), t.facing, COLOUR_MARK};
        return;
    }
    if (t.flags2 & kThingDead) return;
    const int number = person_number(handle_of(&t));
    // Hidden things are left out, except the local player's own people. This lets the walk still
    // find an agent riding in a vehicle, so that the cross stays on it.
    if ((t.flags & kThingHidden) && !(number >= 0 && number / 8 == local())) return;
    const int s = d.z / 2 > 1 ? d.z / 2 : 1;
    switch (t.type) {
    case THING_VEHICLE: DrawBox(x - s / 2, y - s / 2, s, s, COLOUR_MARK); break;
    case THING_ITEM: blinking_speck(x, y, COLOUR_ITEM); break;
    case THING_PERSON:
        person_blip(d, reinterpret_cast<const PersonRecord&>(t), x, y);
        if (&t == reinterpret_cast<const Thing*>(d.agent)) {
            d.agent_x = x;
            d.agent_y = y;
        }
        break;
    default: break;
    }
}

void draw_cells(Drawing& d) {
    const ScannerGrid& g = d.grid;
    for (int row = g.first_row; row < g.first_row + g.cells && row < kMapRows; ++row) {
        // The grid may begin west or north of the map; those cells are skipped but keep their
        // place in the picture.
        if (row < 0) continue;
        for (int col = g.first_column; col < g.first_column + g.cells && col < kMapColumns; ++col) {
            if (col < 0) continue;
            const int cx = (col - g.first_column) * d.z - g.fx;
            const int cy = (row - g.first_row) * d.z - g.fy;
            // Without a column just the ground is left out; the things in the cell are still
            // walked.
            if (const UBYTE* column = map_column(ULONG(row * kMapColumns + col))) {
                const UBYTE kind = tile_kind(column[0]);
                if (kind < 16 && kGroundColour[kind] >= 0)
                    DrawBox(cx, cy, d.z, d.z, kGroundColour[kind]);
            }
            UWORD handle = cell_head(col, row);
            // The bound ends the walk even if the links should form a ring.
            for (int n = 0; handle != 0 && n < kThingsPerCell; ++n) {
                const Thing* t = thing_at(handle);
                if (t == nullptr) break;
                thing_blip(d, *t, cx, cy);
                handle = t->next;
            }
        }
    }
}

void draw_dots(const Drawing& d) {
    // All halos go down before any dot, so that the halo of one person cannot cover the dot of a
    // close neighbour. Outside the blink, the halo colour is the dot's plus 8, wrapped at 16: 11
    // gives 3.
    for (int i = 0; i < d.dot_count; ++i) {
        const Dot& dot   = d.dots[i];
        const UBYTE halo = blink_phase[1] == 1 ? 0 : UBYTE((dot.colour + 8) & 15);
        DrawDisc(dot.x, dot.y, kHaloSize, halo);
    }
    for (int i = 0; i < d.dot_count; ++i)
        DrawDisc(d.dots[i].x, d.dots[i].y, d.dots[i].size, d.dots[i].colour);
}

void draw_aircraft(const Drawing& d) {
    for (int i = 0; i < d.aircraft_count; ++i) {
        const Aircraft& a = d.aircraft[i];
        // A point at radius r in direction f, with 256 steps to the turn. The mask wraps angles
        // that leave the table: facing 10 less 96 is -86, which becomes 170.
        auto point        = [&](int r, int f) {
            f &= 255;
            return std::pair<int, int>{a.x + ((r * sintable[f]) >> 8),
                                       a.y + ((r * costable[f]) >> 8)};
        };
        // The tip lies ahead and the two rear corners 96 steps (135 degrees) to either side of it.
        const auto [tx, ty] = point(4, a.facing);
        const auto [lx, ly] = point(5, a.facing - 96);
        const auto [rx, ry] = point(5, a.facing + 96);
        DrawLine(tx, ty, lx, ly, a.colour);
        DrawLine(lx, ly, rx, ry, a.colour);
        DrawLine(tx, ty, rx, ry, a.colour);
    }
}

void draw_scan_circle(const Drawing& d) {
    if (d.agent_x >= 0 && network_game) {
        // The circle widens as scanner_wave falls. With a maximum of 100, t is 125: a wave of 100
        // gives radius 18 and a wave of 25 gives 72. The added quarter keeps the radius above zero
        // at full ammo.
        const int t = max_ammo[WEAPON_SCANNER] + max_ammo[WEAPON_SCANNER] / 4;
        if (scanner_wave > 0 && t > 0)
            DrawCircle(d.agent_x, d.agent_y, kWaveRadius * (t - scanner_wave) / t, COLOUR_MARK);
    }
    scanner_wave = -1;
}

void request_pulse_sound() {
    if (scanner_switch) RequestSound(kPulseSound, kPulsePriority);
}

// The first objective that is still open decides the pulse.
void draw_objective_pulse(const Drawing& d) {
    if (network_game || mission_flags != kMissionRunning) return;
    for (const Objective& o : mission_state.objectives) {
        if (o.done != 0 || o.kind == OBJECTIVE_NONE || o.kind > OBJECTIVE_EVACUATE) continue;
        const bool at_point = o.kind == OBJECTIVE_EVACUATE;
        SWORD tx = o.x, ty = o.y;
        switch (o.kind) {
        case OBJECTIVE_PERSUADE:
        case OBJECTIVE_ASSASSINATE:
        case OBJECTIVE_PROTECT:
        case OBJECTIVE_TAKE_WEAPON:
        case OBJECTIVE_DESTROY_CAR:
        case OBJECTIVE_USE_VEHICLE: {
            const Thing* t = thing_at(o.target);
            // A target that names no thing ends the search; later objectives are not tried in its
            // place.
            if (t == nullptr) return;
            tx = t->x;
            ty = t->y;
            break;
        }
        case OBJECTIVE_EVACUATE: break;
        default: return; // kinds without a place give no pulse
        }
        // World units per scanner pixel. At zoom 8 this is 32, so a target 640 units east of the
        // agent lies 20 pixels right of the centre, at 84.
        const int c          = 256 / d.z;
        const int px         = (tx - d.agent->x) / c + kCentre;
        const int py         = (ty - d.agent->y) / c + kCentre;
        const bool outside   = px < 0 || px >= kSide || py < 0 || py >= kSide;
        scanner_pulse        = UWORD(scanner_pulse + d.z);
        const UWORD distance = get_distance(SWORD(kCentre - px), SWORD(kCentre - py));
        // The circle grows around the target until it has passed the agent at the centre by more
        // than four zoom steps, so a distant target pulses more slowly. At zoom 8 and distance 20
        // the limit is 52: starting from 0, the seventh draw reaches 56 and starts over.
        if (scanner_pulse > 4 * d.z + distance) {
            scanner_pulse = at_point ? 3 : 0;
            if (!at_point || outside) request_pulse_sound();
        }
        // An evacuation point inside the picture gets a silent circle of fixed size; blink phase 1
        // turns its colour from 14 to 6. Outside the picture it pulses like any other target.
        if (!at_point || outside)
            DrawCircle(px, py, scanner_pulse, COLOUR_MARK);
        else
            DrawCircle(px, py, 3 * d.z, COLOUR_EVACUATE - 8 * blink_phase[3]);
        return;
    }
}

} // namespace

// Finds the cells under the picture and the pixels by which the first one is cut off. The zoom
// must be 1 to 256, as 0 or a larger value leads to a division by zero. At zoom 8, half is 2048
// units, or eight cells, which puts x at pixel 64. Two cells beyond the 16 that fill the side
// cover the cut-off edges.
ScannerGrid scanner_grid(SWORD x, SWORD y, UWORD zoom) {
    const int z    = zoom;
    const int c    = 256 / z;
    const int half = 16384 / z;
    const SWORD ox = SWORD(x - half), oy = SWORD(y - half);
    // Rounded down, so that west and north of the map edge the picture, the
    // pulse and a click on the scanner agree on the cells.
    return {ox >> 8, oy >> 8, (ox & 255) / c, (oy & 255) / c, kSide / z + 2};
}

void draw_scanner(const PersonRecord* agent, UWORD zoom) {
    if (agent == nullptr || zoom == 0) return;
    static Drawing d;
    // The record is static, so the dots, aircraft and agent position of the previous draw must be
    // cleared first.
    d       = Drawing{};
    d.agent = agent;
    d.z     = zoom;
    d.grid  = scanner_grid(agent->x, agent->y, zoom);
    // This must run first: it paints the ground that the rest is drawn over and fills the lists
    // and the agent position used below.
    draw_cells(d);
    if (d.agent_x >= 0) {
        DrawVLine(0, kSide, d.agent_x, COLOUR_CROSS);
        DrawHLine(0, kSide, d.agent_y, COLOUR_CROSS);
    }
    draw_dots(d);
    draw_aircraft(d);
    draw_scan_circle(d);
    draw_objective_pulse(d);
}
