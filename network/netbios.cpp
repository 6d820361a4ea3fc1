// NetBIOS control blocks and the command routines (see netbios.h).
#include "network/netbios.h"

#include "host/host.h"

#include <algorithm>
#include <cstring>

// Runs NetBIOS commands from protected mode: a routine fills in a control block, netbios_submit
// raises the interrupt with the block's real-mode address, and the outcome is read back from the
// block's cmd_cplt byte. Message bytes pass through one send and one receive buffer that all
// control blocks share, so a received message has to be copied out before the next one arrives.
// netbios_setup must succeed before the transfer routines can work. Results are 0 or a byte count
// on success and negative on failure.
FarPtr net_control_ncb;
FarPtr net_slot_ncbs[kNetSlots];
DosBlock net_send_buffer;
DosBlock net_receive_buffer;
UWORD net_chunk_size = 0;

namespace {

constexpr UBYTE kCancelCommand = nb::kCancel;

UBYTE* block_of(ULONG offset, UWORD selector) {
    ULONG base = 0;
    if (!dpmi_selector_base(selector, &base)) return nullptr;
    return lin_to_ptr(base + offset);
}

// Has no limit of its own: a RECEIVE that gets no message ends only through the rto set in its
// control block beforehand.
void wait_complete(NCB* n) {
    while (n->f.cmd_cplt == nb::kPending)
        host_idle();
}

// Issues `command` on `p` and waits for it; minus its return code, or
// kNetNotIssued when it could not be issued.
int issue_and_wait(FarPtr p, UBYTE command) {
    NCB* n = ncb_of(p);
    // A pending block still belongs to NetBIOS, so it is refused rather than overwritten.
    if (!n || n->f.cmd_cplt == nb::kPending) return kNetNotIssued;
    n->f.command = command;
    if (netbios_submit(p) != 0) return kNetNotIssued;
    wait_complete(n);
    // Completion code 06h, for example, comes back as -6, and success as 0.
    return -int(n->f.cmd_cplt);
}

// ADD NAME and DELETE NAME: the name goes into the NCB's own name field.
int named_command(FarPtr p, UBYTE command, const char* name) {
    NCB* n = ncb_of(p);
    // Checked here as well as in issue_and_wait, because the name field is written before that
    // call.
    if (!n || n->f.cmd_cplt == nb::kPending) return kNetNotIssued;
    netbios_pad_name(n->f.name, name);
    return issue_and_wait(p, command);
}

int session_open(FarPtr p, UBYTE command, const char* call_name, int no_wait, UBYTE rto,
                 UBYTE sto) {
    NCB* n = ncb_of(p);
    if (!n || n->f.cmd_cplt == nb::kPending) return kNetNotIssued;
    netbios_pad_name(n->f.callname, call_name);
    n->f.rto = rto;
    n->f.sto = sto;
    if (!no_wait) return issue_and_wait(p, command);
    // With no_wait, 0 means only that the command was issued; how it ended shows later in
    // cmd_cplt, once netbios_pending turns false.
    n->f.command = command | nb::kNoWait;
    return netbios_submit(p) == 0 ? 0 : kNetNotIssued;
}

} // namespace

NCB* ncb_of(FarPtr p) {
    if (p.null()) return nullptr;
    return reinterpret_cast<NCB*>(block_of(p.offset, p.selector));
}

void netbios_pad_name(UBYTE* field, const char* name) {
    // A longer name loses its tail. net_slot_name cuts its prefix to 14 characters, so a one-digit
    // slot number still fits as the 15th.
    size_t length = std::min<size_t>(std::strlen(name), 15);
    std::memcpy(field, name, length);
    std::memset(field + length, ' ', 15 - length);
    field[15] = 0;
}

bool netbios_pending(FarPtr p) {
    NCB* n = ncb_of(p);
    return n && n->f.cmd_cplt == nb::kPending;
}

FarPtr netbios_alloc_ncb() {
    UWORD segment = 0, selector = 0;
    if (dpmi_alloc_dos(kNcbParagraphs, &segment, &selector) != 0) return FarPtr{};
    NCB* n = reinterpret_cast<NCB*>(lin_to_ptr(ULONG(segment) * 16));
    // Clears the 64-byte NCB and the segment word after it. A zero cmd_cplt also makes the new
    // block count as not pending.
    std::memset(n, 0, 66);
    // netbios_submit and netbios_cancel need this real-mode segment; the returned far pointer
    // holds only the selector.
    n->segment = segment;
    return FarPtr{0, selector};
}

