// Network sessions: the join, the player exchange and leaving (see
// session.h; the lockstep frame exchange is lockstep.cpp). The per-slot
// routines return the command-complete byte of the slot's control block.
#include "network/session.h"

#include "frontend/campaign.h"
#include "frontend/entry.h"
#include "host/host.h"
#include "library/input.h"
#include "mission/command.h"
#include "mission/state.h"
#include "network/netbios.h"
#include "network/session_detail.h"

#include <cstdio>
#include <cstring>

UBYTE net_available                   = 0;
SWORD net_local_player                = -1;
SWORD net_player_count                = 2;
UBYTE net_joined                      = 0;
UBYTE net_slot_states[kNetMaxPlayers] = {};
const char* net_refusal               = nullptr;

namespace {

constexpr UBYTE kScanEscape      = 0x01;
constexpr uint64_t kJoinLimit    = 60 * kPitHz; // join and player exchange together
constexpr uint64_t kCallRetry    = kPitHz / 2;
constexpr uint64_t kPollInterval = kPitHz / 2; // net_wait's polls
constexpr UBYTE kReceiveTimeout  = 60;         // 30 s in NetBIOS units of 500 ms
constexpr int kEmptyReceives     = 16;         // empty messages taken before giving up

// Why the player exchange dropped a peer, for the refusal it leads to.
const char* peer_fault = nullptr;

void* state_block        = nullptr;
ULONG state_block_length = 0;
uint64_t join_deadline   = 0;

// The slot that issued this machine's CALLs in an earlier claim still holds
// the number of its last session, which would pass for a peer.
void forget_sessions() {
    for (int s = 0; s < kNetMaxPlayers; ++s)
        if (NCB* n = net_slot_block(s); n && !netbios_pending(net_slot_ncb(s))) n->f.lsn = 0;
}

// Lets go of every session and of this machine's name.
void release_all() {
    for (int s = 0; s < kNetMaxPlayers; ++s) {
        if (s == net_local_player) continue;
        net_cancel(s);
        NCB* n = net_slot_block(s);
        if (n && n->f.lsn != 0 && n->f.cmd_cplt == nb::kOk) netbios_hang_up(net_slot_ncb(s));
        if (n) n->f.lsn = 0;
        net_slot_states[s] = kSlotNothing;
    }
    if (net_local_player >= 0) {
        char name[16];
        net_slot_name(net_local_player, name);
        net_cancel(net_local_player);
        netbios_delete_name(net_slot_ncb(net_local_player), name);
        net_slot_states[net_local_player] = kSlotNothing;
    }
}

void refuse(const char* reason) {
    std::fprintf(stderr, "network game refused: %s\n", reason);
    net_refusal = reason;
    release_all();
    net_joined       = 0;
    net_joining      = 0;
    net_local_player = -1;
}

// The join may end early: at Esc or when its time is up.
bool join_cut_short() {
    host_poll();
    if (KeyOn[kScanEscape]) {
        refuse("left with Esc");
        return true;
    }
    if (host_clock() >= join_deadline) {
        refuse("not every player joined in time");
        return true;
    }
    return false;
}

// Claims the first free slot name; -1 when none is free. `blocked`: the
// first slot whose name could not be held for a reason of this machine (its
// adapter said why on stderr), -1 when every name it passed was taken.
int claim_slot(int& blocked) {
    blocked = -1;
    for (int n = 0; n < kNetMaxPlayers; ++n) {
        char name[16];
        net_slot_name(n, name);
        int result = netbios_add_name(net_slot_ncb(n), name);
        if (result == -int(nb::kDuplicateLocal)) { // left in our own table: take it again
            netbios_delete_name(net_slot_ncb(n), name);
            result = netbios_add_name(net_slot_ncb(n), name);
        }
        if (result == 0) return n;
        if (result != -int(nb::kNameTaken) && blocked < 0) blocked = n;
    }
    return -1;
}

// How the forming of the mesh ended. kClash: another machine, which could not
// answer when this one claimed its slot, holds the slot too.
enum class Mesh { kUp, kCutShort, kClash };

// Calls every lower slot until each answers.
Mesh call_lower_slots() {
    uint64_t retry_at[kNetMaxPlayers] = {};
    for (;;) {
        bool all = true;
        for (int j = 0; j < net_local_player; ++j) {
            if (net_get_state(j) == kSlotConnected) continue;
            all = false;
            if (host_clock() < retry_at[j]) continue;
            if (net_call(j, 0) != nb::kOk) retry_at[j] = host_clock() + kCallRetry;
            if (net_complete_byte(net_local_player) == nb::kNameConflict) return Mesh::kClash;
            if (join_cut_short()) return Mesh::kCutShort;
        }
        if (all) return Mesh::kUp;
        host_idle();
        if (join_cut_short()) return Mesh::kCutShort;
    }
}

// Waits until every higher slot's machine has called.
Mesh wait_for_higher_slots() {
    for (;;) {
        bool all = true;
        for (int j = net_local_player + 1; j < net_player_count; ++j) {
            if (net_get_state(j) == kSlotConnected) continue;
            all = false;
            if (net_complete_byte(j) == nb::kNameConflict) return Mesh::kClash;
            if (!netbios_pending(net_slot_ncb(j))) net_listen(j); // a call that failed halfway
        }
        if (all) return Mesh::kUp;
        host_idle();
        if (join_cut_short()) return Mesh::kCutShort;
    }
}

// Claims a slot and forms the mesh under it; false when the game was
// refused. A slot that clashes is given up, and the join claims again: the
// machine that held it first keeps it.
bool claim_and_connect() {
    for (;;) {
        int blocked      = -1;
        net_local_player = static_cast<SWORD>(claim_slot(blocked));
        if (net_local_player < 0 || net_local_player >= net_player_count) {
            static char reason[80];
            if (blocked >= 0 && blocked < net_player_count)
                std::snprintf(reason, sizeof reason,
                              "player slot %d cannot be claimed on this machine", blocked);
            refuse(blocked >= 0 && blocked < net_player_count ? reason
                   : net_local_player < 0                     ? "no player slot is free"
                                                              : "all players are here already");
            return false;
        }
        NCB* own = net_slot_block(net_local_player);
        for (int s = 0; s < kNetMaxPlayers; ++s) {
            if (s == net_local_player) continue;
            std::memcpy(net_slot_block(s)->f.name, own->f.name, 16);
            net_slot_block(s)->f.num = own->f.num;
        }
        for (int j = net_local_player + 1; j < net_player_count; ++j)
            net_listen(j);
        Mesh mesh = call_lower_slots();
        if (mesh == Mesh::kUp) mesh = wait_for_higher_slots();
        if (mesh == Mesh::kUp) return true;
        if (mesh == Mesh::kCutShort) return false;
        std::fprintf(stderr, "network: another machine holds player slot %d too: claiming again\n",
                     net_local_player);
        release_all();
        forget_sessions();
        net_local_player = -1;
        if (join_cut_short()) return false;
    }
}

// One peer message of exactly `size` bytes; empty ones are taken again.
int receive_exactly(int slot, void* into, UWORD size) {
    for (int tries = 0; tries < kEmptyReceives; ++tries) {
        NCB* n = net_slot_block(slot);
        if (!n) return -1;
        n->f.rto   = kReceiveTimeout;
        int result = netbios_receive(net_slot_ncb(slot), into, 0, size);
        if (result != 0) return result;
    }
    return -1;
}

} // namespace

