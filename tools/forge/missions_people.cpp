// The people of a forged mission: the players' persons (the local squad's
// start, the rival corporations' squads, or in a network mission eight start
// places), and the city's civilians, police, guards and criminals with their
// order lists and weapons.
#include "tools/forge/anims.h"
#include "tools/forge/missions.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr std::initializer_list<CellUse> kOpenGround = {CellUse::Pavement, CellUse::Grass,
                                                        CellUse::Floor};

// In mission 92 the second player starts on the pavement a few cells from
// the first, within a shotgun's reach, so that a network game there comes to
// blows without a long walk.
constexpr int kCloseStartMission = 92;
constexpr int kCloseStartNearest = 2, kCloseStartFarthest = 3;

// A squad of eight in the cell stands where the view that the mission screen
// opens with, centred on its first agent, shows them all with room round.
bool squad_in_view(int cx, int cy) {
    return centred_view_shows(SWORD(cx * 256 + kSquadOffsetX), SWORD(cy * 256 + kSquadOffsetY),
                              3 * kSquadStepX, kSquadStepY);
}

std::pair<int, int> cell_near(MissionBuilder& b, int cx, int cy) {
    for (int d = kCloseStartNearest; d <= kCloseStartFarthest; ++d)
        for (int dy = -d; dy <= d; ++dy)
            for (int dx = -d; dx <= d; ++dx) {
                const int x = cx + dx, y = cy + dy;
                if (std::max(std::abs(dx), std::abs(dy)) != d || x < 1 || y < 1 ||
                    x >= kCityColumns - 1 || y >= kCityRows - 1)
                    continue;
                if (b.cell_taken(x, y) || b.city().at(x, y).use != CellUse::Pavement ||
                    !squad_in_view(x, y))
                    continue;
                b.mark_taken(x, y);
                return {x, y};
            }
    return b.take_cell_where({CellUse::Pavement}, squad_in_view);
}

std::pair<int, int> start_cell(MissionBuilder& b, int player) {
    if (b.mission() == 1 && player == 0) {
        b.mark_taken(kMissionOneSquadCell.first, kMissionOneSquadCell.second);
        return kMissionOneSquadCell;
    }
    if (b.mission() == kCloseStartMission && player == 1) {
        const PersonRecord& first = mission_state.people[0];
        return cell_near(b, first.x >> 8, first.y >> 8);
    }
    // Every player of a network game is the local one on some machine.
    if (player == 0 || network_mission(b.mission()))
        return b.take_cell_where({CellUse::Pavement}, squad_in_view);
    // Mission 1's script moves its rivals far out before it starts.
    if (b.mission() == 1) return b.take_cell({CellUse::Pavement});
    // Rivals start out of their reach of the squad; rivals to eliminate
    // where the squad walks to them and the scanner shows them.
    const bool targets = rivals_are_targets(b.mission());
    return b.take_cell_where({CellUse::Pavement}, [&b, targets](int x, int y) {
        return b.beyond_squad_reach(x, y, rival_reach()) &&
               (!targets || (b.reachable(x, y) && squad_in_view(x, y)));
    });
}

// A player's eight persons inside one cell: two rows of four.
void player_persons(MissionBuilder& b, int player) {
    const auto [cx, cy] = start_cell(b, player);
    if (player == 0) b.set_squad_cell(cx, cy);
    for (int i = 0; i < 8; ++i) {
        const SWORD x = SWORD(cx * 256 + kSquadOffsetX + kSquadStepX * (i % 4));
        const SWORD y = SWORD(cy * 256 + kSquadOffsetY + kSquadStepY * (i / 4));
        b.person(8 * player + i, kClassAgent, kBodyAgent, x, y, PERSON_IDLE);
    }
}

SWORD jitter(MissionBuilder& b) {
    return SWORD(64 + b.dice().roll(128));
}

PersonRecord* person_in_cell(MissionBuilder& b, UBYTE class_bits, UWORD body, UBYTE state,
                             std::initializer_list<CellUse> uses, int reach = 0) {
    const auto [cx, cy] = b.take_cell_where(
        uses, [&b, reach](int x, int y) { return b.beyond_squad_reach(x, y, reach); });
    return b.person(b.take_person_number(), class_bits, body, SWORD(cx * 256 + jitter(b)),
                    SWORD(cy * 256 + jitter(b)), state);
}

void make_wanderer(PersonRecord* p) {
    p->state = PERSON_WANDER;
    p->flags16 |= kPersonWanderer;
}

// Walks between its own cell and another, waiting at each end.
void give_patrol(MissionBuilder& b, PersonRecord* p) {
    const auto [ax, ay] = b.take_cell(kOpenGround);
    const int hx = p->x >> 8, hy = p->y >> 8;
    const UWORD first = b.orders({walk_order(ax, ay), wait_order(UWORD(30 + b.dice().roll(40))),
                                  walk_order(hx, hy), wait_order(UWORD(30 + b.dice().roll(40)))});
    p->state          = PERSON_FOLLOW_ORDERS;
    p->first_order    = first;
    p->current_order  = first;
}

void civilians(MissionBuilder& b, int count) {
    for (int i = 0; i < count; ++i) {
        PersonRecord* p = person_in_cell(b, kClassCivilian, kBodyCivilian, PERSON_IDLE,
                                         {CellUse::Pavement, CellUse::Grass, CellUse::Floor});
        switch (i % 3) {
        case 0: make_wanderer(p); break;
        case 1: give_patrol(b, p); break;
        default: break;
        }
    }
}

// Police and guards start out of their guns' reach of the squad.
void police(MissionBuilder& b, int count) {
    for (int i = 0; i < count; ++i) {
        const UBYTE gun = i % 2 ? WEAPON_UZI : WEAPON_SHOTGUN;
        PersonRecord* p = person_in_cell(b, kClassPolice, kBodyPolice, PERSON_IDLE,
                                         {CellUse::Pavement}, weapon_range[gun]);
        give_patrol(b, p);
        b.carried_item(p, gun);
    }
}

void guards(MissionBuilder& b, int count) {
    for (int i = 0; i < count; ++i) {
        const UBYTE gun = i % 3 ? WEAPON_SHOTGUN : WEAPON_UZI;
        PersonRecord* p = person_in_cell(b, kClassGuard, kBodyGuard, PERSON_OBSERVING,
                                         {CellUse::Floor, CellUse::Pavement}, weapon_range[gun]);
        p->order        = PERSON_OBSERVING;
        p->timer        = -1; // observes without end
        b.carried_item(p, gun);
    }
}

void criminals(MissionBuilder& b, int count) {
    for (int i = 0; i < count; ++i) {
        PersonRecord* p = person_in_cell(b, kClassCriminal, kBodyCriminal, PERSON_IDLE,
                                         {CellUse::Pavement, CellUse::Grass});
        make_wanderer(p);
        if (i % 2 == 0) b.carried_item(p, WEAPON_UZI);
    }
}

} // namespace

void place_players(MissionBuilder& b) {
    if (network_mission(b.mission())) {
        for (int p = 0; p < 8; ++p)
            player_persons(b, p);
        return;
    }
    player_persons(b, 0);
    for (int p = 1; p <= rival_count(b.mission()); ++p)
        player_persons(b, p);
}

void place_people(MissionBuilder& b) {
    const int n = b.mission();
    civilians(b, 30 + n % 10);
    police(b, 4 + n % 4);
    guards(b, 3 + n % 5);
    criminals(b, 2 + n % 4);
}
