// A dishonest machine for the network tests: it runs on our own host and
// network code in a child process, claims a slot among real `main`s and then
// sends them what an honest machine never would. Its exit code says how far
// it got.
#pragma once

#include "frontend/campaign.h"
#include "host/host.h"
#include "host/netbios.h"
#include "mission/command.h"
#include "mission/state.h"
#include "network/netbios.h"
#include "network/session.h"

#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

struct TestPeerPlan {
    int count              = 3;     // the player count it joins with
    bool bad_player_record = false; // a record that fails its checks (colour 9)
    int wild_frames        = 0;     // frames of 25-byte records with out-of-range fields
    std::vector<UWORD> wrong_sizes; // then, in its phase, messages of these lengths
    bool garbage = false;           // then noise of every length up to a chunk
    // Then, when not 0: empty records for this many frames, the leave
    // command, and calls again under its slot's name until nobody answers.
    int leave_at = 0;
    // Then, when not 0: empty records for this many frames, its session with
    // slot 0 closed, and nothing sent any more; it reads what slot 1 sends
    // until slot 1 lets it go.
    int close_first_at = 0;
};

// The peer's exit codes.
constexpr int kPeerDone = 0, kPeerNoNetwork = 20, kPeerRefused = 21, kPeerTakenBack = 22,
              kPeerKept = 23;

namespace test_peer {

// Sends `bytes` to every connected slot as this machine's message of a frame.
inline void send_to_all(const void* bytes, UWORD length) {
    for (int j = 0; j < kNetMaxPlayers; ++j)
        if (net_slot_states[j] == kSlotConnected) netbios_send(net_slot_ncbs[j], bytes, length);
}

// One frame of the exchange in which this machine's phase sends `send`. A
// command record carries the sync word slot 0 sent in this frame, so that the
// honest machines see no disagreement but in what the record asks.
inline void frame(std::vector<UBYTE> send) {
    net_update_states();
    for (int i = 0; i < net_player_count; ++i) {
        if (i == net_local_player) {
            if (send.size() == sizeof(CommandRecord))
                std::memcpy(send.data() + offsetof(CommandRecord, sync_word),
                            &command_records[0].sync_word, sizeof(UWORD));
            send_to_all(send.data(), UWORD(send.size()));
        } else if (net_slot_states[i] == kSlotConnected) {
            net_receive_command(i);
        }
    }
}

// After leaving: this machine's slot name taken again, and every other
// player's machine called under it, every half second, until none of them
// holds its name any more. Whether any call was taken.
inline bool call_again_after_leaving(int slot) {
    char own[16];
    net_slot_name(slot, own);
    if (netbios_add_name(net_slot_ncbs[slot], own) != 0) return false;
    bool taken = false;
    for (int answering = net_player_count - 1; answering > 0;) {
        answering = 0;
        for (int j = 0; j < net_player_count; ++j) {
            if (j == slot) continue;
            char name[16];
            net_slot_name(j, name);
            const int result = netbios_call(net_slot_ncbs[slot], name, 0, 0, 0);
            if (result == 0) {
                taken = true;
                netbios_hang_up(net_slot_ncbs[slot]);
            }
            answering += result != -int(nb::kNoSuchName);
        }
        const uint64_t until = host_clock() + kPitHz / 2;
        while (host_clock() < until)
            host_idle();
    }
    netbios_delete_name(net_slot_ncbs[slot], own);
    return taken;
}

// Reads what `slot` sends, answering nothing, until its machine ends the
// session; false when it has not after two minutes.
inline bool read_until_let_go(int slot) {
    std::vector<UBYTE> heard(kNetChunk);
    for (int waits = 0; waits < 120; ++waits) {
        ncb_of(net_slot_ncbs[slot])->f.rto = 2; // a second
        const int result = netbios_receive(net_slot_ncbs[slot], heard.data(), 0, kNetChunk);
        if (result < 0 && result != -int(nb::kTimedOut)) return true;
    }
    return false;
}

inline bool anyone_left() {
    for (int j = 0; j < kNetMaxPlayers; ++j)
        if (j != net_local_player && net_slot_states[j] == kSlotConnected) return true;
    return false;
}

// Out-of-range fields: codes past the table and every code with wild
// arguments, frame counts and cash; never the leave codes, which would take
// the peer out by the rules.
inline std::vector<UBYTE> wild_record(int f) {
    CommandRecord r{};
    std::memset(&r, 0xA5 ^ f, sizeof r);
    UBYTE code = UBYTE(3 + f * 7 % 253);
    if (code == 34) code = 35;
    r.command_code = code;
    r.param1       = UWORD(0xFFFF - f * 97);
    r.param2       = UWORD(f * 4099);
    r.param3       = UWORD(0x8000 + f);
    std::vector<UBYTE> bytes(sizeof r);
    std::memcpy(bytes.data(), &r, sizeof r);
    return bytes;
}

} // namespace test_peer

