// The NetBIOS stand-in: one adapter per process, serving interrupt 5Ch with
// the control blocks (NCBs) of the NetBIOS interface, carried over TCP.
//
// Commands, in their wait form and their no-wait form (+80h): ADD NAME (30h),
// DELETE NAME (31h), CALL (10h), LISTEN (11h), SEND (14h), RECEIVE (15h),
// HANG UP (12h) and CANCEL (35h); anything else answers 03h (invalid command),
// which is how a program tells that NetBIOS is there. A no-wait command reads
// FFh in its command-complete byte when the call returns; its completion
// writes the other fields first and that byte last, on the program's own
// thread when it next enters the host (its polls of that byte call
// host_idle(), which waits on the connections rather than spinning).
//
// Which machines take part (KALV_NET):
//   unset     this user's processes on this machine, over loopback;
//   "off"     no NetBIOS at all;
//   else      ";"-separated settings: listen=ADDR:PORT (where this adapter
//             listens and where its connections leave from), peer=HOST:PORT
//             (repeatable: then only those hosts, by address, with whom
//             names are agreed too), dir=PATH (the
//             meeting directory, absolute), log=PATH (a flushed line per
//             message sent: "SEND <name> <remote name> <length> <hex>").
// A bad value gives one line on stderr and no NetBIOS.
#pragma once

#include "host/netbios_names.h"
#include "kalv/types.h"

#include <memory>
#include <string>
#include <vector>

constexpr UBYTE kNetbiosInterrupt = 0x5C;

// The NetBIOS control block, as NetBIOS reads and writes it.
#pragma pack(push, 1)
struct NcbFields {
    UBYTE command;
    UBYTE retcode;
    UBYTE lsn; // local session number
    UBYTE num; // name number
    UWORD buffer_offset;
    UWORD buffer_segment;
    UWORD length;
    UBYTE callname[16];
    UBYTE name[16];
    UBYTE rto; // receive time-out, 500 ms units, 0 none
    UBYTE sto; // send time-out
    ULONG post;
    UBYTE lana_num;
    UBYTE cmd_cplt; // FFh while pending, else the final return code
    UBYTE reserved[14];
};
#pragma pack(pop)
static_assert(sizeof(NcbFields) == 64);
static_assert(offsetof(NcbFields, buffer_segment) == 6 && offsetof(NcbFields, length) == 8);
static_assert(offsetof(NcbFields, callname) == 10 && offsetof(NcbFields, name) == 26);
static_assert(offsetof(NcbFields, rto) == 42 && offsetof(NcbFields, cmd_cplt) == 49);

// NetBIOS command and return codes.
namespace nb {
constexpr UBYTE kNoWait = 0x80;
constexpr UBYTE kCall = 0x10, kListen = 0x11, kHangUp = 0x12, kSend = 0x14, kReceive = 0x15;
constexpr UBYTE kAddName = 0x30, kDeleteName = 0x31, kCancel = 0x35;
constexpr UBYTE kOk = 0x00, kBadLength = 0x01, kBadCommand = 0x03, kTimedOut = 0x05,
                kIncomplete = 0x06, kBadSession = 0x08, kClosed = 0x0A, kCancelled = 0x0B,
                kDuplicateLocal = 0x0D, kTableFull = 0x0E, kSessionsFull = 0x11, kRejected = 0x12,
                kNoSuchName = 0x14, kBadName = 0x15, kNameTaken = 0x16, kAborted = 0x18,
                kNameConflict = 0x19, kTooLate = 0x24, kPending = 0xFF;
} // namespace nb

struct NetSettings {
    bool enabled     = true;
    bool peers_given = false;
    NetEndpoint listen{"127.0.0.1", 0};
    std::vector<NetEndpoint> peers;
    std::string dir; // empty: NetRendezvous::default_directory()
    std::string log;
};
bool parse_net_settings(const std::string& text, NetSettings& out, std::string& error);

class NetAdapterImpl;

// One adapter: its own name table and sessions. The process has one, serving
// interrupt 5Ch; tests make more to play several machines in one process.
class NetAdapter {
  public:
    NetAdapter();
    ~NetAdapter();
    NetAdapter(const NetAdapter&)            = delete;
    NetAdapter& operator=(const NetAdapter&) = delete;

    // Opens the listening socket and the meeting place; false with a message.
    bool start(const NetSettings& settings, std::string& error);
    bool started() const;
    // Runs the NCB at linear address `ncb`. The wait form returns complete;
    // the no-wait form returns with FFh in the command-complete byte. False
    // when refused: no NCB there, or one with a command still pending.
    bool submit(ULONG ncb);
    // Reads the connections and completes what can complete, waiting up to
    // `wait_ms` for something to arrive when nothing did.
    void pump(int wait_ms);
    // True while a command is pending or a connection is open.
    bool busy() const;
    // The DOS block [linear, linear + size) was freed: its NCBs are forgotten.
    void forget(ULONG linear, ULONG size);
    // Where it listens (after start).
    NetEndpoint endpoint() const;

  private:
    std::unique_ptr<NetAdapterImpl> impl_;
};

// The process's adapter, as KALV_NET (or a test) configures it. Power-on sets
// vector 5Ch and its service unless the settings say "off" or are bad.
void netbios_power_on();
void netbios_power_off();
// Tests: the process adapter as given here from now on (power-off first).
void netbios_use_settings(const NetSettings& settings);
