// Checks on a loaded forged mission (its image in the block, its map loaded)
// that a player can play it: the view the mission screen opens with shows the
// squad, and each objective's target (the rivals' agents, for an objective to
// eliminate them) can be brought into view and walked to from the squad's
// start.
#pragma once

#include "frontend/handover.h"
#include "mission/map.h"
#include "mission/mission_files.h"
#include "mission/objective.h"
#include "mission/person_step.h"
#include "mission/view.h"

#include <gtest/gtest.h>

#include <deque>
#include <utility>
#include <vector>

namespace forged_sight {

// The view area beside the panel, and what of a figure must lie in it: some
// 12 pixels either side of its feet and 32 above them.
constexpr int kViewLeft = 128, kViewRight = 640, kViewBottom = 400;
constexpr int kFigureHalfWidth = 12, kFigureHeight = 32;

inline bool figure_in_view(const Thing& t) {
    const ScreenPoint p = thing_screen_position(t.x, t.y, t.z);
    return p.x - kFigureHalfWidth >= kViewLeft && p.x + kFigureHalfWidth < kViewRight &&
           p.y - kFigureHeight >= 0 && p.y < kViewBottom;
}

// Player p's squad of four as the first command deploys a human squad, then
// the mission screen's own centring on it.
inline void open_view_on_squad(int player) {
    players[player].first_person = UBYTE(8 * player);
    for (int i = 0; i < 4; ++i) {
        players[player].agents[i].team_position = UBYTE(i + 1);
        players[player].agents[i].health        = 16;
    }
    deploy_team(player, 2);
    centre_view_on_squad(player);
}

inline void expect_squad_in_opening_view(int player) {
    SCOPED_TRACE(testing::Message() << "player " << player);
    open_view_on_squad(player);
    for (int i = 0; i < 4; ++i) {
        const PersonRecord& agent = mission_state.people[8 * player + i];
        EXPECT_TRUE(figure_in_view(reinterpret_cast<const Thing&>(agent)))
            << "agent " << i << " at (" << agent.x << ", " << agent.y << "), view (" << view_x
            << ", " << view_y << ")";
    }
}

// The cells an agent walks to from (x, y, z) by the walk's own step rule,
// half a cell at a time, keeping out of water.
class Walk {
  public:
    Walk(SWORD x, SWORD y, SWORD z) : reached_(size_t(kColumns * kRows), false) {
        PersonRecord agent{};
        agent.type   = THING_PERSON;
        agent.class_ = kClassAgent;
        std::vector<bool> seen(size_t(4 * kColumns * kRows), false);
        std::deque<Point> open    = {{SWORD((x & ~127) + 64), SWORD((y & ~127) + 64), z}};
        seen[index(open.front())] = true;
        while (!open.empty()) {
            const Point p = open.front();
            open.pop_front();
            reached_[size_t((p.y >> 8) * kColumns + (p.x >> 8))] = true;
            for (auto [dx, dy] : {std::pair{128, 0}, {-128, 0}, {0, 128}, {0, -128}}) {
                Point n{SWORD(p.x + dx), SWORD(p.y + dy), p.z};
                if (n.x < 0 || n.y < 0 || n.x >= 256 * kColumns || n.y >= 256 * kRows) continue;
                if (seen[index(n)] || !step_allowed(n.x, n.y, n.z, &agent)) continue;
                n.z = SWORD(n.z + height_delta);
                if (tile_kind(block_under(n.x, n.y, n.z)) == kWater) continue;
                seen[index(n)] = true;
                open.push_back(n);
            }
        }
    }
    bool reaches(const Thing& t) const {
        return reached_[size_t((t.y >> 8) * kColumns + (t.x >> 8))];
    }
    bool reaches(SWORD x, SWORD y) const {
        return reached_[size_t((y >> 8) * kColumns + (x >> 8))];
    }

