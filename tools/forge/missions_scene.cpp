// The streets and scenery of a forged mission: parked vehicles on the lanes,
// doors in the compounds' doorways, signals at crossings, props, and weapons
// lying about; and the objectives with the things they name.
#include "tools/forge/anims.h"
#include "tools/forge/missions.h"

namespace {

constexpr int kVehicleTypes[] = {1, 4, 5, 7, 8};

void parked_vehicles(MissionBuilder& b, int count) {
    for (int i = 0; i < count; ++i) {
        const auto [cx, cy] = b.take_cell({CellUse::Road});
        b.vehicle(kVehicleTypes[i % 5], cx, cy);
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

void props(MissionBuilder& b, int count) {
    struct Prop {
        UBYTE state;
        SWORD health;
    };
    static constexpr Prop kProps[] = {
        {OBJECT_PROP, 100}, {OBJECT_BREAKABLE, 0}, {OBJECT_STILL, 0}, {22, 100}, {26, 50}, {19, 0}};
    for (int i = 0; i < count; ++i) {
        const auto [cx, cy] = b.take_cell({CellUse::Pavement, CellUse::Grass});
        const Prop& p       = kProps[i % 6];
        b.object(p.state, MissionBuilder::centre(cx), MissionBuilder::centre(cy), 0,
                 UBYTE(b.dice().roll(2) * 64), p.health);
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

Objective objective(UWORD kind, const void* target) {
    Objective o{};
    o.kind   = kind;
    o.target = handle_of(target);
    return o;
}

Objective evacuation(MissionBuilder& b) {
    const auto [cx, cy] = b.take_cell({CellUse::Pavement});
    Objective o{};
    o.kind = OBJECTIVE_EVACUATE;
    o.x    = MissionBuilder::centre(cx);
    o.y    = MissionBuilder::centre(cy);
    o.z    = kGroundZ;
    return o;
}

PersonRecord* target_person(MissionBuilder& b, UBYTE class_bits, UWORD body) {
    const auto [cx, cy] = b.take_cell({CellUse::Floor, CellUse::Pavement});
    PersonRecord* p = b.person(b.take_person_number(), class_bits, body, MissionBuilder::centre(cx),
                               MissionBuilder::centre(cy), PERSON_IDLE);
    return p;
}

VehicleRecord* target_vehicle(MissionBuilder& b, int type) {
    const auto [cx, cy] = b.take_cell({CellUse::Road});
    return b.vehicle(type, cx, cy);
}

} // namespace

void place_traffic_and_scenery(MissionBuilder& b) {
    doors_and_signals(b);
    barriers(b);
    parked_vehicles(b, 8 + b.mission() % 5);
    props(b, 12);
    lying_weapons(b, 4);
}

void set_objectives(MissionBuilder& b) {
    Objective* o = mission_state.objectives;
    const int n  = b.mission();
    if (network_mission(n)) return; // network games are won by kills, not by objectives
    switch (n % 7) {
    case 0:
        o[0] = objective(OBJECTIVE_ASSASSINATE, target_person(b, kClassCriminal, kBodyCriminal));
        break;
    case 1:
        o[0] = objective(OBJECTIVE_PERSUADE, target_person(b, kClassCivilian, kBodyCivilian));
        o[1] = evacuation(b);
        break;
    case 2: {
        const auto [cx, cy] = b.take_cell({CellUse::Floor, CellUse::Grass});
        o[0]                = objective(
                           OBJECTIVE_TAKE_WEAPON,
                           b.lying_item(WEAPON_GAUSS_GUN, MissionBuilder::centre(cx), MissionBuilder::centre(cy)));
        o[1] = evacuation(b);
        break;
    }
    case 3: o[0] = objective(OBJECTIVE_DESTROY_CAR, target_vehicle(b, 1)); break;
    case 4: o[0] = objective(OBJECTIVE_ELIMINATE_AGENTS, nullptr); break;
    case 5:
        o[0] = objective(OBJECTIVE_USE_VEHICLE, target_vehicle(b, 4));
        o[1] = objective(OBJECTIVE_ASSASSINATE, target_person(b, kClassGuard, kBodyGuard));
        break;
    default: o[0] = objective(OBJECTIVE_KILL_POLICE, nullptr); break;
    }
}
