// Peer messages as a hostile or broken machine may send them, through the
// join, the player exchange, the lockstep exchange and the command
// interpreter of a forged network mission (92). A fake NetBIOS behind
// interrupt 5Ch answers every command at once; its receives hand out the
// input's messages in turn (two length bytes, then the bytes; length FFFFh:
// nothing came within the receive's time-out), and when they run out the
// peer has died. The input's first bytes choose the player count
// and which slot names other machines hold. Nothing may crash; a player
// record taken must pass the checks, and every command record is cleared by
// the interpreter.
#include "frontend/campaign.h"
#include "frontend/entry.h"
#include "host/dpmi.h"
#include "host/machine.h"
#include "host/netbios.h"
#include "mission/command.h"
#include "mission/game_loop.h"
#include "mission/mission_files.h"
#include "mission/state.h"
#include "network/netbios.h"
#include "network/session.h"
#include "tests/support/forged_view.h"
#include "tests/support/map_memory.h"
#include "tools/forge/missions.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kMission       = 92;
constexpr int kMostFrames    = 64;
constexpr size_t kLongestMsg = 4096; // longer than a chunk: the receive comes incomplete
constexpr size_t kNothingYet = 0xFFFF;

struct Feed {
    const uint8_t* data = nullptr;
    size_t size         = 0;
    UBYTE taken_names   = 0; // bit n: slot n's name is held elsewhere
};
Feed feed;

NcbFields& fields_at(const RealModeRegs& regs) {
    return *reinterpret_cast<NcbFields*>(lin_to_ptr(ULONG(regs.es) * 16 + (regs.ebx & 0xFFFF)));
}

UBYTE fake_receive(NcbFields& f) {
    if (feed.size < 2) return nb::kAborted; // the peer died
    size_t length = feed.data[0] | size_t(feed.data[1]) << 8;
    if (length == kNothingYet) {
        feed.data += 2;
        feed.size -= 2;
        return nb::kTimedOut;
    }
    length            = std::min(length % (kLongestMsg + 1), feed.size - 2);
    const size_t room = f.length;
    std::memcpy(lin_to_ptr(ULONG(f.buffer_segment) * 16), feed.data + 2, std::min(length, room));
    f.length = UWORD(std::min(length, room));
    feed.data += 2 + length;
    feed.size -= 2 + length;
    return length > room ? nb::kIncomplete : nb::kOk;
}

UBYTE fake_command(NcbFields& f) {
    switch (f.command & ~nb::kNoWait) {
    case nb::kAddName: {
        const int slot = f.name[std::strlen(net_prefix)] - '0';
        if (slot >= 0 && slot < 8 && (feed.taken_names >> slot & 1)) return nb::kNameTaken;
        f.num = 1;
        return nb::kOk;
    }
    case nb::kCall:
    case nb::kListen: f.lsn = 1; return nb::kOk;
    case nb::kSend: return f.length > kNetChunk ? nb::kBadLength : nb::kOk;
    case nb::kReceive: return fake_receive(f);
    case nb::kCancel: {
        auto& target = *reinterpret_cast<NcbFields*>(lin_to_ptr(ULONG(f.buffer_segment) * 16));
        if (target.cmd_cplt == nb::kPending) target.cmd_cplt = nb::kCancelled;
        return nb::kOk;
    }
    case nb::kDeleteName:
    case nb::kHangUp: return nb::kOk;
    default: return nb::kBadCommand;
    }
}

bool fake_netbios(RealModeRegs& regs) {
    NcbFields& f = fields_at(regs);
    f.retcode = f.cmd_cplt = fake_command(f);
    regs.eax               = (regs.eax & ~0xFFu) | f.retcode;
    return true;
}