void netbios_free_ncb(FarPtr ncb) {
    if (!ncb.null()) dpmi_free_dos(ncb.selector);
}

int netbios_alloc_buffer(DosBlock& block, UWORD size) {
    UWORD segment = 0, selector = 0;
    // Adding 16 rather than 15 leaves at least one byte to spare: 4096 bytes take 257 paragraphs.
    // The sum is done in ULONG so that a size near 65535 does not wrap.
    const UWORD paragraphs = static_cast<UWORD>((ULONG(size) + 16) / 16);
    if (dpmi_alloc_dos(paragraphs, &segment, &selector) != 0) return 1;
    std::memset(lin_to_ptr(ULONG(segment) * 16), 0, ULONG(paragraphs) * 16);
    block = DosBlock{segment, 0, selector};
    return 0;
}

void netbios_free_dos_block(ULONG offset, UWORD selector) {
    if (offset != 0 || selector != 0) dpmi_free_dos(selector);
}

int netbios_submit(FarPtr p) {
    NCB* n = ncb_of(p);
    if (!n) return -1;
    n->f.cmd_cplt = 0;
    DpmiRealCall call{};
    // The service runs in real mode and finds the block at ES:BX, so it gets the segment stored in
    // the block, not the selector.
    call.es = call.ds = n->segment;
    call.ebx          = p.offset;
    call.eax          = 0x0100;
    RealModeRegs regs{};
    regs.es  = call.es;
    regs.ds  = call.ds;
    regs.ebx = call.ebx;
    regs.eax = call.eax;
    return dpmi_real_int(kNetbiosInterrupt, regs) ? 0 : -1;
}

int netbios_present() {
    // Looks at the real-mode interrupt vector first, at 5Ch * 4 = 170h. If it is zero there is no
    // handler, and raising the interrupt would jump to address 0.
    const UBYTE* vector = lin_to_ptr(ULONG(kNetbiosInterrupt) * 4);
    if (!(vector[0] | vector[1] | vector[2] | vector[3])) return -1;
    NCB* n = ncb_of(net_control_ncb);
    if (!n || issue_and_wait(net_control_ncb, kNetPresenceCommand) == kNetNotIssued) return -1;
    // The probe is a command NetBIOS does not know, so its "bad command" answer is the proof that
    // a NetBIOS is there.
    return n->f.retcode == nb::kBadCommand ? 0 : -1;
}

int netbios_setup(UWORD chunk_size) {
    if (!net_control_ncb.null()) return 0;
    net_control_ncb = netbios_alloc_ncb();
    if (net_control_ncb.null() || netbios_present() != 0) return -1;
    if (netbios_alloc_buffer(net_send_buffer, chunk_size) != 0) return -1;
    if (netbios_alloc_buffer(net_receive_buffer, chunk_size) != 0) return -1;
    for (FarPtr& slot : net_slot_ncbs) {
        slot = netbios_alloc_ncb();
        if (slot.null()) return -1;
    }
    // Set last: until then it is 0, and the chunk routines refuse to run.
    net_chunk_size = chunk_size;
    return 0;
}

int netbios_add_name(FarPtr ncb, const char* name) {
    return named_command(ncb, nb::kAddName, name);
}

int netbios_delete_name(FarPtr ncb, const char* name) {
    return named_command(ncb, nb::kDeleteName, name);
}

int netbios_listen(FarPtr ncb, const char* call_name, int no_wait, UBYTE rto, UBYTE sto) {
    return session_open(ncb, nb::kListen, call_name, no_wait, rto, sto);
}

int netbios_call(FarPtr ncb, const char* call_name, int no_wait, UBYTE rto, UBYTE sto) {
    return session_open(ncb, nb::kCall, call_name, no_wait, rto, sto);
}

int netbios_send(FarPtr ncb, const void* data, UWORD length) {
    NCB* n     = ncb_of(ncb);
    UBYTE* out = lin_to_ptr(ULONG(net_send_buffer.segment) * 16);
    if (!n || !out || n->f.cmd_cplt == nb::kPending || length > net_chunk_size)
        return kNetNotIssued;
    // The one send buffer can serve every slot because issue_and_wait returns only after the SEND
    // has completed.
    if (length) std::memcpy(out, data, length);
    n->f.buffer_segment = net_send_buffer.segment;
    n->f.buffer_offset  = 0;
    n->f.length         = length;
    return issue_and_wait(ncb, nb::kSend);
}

