// Forge step: edition B's game images. Each is edition A's image of the
// mission changed where edition B's rules read it otherwise; everything is
// placed through the game's own cell-list routines.
#include "tools/forge/missions_b.h"

#include "mission/ai_data.h"
#include "mission/state.h"
#include "tools/forge/anims.h"
#include "tools/forge/maps.h"
#include "tools/forge/missions.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

constexpr UBYTE kLastEffectStateB = 52;

Thing* head(void* record) {
    return static_cast<Thing*>(record);
}

int free_person_slot() {
    for (int n = 64; n < kPeopleCount; ++n)
        if (mission_state.people[n].type == THING_FREE) return n;
    throw std::runtime_error("forge: person slots exhausted");
}

// An unarmed, unarmoured guard with nothing to do, and an access card (no
// charge: edition B's cards hold none) by the squad. Neither is an
// objective.
void pistol_target_and_card(MissionBuilder& b) {
    const auto [cx, cy] = kPistolTargetCell;
    PersonRecord* g =
        b.person(free_person_slot(), kClassGuard, kBodyGuard, MissionBuilder::centre(cx),
                 SWORD(cy * 256 + kPistolTargetOffsetY), PERSON_IDLE);
    g->mods          = 0;
    g->facing        = 0;
    ItemRecord* card = b.lying_item(WEAPON_ACCESS_CARD, kAccessCardX, kAccessCardY);
    card->health     = 0;
}

// The line's carriage uncoupled and turned into a type-3 car standing on the
// rails before the north stop, where the wanderers wait for a ride.
void train_car_at_stop(const City& city) {
    const int column = city.line.stop_north().first;
    for (VehicleRecord& v : mission_state.vehicles) {
        if (v.type != THING_VEHICLE || v.parent == 0) continue;
        v.parent   = 0;
        v.offset_x = v.offset_y = v.offset_z = 0;
        v.state                              = kTrainCarState;
        move_thing(head(&v), MissionBuilder::centre(column), MissionBuilder::centre(city.line.row),
                   v.z);
        return;
    }
}

// Edition B's squads keep the leader the file gives them, so the file gives
// none; and it has no effect states above 52.
void clear_what_b_reads_otherwise() {
    for (int n = 0; n < 64; ++n) {
        PersonRecord& p = mission_state.people[n];
        if (p.type == THING_PERSON && (p.class_ & kClassAgent)) p.leader = 0;
    }
    for (EffectRecord& e : mission_state.effects)
        if (e.type == THING_EFFECT && e.state > kLastEffectStateB) free_thing(head(&e));
}

} // namespace

Bytes forge_game_image_b(int mission) {
    forge_game_image(mission);
    const City city = make_city(forged_map_number(mission));
    MissionBuilder b(mission, city);
    if (mission == 1) pistol_target_and_card(b);
    if (!network_mission(mission)) train_car_at_stop(city);
    if (mission == kChoiceSevenMission) mission_state.ai_settings.weapon_choice = 7;
    if (mission == kPlainChoiceMission) mission_state.ai_settings.weapon_choice = kPlainChoice;
    clear_what_b_reads_otherwise();
    const auto* bytes = reinterpret_cast<const uint8_t*>(&mission_state);
    return Bytes(bytes, bytes + sizeof(MissionState));
}

FORGE_STEP(missions_b, 331) {
    for (int n : forged_mission_numbers()) {
        char name[32];
        std::snprintf(name, sizeof name, "data/game%02d.dat", n);
        ctx.write(Install::B, name, forge_game_image_b(n), true);
    }
    clear_mission_state();
}