  private:
    static constexpr int kColumns = 128, kRows = 96;
    static constexpr UBYTE kWater = 10;
    struct Point {
        SWORD x, y, z;
    };
    static size_t index(Point p) { return size_t((p.y >> 7) * 2 * kColumns + (p.x >> 7)); }
    std::vector<bool> reached_;
};

// Centred on the thing as a right click on the scanner centres the view.
inline bool scanner_view_shows(const Thing& t) {
    set_view(SWORD((t.x - 2560 - t.z) >> 7), SWORD((t.y - 512 - t.z) >> 7));
    return figure_in_view(t);
}

// Whether some view that the mission's bounds allow (a scroll reaches every
// origin within them whose two coordinates sum to an even number) shows a
// figure standing at (x, y) on the ground whole, its number marker 48 pixels
// over its feet included. The projection is linear in the origin's sum and
// difference, so only the origins near those that put the point in the
// area's middle are tried; the view is put back.
inline bool some_view_shows_standing(SWORD x, SWORD y) {
    constexpr int kMarkerTop = 48, kGround = 128;
    const UWORD* b      = mission_state.view_bounds;
    const SWORD saved_x = view_x, saved_y = view_y;
    // Screen x falls by 16 for each step of vx - vy, screen y by 8 for each
    // step of vx + vy.
    const int across = (x - y) / 8 + 128 - (kViewLeft + kViewRight) / 2;
    const int down   = (x + y) / 16 - (kViewBottom + kMarkerTop) / 2;
    bool shown       = false;
    for (int u = across / 16 - 18; u <= across / 16 + 18 && !shown; ++u)
        for (int s = down / 8 - 26; s <= down / 8 + 26 && !shown; ++s) {
            if ((s & 1) || ((s + u) & 1)) continue;
            const int vx = (s + u) / 2, vy = (s - u) / 2;
            if (vx < b[0] || vx > b[2] || vy < b[1] || vy > b[3]) continue;
            view_x              = SWORD(vx);
            view_y              = SWORD(vy);
            const ScreenPoint p = thing_screen_position(x, y, kGround);
            shown = p.x - kFigureHalfWidth >= kViewLeft && p.x + kFigureHalfWidth < kViewRight &&
                    p.y - kMarkerTop >= 0 && p.y < kViewBottom;
        }
    view_x = saved_x;
    view_y = saved_y;
    return shown;
}

// Every cell of the loaded map where the game lets a person stand on the
// ground (nothing solid at the level above it) can be brought into view with
// a person standing in it, at its middle or the middle of any of its half
// cells, where walks end: a player who walks an agent there, or picks it with
// the scanner, never loses it and its marker off the view.
inline void expect_every_standing_place_can_be_shown() {
    constexpr int kColumns = 128, kRows = 96, kGround = 128;
    int hidden = 0;
    for (int cy = 0; cy < kRows; ++cy)
        for (int cx = 0; cx < kColumns; ++cx) {
            const SWORD x = SWORD(cx * 256 + 128), y = SWORD(cy * 256 + 128);
            if (find_surface_height(x, y, kGround) != kGround || map_box_solid(x, y, kGround))
                continue;
            bool shown = true;
            for (auto [dx, dy] : {std::pair{0, 0}, {-64, -64}, {64, -64}, {-64, 64}, {64, 64}})
                shown = shown && some_view_shows_standing(SWORD(x + dx), SWORD(y + dy));
            if (!shown && hidden++ < 8) ADD_FAILURE() << "cell " << cx << "," << cy;
        }
    EXPECT_EQ(hidden, 0) << "cells where a person stands out of every view";
}

// Every objective's target, from the local squad's start (person 0).
inline void expect_targets_in_sight_and_reach() {
    const PersonRecord& start = mission_state.people[0];
    const Walk walk(start.x, start.y, start.z);
    for (int i = 0; i < kObjectiveSlots; ++i) {
        const Objective& o = mission_state.objectives[i];
        SCOPED_TRACE(testing::Message() << "objective " << i << " kind " << o.kind);
        if (o.kind == OBJECTIVE_EVACUATE) {
            EXPECT_TRUE(walk.reaches(o.x, o.y));
            Thing point{};
            point.x = o.x;
            point.y = o.y;
            point.z = o.z;
            EXPECT_TRUE(scanner_view_shows(point));
        } else if (o.kind == OBJECTIVE_ELIMINATE_AGENTS) {
            // Every person of every rival player, any of whom its squad may be.
            for (int p = 1; p < mission_state.ai_settings.player_count; ++p)
                for (int i = 0; i < 8; ++i) {
                    const Thing& t =
                        reinterpret_cast<const Thing&>(mission_state.people[8 * p + i]);
                    EXPECT_TRUE(walk.reaches(t)) << "rival at (" << t.x << ", " << t.y << ")";
                    EXPECT_TRUE(scanner_view_shows(t)) << "rival at (" << t.x << ", " << t.y << ")";
                }
        } else if (const Thing* t = o.target ? thing_at(o.target) : nullptr) {
            EXPECT_TRUE(walk.reaches(*t)) << "target at (" << t->x << ", " << t->y << ")";
            EXPECT_TRUE(scanner_view_shows(*t)) << "target at (" << t->x << ", " << t->y << ")";
        }
    }
}

} // namespace forged_sight
