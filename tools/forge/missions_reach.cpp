// Where a forged mission's squads and objective targets may stand: where the
// view, within the mission's bounds, shows them whole, and within a walk of
// the local squad's start; and where what is armed may start: out of its
// reach of the local squad.
#include "tools/forge/missions.h"

#include "mission/item.h"

#include <algorithm>
#include <cstdint>
#include <deque>

namespace {

// The view area beside the panel, in screen pixels, and the room kept
// between a figure's feet and its edges: a figure stands some 40 pixels tall
// above its feet, and a player sees what is round it too.
constexpr int kViewLeft = 128, kViewRight = 640, kViewBottom = 400;
constexpr int kRoomSide = 48, kRoomAbove = 80, kRoomBelow = 40;

// A rival's wait ends, and its hunt starts, once the whole local squad is
// this near (world units).
constexpr int kWaitEndsNear = 3840;

bool with_room(ScreenPoint p) {
    return p.x >= kViewLeft + kRoomSide && p.x < kViewRight - kRoomSide && p.y >= kRoomAbove &&
           p.y < kViewBottom - kRoomBelow;
}

} // namespace

bool centred_view_shows(SWORD x, SWORD y, int width, int depth) {
    // The mission screen's centring, held within the bounds and made even as
    // set_view holds it (without painting the ring of a view that may be
    // loaded), and the game's own projection; the view is put back.
    const UWORD* bounds = mission_state.view_bounds;
    const int cx        = std::clamp((x - 2560 - kGroundZ) >> 7, int(bounds[0]), int(bounds[2]));
    const int cy        = std::clamp((y - 512 - kGroundZ) >> 7, int(bounds[1]), int(bounds[3]));
    const SWORD saved_x = view_x, saved_y = view_y;
    view_x     = SWORD(cx & 0xFE);
    view_y     = SWORD(cy & 0xFE);
    bool shown = true;
    for (auto [dx, dy] : {std::pair{0, 0}, {width, 0}, {0, depth}, {width, depth}})
        shown = shown && with_room(thing_screen_position(SWORD(x + dx), SWORD(y + dy), kGroundZ));
    view_x = saved_x;
    view_y = saved_y;
    return shown;
}

int rival_reach() {
    int reach = kWaitEndsNear;
    for (int kind = 0; kind < kWeaponKinds; ++kind)
        if (weapon_firearm_class[kind] != 0) reach = std::max(reach, int(weapon_range[kind]));
    return reach;
}

bool MissionBuilder::beyond_squad_reach(int x, int y, int reach) const {
    if (squad_x_ < 0 || reach <= 0) return true;
    const int64_t dx = 256 * (x - squad_x_), dy = 256 * (y - squad_y_), need = reach + 256;
    return dx * dx + dy * dy >= need * need;
}

void MissionBuilder::set_squad_cell(int x, int y) {
    squad_x_ = x;
    squad_y_ = y;
    reach_.assign(size_t(kCityColumns * kCityRows), false);
    std::deque<std::pair<int, int>> open = {{x, y}};
    reach_[size_t(y * kCityColumns + x)] = true;
    while (!open.empty()) {
        const auto [cx, cy] = open.front();
        open.pop_front();
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int nx = cx + dx, ny = cy + dy;
            if (nx < 0 || ny < 0 || nx >= kCityColumns || ny >= kCityRows) continue;
            const size_t at = size_t(ny * kCityColumns + nx);
            if (reach_[at] || !walkable(city_.at(nx, ny).use)) continue;
            reach_[at] = true;
            open.emplace_back(nx, ny);
        }
    }
}

bool MissionBuilder::reachable(int x, int y) const {
    return !reach_.empty() && reach_[size_t(y * kCityColumns + x)];
}