void net_slot_name(int slot, char* out16) {
    std::snprintf(out16, 16, "%.14s%d", net_prefix, slot);
}

void net_set_prefix(const char* name) {
    std::snprintf(net_prefix, kNetPrefixMax + 1, "%s", name);
}

void net_setup(void* block, ULONG length) {
    state_block        = block;
    state_block_length = length;
    if (net_local_player >= 0) return;
    net_available = 0;
    if (netbios_setup(kNetChunk) == 0) net_available = 1;
}

void net_reset() {
    netbios_free_ncb(net_control_ncb);
    net_control_ncb = FarPtr{};
    if (!net_available) return;
    for (FarPtr& slot : net_slot_ncbs) {
        netbios_free_ncb(slot);
        slot = FarPtr{};
    }
    netbios_free_dos_block(net_send_buffer.offset, net_send_buffer.selector);
    netbios_free_dos_block(net_receive_buffer.offset, net_receive_buffer.selector);
    net_send_buffer = net_receive_buffer = DosBlock{};
    net_available                        = 0;
}

UBYTE net_is_available() {
    return net_available;
}

void net_set_player_count(SWORD count) {
    net_player_count = count;
}

SWORD net_get_player_count() {
    return net_player_count;
}

SWORD net_get_local_player() {
    return net_local_player;
}

UBYTE net_get_state(int slot) {
    if (slot == net_local_player) return kSlotThisMachine;
    NCB* n = net_slot_block(slot);
    return n && n->f.lsn != 0 && n->f.cmd_cplt == nb::kOk ? kSlotConnected : kSlotNothing;
}

void net_update_states() {
    for (int s = 0; s < kNetMaxPlayers; ++s)
        net_slot_states[s] = net_get_state(s);
}

UBYTE net_listen(int slot) {
    if (!netbios_pending(net_slot_ncb(slot)) && !net_is_out(slot)) {
        char name[16];
        net_slot_name(slot, name);
        netbios_listen(net_slot_ncb(slot), name, 1, kReceiveTimeout, 0);
    }
    return net_complete_byte(slot);
}

