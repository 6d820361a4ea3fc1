// The lowest layer of network play: NetBIOS control blocks and two transfer
// buffers in conventional DOS memory, handed to the real-mode NetBIOS service
// (interrupt 5Ch) through the DPMI host, and one routine per command that the
// session layer uses. Every routine that waits polls the command-complete
// byte of its control block, letting the machine idle between polls.
#pragma once

#include "host/netbios.h"
#include "kalv/types.h"

#include <cstddef>

// A protected-mode far pointer to a DOS block: offset (always 0) and selector.
struct FarPtr {
    ULONG offset   = 0;
    UWORD selector = 0;
    bool null() const { return offset == 0 && selector == 0; }
};

// A control block in a block of 5 paragraphs: the 64-byte NCB, then the
// block's own real-mode segment, so that another NCB can point at it.
#pragma pack(push, 1)
struct NCB {
    NcbFields f;
    UWORD segment;
    UBYTE spare[14];
};
// A conventional-memory buffer: segment, offset (0) and selector.
struct DosBlock {
    UWORD segment;
    ULONG offset;
    UWORD selector;
};
// The DPMI real-mode call structure of function 0300h.
struct DpmiRealCall {
    ULONG edi, esi, ebp, reserved, ebx, edx, ecx, eax;
    UWORD flags, es, ds, fs, gs, ip, cs, sp, ss;
};
#pragma pack(pop)
static_assert(sizeof(NCB) == 80 && offsetof(NCB, segment) == 64);
static_assert(sizeof(DosBlock) == 8 && offsetof(DosBlock, selector) == 6);
static_assert(sizeof(DpmiRealCall) == 50 && offsetof(DpmiRealCall, eax) == 28);
static_assert(offsetof(DpmiRealCall, es) == 34 && offsetof(DpmiRealCall, ds) == 36);

constexpr UWORD kNcbParagraphs      = 5;
constexpr UBYTE kNetPresenceCommand = 0x7F;
constexpr int kNetNotIssued         = -99; // the command could not be handed to NetBIOS
constexpr int kNetSlots             = 8;

extern FarPtr net_control_ncb;
extern FarPtr net_slot_ncbs[kNetSlots];
extern DosBlock net_send_buffer;
extern DosBlock net_receive_buffer;
extern UWORD net_chunk_size;

// The NCB a far pointer points at; null for a null pointer or a freed block.
NCB* ncb_of(FarPtr p);

int netbios_setup(UWORD chunk_size);
FarPtr netbios_alloc_ncb();
void netbios_free_ncb(FarPtr ncb);
int netbios_alloc_buffer(DosBlock& block, UWORD size);
void netbios_free_dos_block(ULONG offset, UWORD selector);
int netbios_present();
int netbios_submit(FarPtr ncb);
int netbios_add_name(FarPtr ncb, const char* name);
int netbios_delete_name(FarPtr ncb, const char* name);
int netbios_listen(FarPtr ncb, const char* call_name, int no_wait, UBYTE receive_timeout,
                   UBYTE send_timeout);
int netbios_call(FarPtr ncb, const char* call_name, int no_wait, UBYTE receive_timeout,
                 UBYTE send_timeout);
int netbios_send(FarPtr ncb, const void* data, UWORD length);
int netbios_send_chunks(FarPtr ncb, const void* data, ULONG length);
// Receives one message into `buffer`, which holds `size` bytes: a longer
// message is refused (minus 06h) and nothing is written past `size`.
int netbios_receive(FarPtr ncb, void* buffer, int no_wait, UWORD size);
int netbios_receive_chunks(FarPtr ncb, void* buffer, ULONG length);
int netbios_cancel(FarPtr ncb);
int netbios_hang_up(FarPtr ncb);
// Copies the received bytes of a completed no-wait RECEIVE into `buffer`
// (at most `size`); the byte count, or minus the failure.
int netbios_take_received(FarPtr ncb, void* buffer, UWORD size);
// The name padded as NetBIOS wants it: 15 characters with spaces, then a 0.
void netbios_pad_name(UBYTE* field, const char* name);
// True while a no-wait command is pending on the NCB.
bool netbios_pending(FarPtr ncb);