// The machine, the forged mission's map and animations, and the mission
// image, made once; the fake service behind vector 5Ch.
const std::vector<uint8_t>& power_on() {
    static std::vector<uint8_t> image;
    if (!image.empty()) return image;
    // Kept to the end: their memory is the machine's, gone before static
    // destructors would run.
    static auto* map   = new ForgedMap;
    static auto* anims = new ForgedAnimations;
    host_reset();
    netbios_power_off();
    const UWORD vector[2] = {0x5C00, 0xF000};
    std::memcpy(lin_to_ptr(ULONG(kNetbiosInterrupt) * 4), vector, sizeof vector);
    dpmi_set_real_service(kNetbiosInterrupt, fake_netbios);
    if (map->load(make_city(forged_map_number(kMission))) != nullptr) std::abort();
    anims->load();
    image = forge_game_image(kMission);
    net_setup(&mission_state, sizeof mission_state);
    if (!net_available) std::abort();
    return image;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t>& image = power_on();
    if (size < 2) return 0;
    std::memcpy(&mission_state, image.data(), sizeof mission_state);
    set_end_pointers();
    std::memset(players, 0, sizeof players);
    players[0].mission_number = kMission;
    for (AgentSlot& a : players[0].agents)
        a.name = kEmptyName;
    for (int i = 0; i < 4; ++i) {
        players[0].agents[i].team_position = UBYTE(i + 1);
        players[0].agents[i].health        = 16;
    }
    feed             = {data + 2, size - 2, data[1]};
    net_joined       = 0;
    net_local_player = -1;
    local_player     = 0;
    network_game     = 1;
    mission_number   = kMission;
    net_set_player_count(SWORD(2 + data[0] % 7));

    setup_players();
    if (!net_joined) return 0;
    for (int p = 0; p < kNetMaxPlayers; ++p)
        if (net_is_connected(p) && !net_player_record_ok(&players[p], p)) std::abort();
    // The harness has no mission files to load: the mission is the image.
    command_records[local_player & 7].command_code = CMD_NONE;
    for (int frame = 0; frame < kMostFrames && net_joined; ++frame) {
        execute_network_commands();
        for (const CommandRecord& r : command_records)
            if (r.command_code != CMD_NONE) std::abort();
        update_world();
        if (feed.size < 2) break; // every peer has died: the rest is the interpreter's
    }
    net_leave(net_local_player);
    local_player = 0;
    return 0;
}

std::vector<std::vector<uint8_t>> kalv_fuzz_seeds() {
    // Two machines, this one slot 1 (slot 0's name is held): slot 0's player
    // record, then its command records: walks, fire, a leave.
    auto message = [](std::vector<uint8_t>& out, const void* bytes, size_t length) {
        out.push_back(uint8_t(length));
        out.push_back(uint8_t(length >> 8));
        const auto* b = static_cast<const uint8_t*>(bytes);
        out.insert(out.end(), b, b + length);
    };
    PlayerRecord peer{};
    peer.mission_number = kMission;
    for (AgentSlot& a : peer.agents)
        a.name = kEmptyName;
    for (int i = 0; i < 4; ++i) {
        peer.agents[i].name          = UBYTE(i);
        peer.agents[i].team_position = UBYTE(i + 1);
        peer.agents[i].health        = 16;
        peer.agents[i].weapons[0]    = {50, 4};
    }
    auto command = [&](std::vector<uint8_t>& out, UBYTE code, UWORD a, UWORD b, UWORD c) {
        CommandRecord r{};
        r.command_code = code;
        r.param1 = a, r.param2 = b, r.param3 = c;
        message(out, &r, sizeof r);
    };
    std::vector<uint8_t> two = {0, 0x01};
    message(two, &peer, sizeof peer);
    command(two, CMD_WALK, 0x3000, 0x1800, 128);
    command(two, CMD_SQUAD_WALK, 0x2800, 0x3000, 128);
    command(two, CMD_USE_WEAPON, 0x2000, 0x2400, 128);
    message(two, nullptr, 0); // an empty message is taken again
    command(two, CMD_LEAVE_MISSION, 0, 0, 0);

    // Three machines, this one slot 0: a peer record that fails its checks
    // and one whose command is of the wrong size.
    std::vector<uint8_t> bad = {1, 0x00};
    PlayerRecord wrong       = peer;
    wrong.first_person       = 8;
    wrong.colour             = 9;
    message(bad, &wrong, sizeof wrong);
    peer.first_person = 16;
    message(bad, &peer, sizeof peer);
    const uint8_t short_record[7] = {0, 0, 0, 0, 0, 0, CMD_WALK};
    message(bad, short_record, sizeof short_record);

    // Three machines, this one slot 2: slot 0 falls silent, and while this
    // one waits for it, slot 1's next record comes, saying it has dropped
    // slot 0; after some more silence slot 0 is dropped here too, and slot 1
    // plays on.
    std::vector<uint8_t> silent = {1, 0x03};
    for (int slot = 0; slot < 2; ++slot) {
        peer.first_person = UBYTE(8 * slot);
        message(silent, &peer, sizeof peer);
    }
    const uint8_t nothing[2] = {uint8_t(kNothingYet), uint8_t(kNothingYet >> 8)};
    silent.insert(silent.end(), nothing, nothing + 2); // slot 0's phase: a slice goes by
    CommandRecord dropped_0{};
    dropped_0.reserved[4]  = 0x01;
    dropped_0.command_code = CMD_WALK;
    dropped_0.param1 = 0x3000, dropped_0.param2 = 0x1800, dropped_0.param3 = 128;
    message(silent, &dropped_0, sizeof dropped_0); // slot 1's, taken ahead
    for (int slice = 1; slice < 10; ++slice)
        silent.insert(silent.end(), nothing, nothing + 2);
    command(silent, CMD_SQUAD_WALK, 0x2800, 0x3000, 128);
    command(silent, CMD_LEAVE_MISSION, 0, 0, 0);
    return {two, bad, silent};
}
