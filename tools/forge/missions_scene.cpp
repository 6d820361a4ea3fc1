// The streets and scenery of a forged mission: traffic driven by civilians
// along the lanes, parked vehicles of every type in the roads' middle cells,
// doors in the compounds' doorways, signals at crossings, gates by the roads,
// props, and weapons lying about; and the objectives with the things they
// name.
#include "tools/forge/anims.h"
#include "tools/forge/missions.h"

namespace {

// Parked: every type (type 3 in its three poses); none stands on a lane,
// where it would stop all behind it for good.
void parked_vehicles(MissionBuilder& b, int count) {
    for (int i = 0; i < count; ++i) {
        const auto [cx, cy] = b.take_cell({CellUse::Median});
        b.vehicle(1 + i % 8, cx, cy, UWORD(i / 8 % 3));
    }
}

// A driver's round: three far lane cells across the city, again and again.
void give_route(MissionBuilder& b, PersonRecord* d, int cx, int cy) {
    OrderEntry stops[3];
    for (OrderEntry& e : stops) {
        const auto [tx, ty] = b.far_lane_cell(cx, cy);
        e                   = walk_order(tx, ty);
    }
    d->first_order = d->current_order = b.orders({stops[0], stops[1], stops[2]});
}

// Cars on the lanes, each with a civilian at the wheel driving to far lane
// cells and back; some carry a passenger, a police car two officers.
void traffic(MissionBuilder& b, int count) {
    static constexpr int kDrivenTypes[] = {1, 4, 5, 7, 8};
    for (int i = 0; i < count; ++i) {
        const auto [cx, cy] = b.take_cell({CellUse::Road});
        VehicleRecord* v    = b.vehicle(kDrivenTypes[i % 5], cx, cy);
        const bool police   = i % 4 == 3;
        PersonRecord* d     = b.driver(v, police ? kClassPolice : kClassCivilian);
        if (police || i % 3 == 0) b.passenger(v, police ? kClassPolice : kClassCivilian);
        give_route(b, d, cx, cy);
    }
}

void doors_and_signals(MissionBuilder& b) {
    const City& city = b.city();
    for (int y = 0; y < kCityRows; ++y)
        for (int x = 0; x < kCityColumns; ++x)
            if (city.at(x, y).use == CellUse::Door) {
                b.object(OBJECT_DOOR_CLOSED, MissionBuilder::centre(x), MissionBuilder::centre(y),
                         kDoorAnimations, city.at(x, y).facing, 40);
                b.mark_taken(x, y);
            }
    for (const auto& [x, y] : city.signals) {
        b.object(OBJECT_SIGNAL_START, MissionBuilder::centre(x), MissionBuilder::centre(y), 0, 0,
                 0);
        b.mark_taken(x, y);
    }
}

// Props of every behaving state: burning, breaking, burning by pose,
// mending, animated, and coming and going.
void props(MissionBuilder& b, int count) {
    struct Prop {
        UBYTE state;
        SWORD health;
        UWORD pose; // the pose of 22, the base animation of 10 and 31
    };
    static constexpr Prop kProps[] = {{OBJECT_PROP, 100, 0},
                                      {OBJECT_BREAKABLE, 0, 0},
                                      {OBJECT_STILL, 0, 0},
                                      {22, 100, 0},
                                      {26, 50, 0},
                                      {19, 0, 0},
                                      {22, 100, 1},
                                      {22, 100, 2},
                                      {22, 100, 3},
                                      {9, 0, 0},
                                      {10, 0, 618},
                                      {31, 0, 1044},
                                      {32, 0, 0},
                                      {32, 0, 0}};
    constexpr int kKinds           = int(sizeof kProps / sizeof kProps[0]);
    for (int i = 0; i < count; ++i) {
        const auto [cx, cy] = b.take_cell({CellUse::Pavement, CellUse::Grass});
        const Prop& p       = kProps[i % kKinds];
        b.object(p.state, MissionBuilder::centre(cx), MissionBuilder::centre(cy), p.pose,
                 UBYTE(b.dice().roll(2) * 64), p.health);
    }
}

// Gates on the pavement beside a lane, across the way along the road: the
// traffic that passes opens them.
void gates(MissionBuilder& b, int count) {
    const City& city = b.city();
    for (int i = 0; i < count; ++i) {
        for (int tries = 0; tries < 1000; ++tries) {
            const auto [cx, cy]  = b.take_cell({CellUse::Pavement});
            const CityCell* lane = nullptr;
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                if (city.at(cx + dx, cy + dy).use == CellUse::Road)
                    lane = &city.at(cx + dx, cy + dy);
            if (lane == nullptr) continue;
            b.object(OBJECT_GATE_CLOSED, MissionBuilder::centre(cx), MissionBuilder::centre(cy), 0,
                     lane->facing, 40);
            break;
        }
    }
}

void lying_weapons(MissionBuilder& b, int count) {
    static constexpr UBYTE kKinds[] = {WEAPON_SHOTGUN, WEAPON_UZI,   WEAPON_LONG_RANGE,
                                       WEAPON_MEDIKIT, WEAPON_LASER, WEAPON_FLAMER};
    for (int i = 0; i < count; ++i) {
        const auto [cx, cy] = b.take_cell({CellUse::Pavement, CellUse::Grass, CellUse::Floor});
        b.lying_item(kKinds[(i + b.mission()) % 6], MissionBuilder::centre(cx),
                     MissionBuilder::centre(cy));
    }
}

// Missions 8 and 26 have barriers on cells that the game clears at load.
void barriers(MissionBuilder& b) {
    static constexpr std::pair<int, int> kMission8[]  = {{89, 65}, {82, 57}};
    static constexpr std::pair<int, int> kMission26[] = {{5, 71}};
    auto place                                        = [&](int x, int y) {
        b.object(OBJECT_STILL, MissionBuilder::centre(x), MissionBuilder::centre(y), 0, 0, 0);
        b.mark_taken(x, y);
    };
    if (b.mission() == 8)
        for (auto [x, y] : kMission8)
            place(x, y);
    if (b.mission() == 26)
        for (auto [x, y] : kMission26)
            place(x, y);
}

// An objective's target stands where the squad can walk to it and where the
// view, centred on it from the scanner, shows it with room round. Where the
// rivals go after the objectives too, it stands out of their reach of the
// squad, so that they never fire on it with the squad in the line.
std::pair<int, int> target_cell(MissionBuilder& b, std::initializer_list<CellUse> uses) {
    const int reach = rivals_pursue_objectives(b.mission()) ? rival_reach() : 0;
    return b.take_cell_where(uses, [&b, reach](int x, int y) {
        return b.reachable(x, y) && b.beyond_squad_reach(x, y, reach) &&
               centred_view_shows(MissionBuilder::centre(x), MissionBuilder::centre(y));
    });
}

Objective objective(UWORD kind, const void* target) {
    Objective o{};
    o.kind   = kind;
    o.target = handle_of(target);
    return o;
}

Objective evacuation(MissionBuilder& b) {
    const auto [cx, cy] = target_cell(b, {CellUse::Pavement});
    Objective o{};
    o.kind = OBJECTIVE_EVACUATE;
    o.x    = MissionBuilder::centre(cx);
    o.y    = MissionBuilder::centre(cy);
    o.z    = kGroundZ;
    return o;
}

PersonRecord* target_person(MissionBuilder& b, UBYTE class_bits, UWORD body) {
    const auto [cx, cy] = target_cell(b, {CellUse::Floor, CellUse::Pavement});
    PersonRecord* p = b.person(b.take_person_number(), class_bits, body, MissionBuilder::centre(cx),
                               MissionBuilder::centre(cy), PERSON_IDLE);
    return p;
}

VehicleRecord* target_vehicle(MissionBuilder& b, int type) {
    const auto [cx, cy] = target_cell(b, {CellUse::Median});
    return b.vehicle(type, cx, cy);
}

// Mission 1's opening view (map 1, the squad at (40, 76) on the sidewalk):
// a parked car in the road's middle at (42, 78), and a car coming in on
// each lane of the signalled crossing centred at (36, 78), west of the
// squad. The squad's own column southward and the sidewalk beyond the road
// (rows 80..) hold none of them. The compound's door at (39, 71), which
// the city lays, is the view's door.
void opening_view(MissionBuilder& b) {
    if (b.mission() != 1) return;
    b.mark_taken(42, 78);
    b.vehicle(1, 42, 78);
    struct Incoming {
        int cx, cy;
    };
    static constexpr Incoming kIncoming[] = {{37, 81}, {40, 77}, {35, 74}, {33, 79}};
    for (const Incoming& in : kIncoming) {
        b.mark_taken(in.cx, in.cy);
        VehicleRecord* v = b.vehicle(1, in.cx, in.cy);
        give_route(b, b.driver(v, kClassCivilian), in.cx, in.cy);
    }
}

// The type-2 line: an engine at the rails' west end with a carriage coupled
// behind it (+x), its driver shuttling so that the carriage halts in front
// of each stop in turn and waits there; a rider on each stop. Network games
// have no line running.
void train(MissionBuilder& b) {
    const City::Line& line = b.city().line;
    if (network_mission(b.mission())) return;
    VehicleRecord* engine   = b.vehicle(2, line.west, line.row);
    VehicleRecord* carriage = b.vehicle(2, line.west + 1, line.row);
    carriage->parent        = handle_of(engine);
    carriage->offset_x      = 256;
    PersonRecord* d         = b.driver(engine, kClassCivilian);
    const OrderEntry at_stop{0, 0, 0, 0, 0, kOrderAtStop};
    d->first_order = d->current_order = b.orders(
        {at_stop, walk_order(line.east - 1, line.row), at_stop, walk_order(line.west, line.row)});
    // Wanderers on a stop turn to the rails and wait for a ride.
    for (const auto& [cell, facing] :
         {std::pair{line.stop_north(), UBYTE(128)}, std::pair{line.stop_west(), UBYTE(192)}}) {
        PersonRecord* p = b.person(b.take_person_number(), kClassCivilian, kBodyCivilian,
                                   MissionBuilder::centre(cell.first),
                                   MissionBuilder::centre(cell.second), PERSON_WANDER);
        p->facing       = facing;
        p->flags16 |= kPersonWanderer;
    }
}

} // namespace