// Joins the game in `meeting` under `prefix` and plays out `plan`; then
// answers with empty records until every honest machine has dropped it or
// left.
inline int run_test_peer(const std::string& meeting, const char* prefix, const TestPeerPlan& plan) {
    host_reset();
    NetSettings settings;
    settings.dir = meeting;
    netbios_use_settings(settings);
    net_set_prefix(prefix);
    net_setup(&mission_state, sizeof mission_state);
    if (!net_available) return kPeerNoNetwork;
    std::memset(players, 0, sizeof players);
    net_set_player_count(SWORD(plan.count));
    net_join();
    if (!net_joined) return kPeerRefused;
    PlayerRecord& own  = players[net_local_player];
    own.mission_number = 92;
    own.first_person   = UBYTE(8 * net_local_player);
    own.colour         = plan.bad_player_record ? 9 : UBYTE(net_local_player);
    for (AgentSlot& a : own.agents)
        a.name = kEmptyName;
    for (int i = 0; i < 4; ++i) { // a squad for the wild records to order about
        own.agents[i].name          = UBYTE(i);
        own.agents[i].team_position = UBYTE(i + 1);
        own.agents[i].health        = 16;
        own.agents[i].weapons[0]    = {50, 4};
    }
    net_exchange_players(net_local_player, 0);
    if (!net_joined) return kPeerRefused;
    for (int f = 0; f < plan.wild_frames && test_peer::anyone_left(); ++f)
        test_peer::frame(test_peer::wild_record(f));
    for (UWORD length : plan.wrong_sizes)
        test_peer::frame(std::vector<UBYTE>(length, 0x5A));
    if (plan.garbage)
        for (UWORD length = 0; length <= kNetChunk && test_peer::anyone_left(); length += 61) {
            std::vector<UBYTE> noise(length);
            for (UWORD i = 0; i < length; ++i)
                noise[i] = UBYTE(i * 131 + length);
            test_peer::send_to_all(noise.data(), length);
        }
    const std::vector<UBYTE> empty(sizeof(CommandRecord), 0);
    if (plan.leave_at) {
        for (int f = 0; f < plan.leave_at && test_peer::anyone_left(); ++f)
            test_peer::frame(empty);
        CommandRecord leave{};
        leave.command_code = CMD_LEAVE_MISSION;
        std::vector<UBYTE> bytes(sizeof leave);
        std::memcpy(bytes.data(), &leave, sizeof leave);
        test_peer::frame(bytes);
        const int slot = net_local_player;
        net_leave(slot);
        return test_peer::call_again_after_leaving(slot) ? kPeerTakenBack : kPeerDone;
    }
    if (plan.close_first_at) {
        for (int f = 0; f < plan.close_first_at && test_peer::anyone_left(); ++f)
            test_peer::frame(empty);
        netbios_hang_up(net_slot_ncbs[0]);
        return test_peer::read_until_let_go(1) ? kPeerDone : kPeerKept;
    }
    while (test_peer::anyone_left())
        test_peer::frame(empty);
    return kPeerDone;
}
