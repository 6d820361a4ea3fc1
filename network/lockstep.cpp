// The lockstep frame exchange (see session.h): every frame, in phase i the
// machine of slot i sends its command record to every peer and all the others
// receive it. A peer goes out of the exchange when its session ends, when it
// sends what is no command record, or when it sends nothing in its phase for
// too long; every machine that stays must then leave it out from the same
// frame on, or their worlds part.
//
// Two things keep the machines that stay together. Each record carries the
// slots its sender has put out, and a machine waiting in a phase takes
// meanwhile what the other peers have already sent (their records for their
// next phases). So when one machine finds a peer gone, the others, still
// waiting for that peer in the same phase of the same frame, learn it from
// the finder's next record and put the peer out there too, once it has sent
// them nothing for kAnnouncedSlices (a peer's word alone puts out no machine
// that answers). A machine waiting for an honest peer that itself waits for
// a gone one so sees that peer answer long before its own limit runs out:
// the time-outs do not cascade.
#include "mission/command.h"
#include "network/session_detail.h"

#include <cstdio>
#include <cstring>

namespace {

// A phase's wait is cut into RECEIVEs of one NetBIOS time-out unit (500 ms),
// between which the other peers' messages are looked at.
constexpr UBYTE kSliceTimeout  = 1;
constexpr int kSlicesPerSecond = 2;
constexpr int kSilenceSlices   = 30 * kSlicesPerSecond; // nothing at all in the phase
constexpr int kAnnouncedSlices = 5 * kSlicesPerSecond;  // nothing, and another machine put it out
constexpr int kEmptyReceives   = 16; // empty messages taken in one phase before giving up
// The command record's fifth byte, one of its reserved ones, carries the
// slots its sender has put out (bit n: slot n). Older machines send 0 there
// and read nothing from it.
constexpr size_t kOutByte = 4;

UBYTE out_slots       = 0; // left or dropped in this game
UBYTE announced       = 0; // slots some peer's records say it has put out
ULONG exchange_frames = 0;

// A peer's next message, taken while this machine waited in another phase:
// the record of that peer's next phase here.
struct Ahead {
    bool held  = false;
    int result = 0; // as netbios_receive's
    CommandRecord record{};
};
Ahead ahead[kNetMaxPlayers];

UBYTE players_mask() {
    return UBYTE((1u << net_player_count) - 1);
}

void note_announced(int from, const CommandRecord& r) {
    const unsigned others = ~(1u << from) & ~(1u << net_local_player);
    announced |= UBYTE(r.reserved[kOutByte] & players_mask() & others);
}

// Takes a phase's message: null when it is a record (now `slot`'s), else
// what puts the peer out.
const char* take(int slot, int result, const CommandRecord& r) {
    if (result == kNetCommandBytes) {
        command_records[slot] = r;
        note_announced(slot, r);
        return nullptr;
    }
    if (result > 0 || result == -int(nb::kIncomplete))
        return "dropped: it sent a message that is no command record";
    return "dropped: its session ended";
}

// `slot`'s next message, when one has come; nothing is waited for. The
// slot's control block is left completed as its last phase left it, so that
// the slot's state (which the next frame reads from it) stays what that
// phase made it: whatever was taken here is judged in the slot's own phase.
void look_ahead(int slot) {
    NCB* n = net_slot_block(slot);
    if (!n) return;
    const UBYTE last = n->f.cmd_cplt;
    for (int empties = 0; empties < kEmptyReceives; ++empties) {
        n->f.rto = 0; // a RECEIVE that is cancelled at once
        if (netbios_receive(net_slot_ncb(slot), nullptr, 1, 0) != 0) break;
        netbios_cancel(net_slot_ncb(slot));
        const UBYTE done = n->f.cmd_cplt;
        if (done == nb::kCancelled || done == nb::kTimedOut || done == nb::kPending)
            break; // nothing yet
        CommandRecord r{};
        const int result = netbios_take_received(net_slot_ncb(slot), &r, kNetCommandBytes);
        if (result == 0) continue; // an empty message, passed over as in a phase
        ahead[slot] = {true, result, r};
        if (result == kNetCommandBytes) note_announced(slot, r);
        break;
    }
    if (n->f.cmd_cplt != nb::kPending) n->f.cmd_cplt = last;
}

void look_at_the_others(int waiting_for) {
    for (int j = 0; j < net_player_count; ++j)
        if (j != waiting_for && j != net_local_player && !ahead[j].held &&
            net_slot_states[j] == kSlotConnected)
            look_ahead(j);
}

// The record of `slot`'s phase: null when it came, else why the peer is out.
const char* receive_phase(int slot) {
    if (ahead[slot].held) {
        ahead[slot].held = false;
        return take(slot, ahead[slot].result, ahead[slot].record);
    }
    int empties = 0;
    for (int slices = 0;;) {
        NCB* n = net_slot_block(slot);
        if (!n) return "dropped: its session ended";
        n->f.rto = kSliceTimeout;
        CommandRecord r{};
        const int result = netbios_receive(net_slot_ncb(slot), &r, 0, kNetCommandBytes);
        if (result == 0) {
            if (++empties < kEmptyReceives) continue;
            return "dropped: it sent only empty messages";
        }
        if (result != -int(nb::kTimedOut)) return take(slot, result, r);
        ++slices;
        look_at_the_others(slot);
        if ((announced >> slot & 1) && slices >= kAnnouncedSlices)
            return "dropped: another machine dropped it, and it sent nothing here for 5 s";
        if (slices >= kSilenceSlices) return "dropped: it sent nothing for 30 s";
    }
}

} // namespace

void net_lockstep_start() {
    out_slots       = 0;
    announced       = 0;
    exchange_frames = 0;
    for (Ahead& a : ahead)
        a.held = false;
}

bool net_is_out(int slot) {
    return (out_slots >> slot & 1) != 0;
}

void net_put_out(int slot, const char* what, bool hang_up) {
    if (slot < 0 || slot >= kNetMaxPlayers) return;
    if (hang_up) {
        net_cancel(slot);
        if (net_slot_block(slot) && net_slot_block(slot)->f.lsn != 0)
            netbios_hang_up(net_slot_ncb(slot));
    }
    if (NCB* n = net_slot_block(slot)) n->f.lsn = 0;
    net_slot_states[slot] = kSlotNothing;
    ahead[slot].held      = false;
    if (net_is_out(slot)) return;
    out_slots |= UBYTE(1u << slot);
    std::fprintf(stderr, "kalvorent: network: slot %d %s\n", slot, what);
}

UBYTE net_send_command(int slot) {
    if (netbios_send(net_slot_ncb(slot), &command_records[net_local_player], kNetCommandBytes) != 0)
        net_put_out(slot, "dropped: its session ended", false);
    return net_complete_byte(slot);
}

UBYTE net_receive_command(int slot) {
    if (const char* why = receive_phase(slot)) net_put_out(slot, why, true);
    return net_complete_byte(slot);
}

void net_exchange_commands() {
    if (!net_available || !net_joined || net_local_player < 0) return;
    net_update_states();
    CommandRecord& own     = command_records[net_local_player];
    own.sync_word          = exchange_frames == 0 ? 0 : net_state_checksum();
    own.reserved[kOutByte] = UBYTE(out_slots & players_mask());
    ++exchange_frames;
    for (int i = 0; i < net_player_count; ++i) {
        if (i == net_local_player) {
            for (int j = 0; j < kNetMaxPlayers; ++j)
                if (net_slot_states[j] == kSlotConnected) net_send_command(j);
        } else if (net_slot_states[i] == kSlotConnected) {
            net_receive_command(i);
        }
    }
}
