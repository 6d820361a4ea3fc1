// The screens around a mission over any campaign: the input is a save-sized
// campaign image (a damaged one gives a new campaign, as loading refuses it),
// the mission's statistics and flags, and a run of clicks and keys. Frames of
// team selection, the debriefing (with its hand-in) and company setup take
// the input events in turn, then the outcome's campaign steps run. The work
// block sits between fences, so a drawing or a record index that strays is
// reported.
#include "edition_a/save_game.h"
#include "frontend/campaign.h"
#include "frontend/configure.h"
#include "frontend/debrief.h"
#include "frontend/save_game.h"
#include "frontend/screens.h"
#include "frontend/team_select.h"
#include "fuzz/fenced_arena.h"
#include "host/machine.h"
#include "library/input.h"
#include "library/screen.h"
#include "mission/state.h"
#include "mission/statistics.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kStatistics = 20; // after the campaign image
constexpr size_t kEvent      = 5;  // x, y (2 bytes each), kind
constexpr int kFramesEach    = 64;

UWORD le16(const uint8_t* p) {
    return UWORD(p[0] | p[1] << 8);
}
ULONG le32(const uint8_t* p) {
    return ULONG(le16(p)) | ULONG(le16(p + 2)) << 16;
}

void power_on() {
    static fuzz::FencedBlock* work = [] {
        host_reset();
        auto* b = new fuzz::FencedBlock{kWorkBlockSize};
        return b;
    }();
    WScreen    = work->zeroed(kWorkBlockSize);
    TileCache  = WScreen + 64000;
    ScreenMode = kScreenMcga;
}

void campaign(const uint8_t* data, size_t size) {
    static SaveGame save;
    std::memset(&save, 0, sizeof save);
    if (size > 0) std::memcpy(&save, data, size < sizeof save ? size : sizeof save);
    clear_mission_state();
    new_game();
    if (size >= sizeof save && check_save_game(save).empty()) apply_save_game(save);
}

void statistics(const uint8_t* s) {
    civilians_killed = s[0], police_killed = s[1], guards_killed = s[2];
    criminals_killed = s[3], agents_killed = s[4], agents_recruited = s[5];
    people_persuaded = s[6], mission_flags = s[7];
    network_game     = s[8] & 1;
    debug_keys_cheat = s[9] & 1;
    current_region   = s[10];
    shots_fired      = le32(s + 11);
    shots_hit        = le32(s + 15);
    mission_duration = ULONG(s[19]) << 8;
}

// One event: the pointer where it says, then by the kind's low two bits a
// left click, the right button pressed, the right button let go, or the key
// of scan code kind / 4 pressed.
void event(const uint8_t* e) {
    MouseX = MMouseX = UWORD(le16(e) % 700);
    MouseY = MMouseY = UWORD(le16(e + 2) % 450);
    switch (e[4] & 3) {
    case 0: LeftButton = 1; break;
    case 1: RightButton = MRightButton = 1; break;
    case 2: MRightButton = 0; break;
    default:
        KeyOn[e[4] >> 2] = 1;
        Inkey            = UBYTE(e[4] >> 2);
        break;
    }
}

uint8_t key_event(uint8_t scan) {
    return uint8_t(3 | scan << 2);
}

void quiet_input() {
    std::memset(KeyOn, 0, sizeof KeyOn);
    LeftButton = RightButton = MLeftButton = MRightButton = 0;
    Inkey                                                 = 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    power_on();
    campaign(data, size);
    const size_t image         = sizeof(SaveGame);
    uint8_t stats[kStatistics] = {};
    if (size > image) std::memcpy(stats, data + image, std::min(kStatistics, size - image));
    statistics(stats);
    const size_t first  = image + kStatistics;
    const size_t events = size > first ? (size - first) / kEvent : 0;
    auto at = [&](size_t i) { return data + first + (i % (events ? events : 1)) * kEvent; };

    quiet_input();
    TeamScreen team;
    team_select_enter(team);
    for (int f = 0; f < kFramesEach && team.result == kTeamNoResult; ++f) {
        if (events) event(at(size_t(f)));
        team_select_draw(team);
        team_select_input(team);
        ++team.frame;
    }
    quiet_input();
    DebriefScreen debrief;
    debrief_enter(debrief);
    for (int f = 0; f < kFramesEach && debrief.result == 255; ++f) {
        if (events) event(at(size_t(f) + 7));
        debrief_draw(debrief);
        debrief_input(debrief);
    }
    take_dead_from_region();
    quiet_input();
    ConfigScreen config;
    configure_enter(config);
    for (int f = 0; f < kFramesEach && !config.done; ++f) {
        if (events) event(at(size_t(f) + 13));
        configure_draw(config);
        configure_input(config);
    }
    share_identity();
    apply_mission_outcome();
    quiet_input();
    return 0;
}

std::vector<std::vector<uint8_t>> kalv_fuzz_seeds() {
    clear_mission_state();
    new_game();
    static SaveGame save;
    capture_save_game(save, "SEED");
    const auto* p = reinterpret_cast<const uint8_t*>(&save);
    std::vector<uint8_t> whole(p, p + sizeof save);
    // Won, with kills and shots; then the shop: MODS, the first row, PURCHASE,
    // EQUIP, a slot carried to another panel, ACCEPT.
    const uint8_t stats[kStatistics] = {3, 2, 1, 1, 4, 0, 2, kMissionWon, 0, 1, 4, 7, 0, 0, 0, 3};
    whole.insert(whole.end(), stats, stats + kStatistics);
    auto add = [&](UWORD x, UWORD y, uint8_t kind) {
        for (UWORD v : {x, y})
            whole.push_back(uint8_t(v)), whole.push_back(uint8_t(v >> 8));
        whole.push_back(kind);
    };
    add(0, 0, key_event(0x3D));
    add(560, 118, 0);
    add(560, 330, 0);
    add(0, 0, key_event(0x3E));
    add(370, 312, 1);
    add(110, 120, 2);
    add(30, 155, 0);
    add(0, 0, key_event(0x1C));
    std::vector<uint8_t> network(whole);
    network[sizeof save + 8] = 1;
    return {whole, network, {}};
}