void place_traffic_and_scenery(MissionBuilder& b) {
    // The line's stops stay clear for those who wait there.
    for (const auto& [x, y] : {b.city().line.stop_north(), b.city().line.stop_west()})
        b.mark_taken(x, y);
    doors_and_signals(b);
    barriers(b);
    opening_view(b);
    traffic(b, 10 + b.mission() % 5);
    parked_vehicles(b, 10 + b.mission() % 5);
    props(b, 16);
    gates(b, 3);
    lying_weapons(b, 4);
    train(b);
}

bool rivals_are_targets(int mission) {
    return !network_mission(mission) && mission != kCloseTargetMission && mission % 7 == 4;
}

void set_objectives(MissionBuilder& b) {
    Objective* o = mission_state.objectives;
    const int n  = b.mission();
    if (network_mission(n)) return;       // network games are won by kills, not by objectives
    if (n == kCloseTargetMission) return; // set with its opening scene
    if (rivals_are_targets(n)) {
        o[0] = objective(OBJECTIVE_ELIMINATE_AGENTS, nullptr);
        return;
    }
    switch (n % 7) {
    case 0:
        o[0] = objective(OBJECTIVE_ASSASSINATE, target_person(b, kClassCriminal, kBodyCriminal));
        break;
    case 1:
        o[0] = objective(OBJECTIVE_PERSUADE, target_person(b, kClassCivilian, kBodyCivilian));
        o[1] = evacuation(b);
        break;
    case 2: {
        const auto [cx, cy] = target_cell(b, {CellUse::Floor, CellUse::Grass});
        o[0]                = objective(
                           OBJECTIVE_TAKE_WEAPON,
                           b.lying_item(WEAPON_GAUSS_GUN, MissionBuilder::centre(cx), MissionBuilder::centre(cy)));
        o[1] = evacuation(b);
        break;
    }
    case 3: o[0] = objective(OBJECTIVE_DESTROY_CAR, target_vehicle(b, 1)); break;
    case 5:
        o[0] = objective(OBJECTIVE_USE_VEHICLE, target_vehicle(b, 4));
        o[1] = objective(OBJECTIVE_ASSASSINATE, target_person(b, kClassGuard, kBodyGuard));
        break;
    default: o[0] = objective(OBJECTIVE_KILL_POLICE, nullptr); break;
    }
}