int netbios_send_chunks(FarPtr ncb, const void* data, ULONG length) {
    if (net_chunk_size == 0) return kNetNotIssued;
    const UBYTE* bytes = static_cast<const UBYTE*>(data);
    for (ULONG i = 0; i < length / net_chunk_size; ++i) {
        int result = netbios_send(ncb, bytes + i * net_chunk_size, net_chunk_size);
        if (result != 0) return result;
    }
    // The remainder is sent even when it is empty. With chunks of 1024, 2500 bytes go as 1024,
    // 1024 and 452, and 2048 bytes as 1024, 1024 and 0; netbios_receive_chunks expects the same
    // sequence.
    return netbios_send(ncb, bytes + length / net_chunk_size * net_chunk_size,
                        static_cast<UWORD>(length % net_chunk_size));
}

int netbios_take_received(FarPtr ncb, void* buffer, UWORD size) {
    NCB* n          = ncb_of(ncb);
    const UBYTE* in = lin_to_ptr(ULONG(net_receive_buffer.segment) * 16);
    if (!n || !in) return kNetNotIssued;
    if (n->f.cmd_cplt != nb::kOk) return -int(n->f.cmd_cplt);
    if (n->f.length > size) return -int(nb::kIncomplete); // longer than the record it is for
    if (n->f.length) std::memcpy(buffer, in, n->f.length);
    return n->f.length;
}

int netbios_receive(FarPtr ncb, void* buffer, int no_wait, UWORD size) {
    NCB* n = ncb_of(ncb);
    if (!n || n->f.cmd_cplt == nb::kPending || net_receive_buffer.segment == 0)
        return kNetNotIssued;
    n->f.buffer_segment = net_receive_buffer.segment;
    n->f.buffer_offset  = 0;
    // Goes in as the room in the shared buffer and comes back as the length received. The caller's
    // smaller size is applied only in netbios_take_received.
    n->f.length         = net_chunk_size;
    n->f.command        = nb::kReceive | (no_wait ? nb::kNoWait : 0);
    if (netbios_submit(ncb) != 0) return kNetNotIssued;
    // Nothing is copied yet, so buffer may be null here; the caller collects the message with
    // netbios_take_received once the command has completed.
    if (no_wait) return 0;
    wait_complete(n);
    return netbios_take_received(ncb, buffer, size);
}

int netbios_receive_chunks(FarPtr ncb, void* buffer, ULONG length) {
    if (net_chunk_size == 0) return kNetNotIssued;
    UBYTE* bytes = static_cast<UBYTE*>(buffer);
    for (ULONG i = 0; i < length / net_chunk_size; ++i) {
        int result = netbios_receive(ncb, bytes + i * net_chunk_size, 0, net_chunk_size);
        // A chunk of the wrong length ends the transfer and returns its own count or failure, so
        // only a return equal to length means that everything came.
        if (result != net_chunk_size) return result;
    }
    const UWORD rest = static_cast<UWORD>(length % net_chunk_size);
    int result = netbios_receive(ncb, bytes + length / net_chunk_size * net_chunk_size, 0, rest);
    return result == rest ? static_cast<int>(length) : result;
}

int netbios_cancel(FarPtr ncb) {
    NCB* target  = ncb_of(ncb);
    NCB* control = ncb_of(net_control_ncb);
    if (!target || !control || control->f.cmd_cplt == nb::kPending) return kNetNotIssued;
    // CANCEL names its victim through the buffer address, which is why each NCB keeps its own
    // segment. It is issued on the control block because the target is still in use.
    control->f.buffer_segment = target->segment;
    control->f.buffer_offset  = 0;
    const int result          = issue_and_wait(net_control_ncb, kCancelCommand);
    if (result == kNetNotIssued) return result;
    // The target completes separately, as cancelled or with a real result if it finished first.
    // Callers read its cmd_cplt next and may reuse the block, so it must no longer be pending.
    wait_complete(target);
    return result;
}

int netbios_hang_up(FarPtr ncb) {
    return issue_and_wait(ncb, nb::kHangUp);
}
