// The NetBIOS stand-in's wire format: what one adapter says to another over a
// TCP connection, and the checking reader for the bytes that come in.
//
// A connection opens with a fixed hello from the side that connects:
//   "KVNB", version 1, the 32-byte key, a request kind, then 32 bytes:
//   kind 1, CALL: the name called, then the caller's name (16 bytes each);
//   kind 2, CLAIM: the name claimed (16 bytes), the claimant's listen address
//           (4 bytes, network order) and port (2 bytes, little-endian), 10
//           zero bytes.
// The side that was connected to answers one byte. To a CALL: 0 when a LISTEN
// took the call, else the NetBIOS return code of the failure (12h no LISTEN,
// 14h no such name). To a CLAIM: 0 when it lets the claimant have the name,
// 16h when it holds the name or outranks the claimant; then it closes the
// connection. After an accepted CALL the connection carries the session as
// frames:
//   type (1 byte: 1 message, 2 hang-up), length (2 bytes, little-endian), data
// A message holds 0..kWireMaxMessage bytes; a hang-up holds none. Anything else
// is a fault of the peer, and the connection is closed.
#pragma once

#include "kalv/types.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

constexpr size_t kWireKeySize     = 32;
constexpr size_t kWireNameSize    = 16;
constexpr size_t kWireMaxMessage  = 2048;
constexpr UBYTE kWireVersion      = 1;
constexpr UBYTE kWireKindCall     = 1;
constexpr UBYTE kWireKindClaim    = 2;
constexpr UBYTE kWireClaimFree    = 0x00;
constexpr UBYTE kWireClaimTaken   = 0x16;
constexpr UBYTE kWireFrameMessage = 1;
constexpr UBYTE kWireFrameHangUp  = 2;
constexpr size_t kWireHelloSize   = 4 + 1 + kWireKeySize + 1 + 2 * kWireNameSize;
constexpr size_t kWireFrameHeader = 3;

using WireKey  = std::array<UBYTE, kWireKeySize>;
using WireName = std::array<UBYTE, kWireNameSize>;

// Who claims a name: its listen address (network order) and port. Of two
// claimants the lower address, then the lower port, ranks first.
struct WireClaimant {
    std::array<UBYTE, 4> address{};
    UWORD port = 0;
    bool operator<(const WireClaimant& o) const {
        return address != o.address ? address < o.address : port < o.port;
    }
    bool operator==(const WireClaimant& o) const { return address == o.address && port == o.port; }
};

struct WireHello {
    UBYTE kind = kWireKindCall;
    WireName called{}; // CLAIM: the name claimed
    WireName caller{};
    WireClaimant claimant; // CLAIM only
};

// The hello of a CALL, as the connecting side sends it.
std::vector<UBYTE> wire_hello(const WireKey& key, const WireName& called, const WireName& caller);
// The hello of a CLAIM of `name` by the adapter listening at `claimant`.
std::vector<UBYTE> wire_claim(const WireKey& key, const WireName& name,
                              const WireClaimant& claimant);
// A session frame: a message (0..kWireMaxMessage bytes) or a hang-up.
std::vector<UBYTE> wire_frame(UBYTE type, const UBYTE* data, size_t length);

// Reads what arrives on one connection, in any pieces. First the hello (on the
// side that accepted) or the one-byte answer (on the side that called), then
// frames (a CLAIM's connection ends after the answer). Each complete item goes to `items`; the
// first fault ends the reading for good, with a reason.
class WireReader {
  public:
    enum class Start { kHello, kAnswer };
    struct Item {
        enum class Kind { kHello, kAnswer, kMessage, kHangUp } kind;
        WireHello hello;         // kHello
        UBYTE answer = 0;        // kAnswer
        std::vector<UBYTE> data; // kMessage
    };

    WireReader(Start start, const WireKey& key)
        : stage_(start == Start::kHello ? kHello : kAnswer), key_(key) {}
    // False once the bytes broke the format (then `fault()` says how).
    bool feed(const UBYTE* bytes, size_t count, std::vector<Item>& items);
    const std::string& fault() const { return fault_; }
    // True once the hello or the answer has been read.
    bool opened() const { return stage_ == kFrames || stage_ == kEnded; }
    // True after a hang-up: nothing more may follow.
    bool ended() const { return stage_ == kEnded; }

  private:
    enum Stage { kHello, kAnswer, kFrames, kEnded, kBroken };
    bool fail(const char* why);
    bool take_hello(std::vector<Item>& items);
    Stage stage_;
    WireKey key_;
    std::vector<UBYTE> pending_;
    std::string fault_;
};
