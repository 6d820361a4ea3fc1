// The computer players' settings and script as a game file carries them: the
// input is a list of byte patches (two bytes of offset into the settings and
// steps, one of value) on a forged image, loaded once and copied for each
// input. Whatever the loader accepts is set up and run for 100 frames with the
// whole world moving, while the things that the steps name are killed or freed
// under the controllers. Nothing may read or write outside the block, follow a
// link without end, or hang.
#include "frontend/campaign.h"
#include "mission/ai.h"
#include "mission/game_loop.h"
#include "mission/mission_files.h"
#include "mission/person_driver.h"
#include "mission/statistics.h"
#include "tests/support/map_memory.h"
#include "tools/forge/maps.h"
#include "tools/forge/missions.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kMission     = 30; // squads of eight, sharing switched off, a level chain
constexpr size_t kAiOffset = offsetof(MissionState, ai_settings);
constexpr size_t kAiBytes  = sizeof(AiSettings) + sizeof(AiStep) * kAiStepCount;
constexpr int kFrames      = 100;
constexpr int kUpsetEvery  = 10; // frames between two rounds of killing and freeing
constexpr int kCrowdKept   = 64; // persons beyond are taken out before the run

// The forged mission's state as its loader leaves it, built once; each input
// starts from a copy of it, so that no run pays for forging or allocating a
// whole image again.
const MissionState& loaded_world() {
    static const MissionState* world = [] {
        const Bytes image = forge_game_image(kMission);
        if (load_game_image(image.data(), ULONG(image.size())) != nullptr) std::abort();
        return new MissionState(mission_state);
    }();
    return *world;
}

// The world with the input's patches applied: false when the loader would
// refuse the image. Everything but the settings and steps is the image that
// passed the whole check once, so only the script's own check can fail now.
bool load_patched(const uint8_t* data, size_t size) {
    std::memcpy(&mission_state, &loaded_world(), sizeof mission_state);
    auto* image = reinterpret_cast<UBYTE*>(&mission_state);
    for (size_t i = 0; i + 3 <= size; i += 3) {
        const size_t offset       = (size_t(data[i]) | size_t(data[i + 1]) << 8) % kAiBytes;
        image[kAiOffset + offset] = data[i + 2];
    }
    return check_ai_script() == nullptr;
}

void load_map() {
    static ForgedMap* map = nullptr;
    if (map != nullptr) return;
    map = new ForgedMap;
    if (map->load(make_city(forged_map_number(kMission))) != nullptr) std::abort();
}

// The local squad as its first command deploys it.
void deploy_local_squad() {
    for (int i = 0; i < 4; ++i) {
        AgentSlot& slot    = players[0].agents[i];
        slot.team_position = UBYTE(i + 1);
        slot.health        = 16;
        slot.weapons[0]    = {49, WEAPON_UZI};
    }
    deploy_team(0, 2);
}

bool named(UWORD handle) {
    for (const AiStep& step : mission_state.ai_steps)
        if (step.args[0] == handle) return true;
    for (const Objective& o : mission_state.objectives)
        if (o.target == handle) return true;
    return false;
}

// Kills or frees, in turns, the things that the steps' first arguments name.
void upset_named_things(int round) {
    for (int s = 0; s < kAiStepCount; ++s) {
        Thing* t = live_thing(mission_state.ai_steps[s].args[0]);
        if (t == nullptr || (round + s) % 3 != 0) continue;
        if ((round + s) % 2 == 0)
            t->flags2 |= kThingDead;
        else
            free_thing(t);
    }
}

} // namespace

std::vector<std::vector<uint8_t>> kalv_fuzz_seeds() {
    return {
        {},
        {0x00, 0x00, 0x07, 0x02, 0x00, 0x00}, // seven players, thinking every frame
        {0x08 + 2, 0x00, 0x05},               // step 0's parent
        {0x08 + 15 * 3 + 7, 0x00, 0x01, 0x08 + 15 * 3 + 8, 0x00, 0x09},  // a command step: board
        {0x08 + 15 * 2 + 7, 0x00, 0x04},                                 // a step on the objectives
        {0x08 + 15 * 1 + 9, 0x00, 0x62, 0x08 + 15 * 1 + 10, 0x00, 0x95}, // a handle into the items
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = false;
    if (!ready) {
        clear_mission_state();
        mission_state.random_seed = 1;
        new_game();
        ready = true;
    }
    load_map();
    if (!load_patched(data, size)) return 0;
    local_player = 0;
    network_game = 0;
    for (int p = 0; p < kAiPlayers; ++p) {
        players[p].first_person   = UBYTE(8 * p);
        players[p].selected_agent = 0;
        players[p].control        = p == 0 ? kControlHuman : kControlComputer;
    }
    std::memset(command_records, 0, sizeof command_records);
    // A thinner crowd keeps a run quick: the players' persons
    // and whoever the script or the objectives name stay.
    for (int n = kCrowdKept; n < kPeopleCount; ++n) {
        PersonRecord& q = mission_state.people[n];
        if (q.type != THING_FREE && !named(handle_of(&q))) free_thing(reinterpret_cast<Thing*>(&q));
    }
    set_end_pointers();
    set_wind_start();
    deploy_local_squad();
    setup_ai_players();
    mission_flags = kMissionRunning;
    for (int f = 1; f <= kFrames; ++f) {
        execute_player_commands();
        update_computer_players();
        update_world();
        if (f % kUpsetEvery == 0) upset_named_things(f / kUpsetEvery);
        // A computer player's first person stays among its own eight.
        for (int p = 0; p < kAiPlayers; ++p)
            if (players[p].first_person < 8 * p || players[p].first_person >= 8 * p + 8)
                std::abort();
    }
    return 0;
}