UBYTE net_wait(int slot, int count) {
    if (count == 0) {
        while (netbios_pending(net_slot_ncb(slot)))
            host_idle();
        return net_complete_byte(slot);
    }
    for (int i = 0; i < count && netbios_pending(net_slot_ncb(slot)); ++i) {
        const uint64_t until = host_clock() + kPollInterval;
        while (netbios_pending(net_slot_ncb(slot)) && host_clock() < until)
            host_idle();
    }
    net_cancel(slot);
    return net_complete_byte(slot);
}

UBYTE net_cancel(int slot) {
    if (netbios_pending(net_slot_ncb(slot))) netbios_cancel(net_slot_ncb(slot));
    return net_complete_byte(slot);
}

UBYTE net_call(int slot, int count) {
    char name[16];
    net_slot_name(slot, name);
    const int own = net_local_player;
    if (netbios_call(net_slot_ncb(own), name, 1, kReceiveTimeout, 0) != 0)
        return net_complete_byte(own);
    const UBYTE result = net_wait(own, count);
    if (result == nb::kOk) {
        net_cancel(slot);
        NCB* from = net_slot_block(own);
        NCB* to   = net_slot_block(slot);
        std::memcpy(to->f.callname, from->f.callname, 16);
        to->f.lsn      = from->f.lsn;
        to->f.rto      = kReceiveTimeout;
        to->f.cmd_cplt = from->f.cmd_cplt;
    }
    return net_complete_byte(slot);
}

void net_join() {
    if (net_joined) return;
    net_joined  = 1;
    net_joining = 1;
    net_refusal = nullptr;
    net_lockstep_start();
    std::memset(command_records, 0, sizeof command_records);
    std::memset(net_slot_states, 0, sizeof net_slot_states);
    forget_sessions();
    net_local_player = -1;
    join_deadline    = host_clock() + kJoinLimit;
    if (!net_available) return refuse("no network");
    if (!claim_and_connect()) return;
    net_update_states();
    command_records[net_local_player].command_code = CMD_START_MISSION;
    net_joining                                    = 0;
}

UBYTE net_send_player(int slot) {
    const int result =
        netbios_send_chunks(net_slot_ncb(slot), &players[net_local_player], kPlayerRecordBytes);
    if (result != 0) net_put_out(slot, "dropped: its session ended", false);
    return net_complete_byte(slot);
}

UBYTE net_receive_player(int slot) {
    PlayerRecord record;
    const int result = receive_exactly(slot, &record, kPlayerRecordBytes);
    if (result == kPlayerRecordBytes && net_player_record_ok(&record, slot)) {
        std::memcpy(&players[slot], &record, sizeof record);
    } else {
        // A message of another length, or one that fails the checks, is an
        // answer all the same: the player hears which it was.
        const bool answered = result > 0 || result == -int(nb::kIncomplete);
        if (answered) peer_fault = "a player's machine sent a bad player record";
        net_put_out(slot,
                    answered ? "dropped: it sent a bad player record"
                             : "dropped: it sent no player record",
                    true);
    }
    return net_complete_byte(slot);
}

void net_exchange_players(SWORD, SWORD) {
    if (!net_joined) return;
    peer_fault = nullptr;
    for (int i = 0; i < net_player_count; ++i) {
        if (i == net_local_player) {
            for (int j = 0; j < net_player_count; ++j)
                if (net_slot_states[j] == kSlotConnected) net_send_player(j);
        } else if (net_slot_states[i] == kSlotConnected) {
            net_receive_player(i);
        }
    }
    net_update_states();
    for (int j = 0; j < net_player_count; ++j)
        if (net_slot_states[j] == kSlotNothing)
            return refuse(peer_fault ? peer_fault : "a player's machine did not answer");
}

UWORD net_state_checksum() {
    const UBYTE* bytes = static_cast<const UBYTE*>(state_block);
    UWORD a = 0, b = 0;
    for (ULONG i = 0; bytes && i < state_block_length; ++i) {
        a = static_cast<UWORD>(a + bytes[i]);
        b = static_cast<UWORD>(b + a);
    }
    return static_cast<UWORD>(a ^ (b << 3) ^ (b >> 13));
}

void net_restore_campaign() {
    if (local_player > 0 && local_player < kCorporations) {
        players[0]              = players[local_player];
        players[0].first_person = 0;
    }
    local_player = 0;
}

UBYTE net_is_connected(int slot) {
    return slot >= 0 && slot < kNetMaxPlayers && net_slot_states[slot] == kSlotConnected;
}

int net_leave(int slot) {
    if (!net_available || slot < 0 || slot >= kNetMaxPlayers) return 0;
    if (slot == net_local_player) {
        release_all();
        net_joined       = 0;
        net_local_player = -1;
        return 0;
    }
    net_put_out(slot, "left the game", true);
    return 0;
}
