// The NetBIOS stand-in's wire format: what one adapter says to another over a
// TCP connection, and the checking reader for the bytes that come in.
//
// Both sides hold the same 32-byte key, and neither ever sends it: each
// proves that it holds it by a MAC over the other's fresh random nonce. The
// side that connects (the caller) opens:
//   "KVNB", version 2, the caller's nonce (32 bytes).
// The side connected to (the answerer) replies:
//   "KVNB", version 2, the answerer's nonce (32 bytes), the answerer's proof.
// The caller checks that proof, then sends its request and its own proof:
//   a request kind, 32 bytes, the caller's proof:
//   kind 1, CALL: the name called, then the caller's name (16 bytes each);
//   kind 2, CLAIM: the name claimed (16 bytes), the claimant's listen address
//           (4 bytes, network order) and port (2 bytes, little-endian), 10
//           zero bytes.
// A proof is HMAC-SHA-256 under the key of: "KVNB", 2, a role byte ('A' from
// the answerer, 'C' from the caller), the caller's nonce, the answerer's
// nonce, the caller's address and port and the answerer's (as each side sees
// the connection: 4 bytes network order, 2 bytes little-endian each), and in
// the caller's proof the 33 bytes of its request. Bound to the nonces and to
// the connection's two ends, a proof is good for that one connection only:
// replayed, or passed on to another connection, it proves nothing.
//
// The answerer answers one byte. To a CALL: 0 when a LISTEN took the call,
// else the NetBIOS return code of the failure (12h no LISTEN, 14h no such
// name). To a CLAIM: 0 when it lets the claimant have the name, 16h when it
// holds the name or outranks the claimant; then it closes the connection.
// After an accepted CALL the connection carries the session as frames:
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
constexpr size_t kWireNonceSize   = 32;
constexpr size_t kWireProofSize   = 32;
constexpr size_t kWireNameSize    = 16;
constexpr size_t kWireMaxMessage  = 2048;
constexpr UBYTE kWireVersion      = 2;
constexpr UBYTE kWireKindCall     = 1;
constexpr UBYTE kWireKindClaim    = 2;
constexpr UBYTE kWireClaimFree    = 0x00;
constexpr UBYTE kWireClaimTaken   = 0x16;
constexpr UBYTE kWireFrameMessage = 1;
constexpr UBYTE kWireFrameHangUp  = 2;
constexpr size_t kWireOpeningSize = 4 + 1 + kWireNonceSize;
constexpr size_t kWireReplySize   = 4 + 1 + kWireNonceSize + kWireProofSize;
constexpr size_t kWireRequestBody = 1 + 2 * kWireNameSize;
constexpr size_t kWireRequestSize = kWireRequestBody + kWireProofSize;
constexpr size_t kWireFrameHeader = 3;

using WireKey   = std::array<UBYTE, kWireKeySize>;
using WireNonce = std::array<UBYTE, kWireNonceSize>;
using WireProof = std::array<UBYTE, kWireProofSize>;
using WireName  = std::array<UBYTE, kWireNameSize>;

// One end of a connection, or where an adapter listens: address (network
// order) and port. Of two claimants the lower address, then the lower port,
// ranks first.
struct WireClaimant {
    std::array<UBYTE, 4> address{};
    UWORD port = 0;
    bool operator<(const WireClaimant& o) const {
        return address != o.address ? address < o.address : port < o.port;
    }
    bool operator==(const WireClaimant& o) const { return address == o.address && port == o.port; }
};

// What both proofs of one connection are bound to.
struct WireBinding {
    WireNonce caller_nonce{}, answerer_nonce{};
    WireClaimant caller, answerer;
};

struct WireHello {
    UBYTE kind = kWireKindCall;
    WireName called{}; // CLAIM: the name claimed
    WireName caller{};
    WireClaimant claimant; // CLAIM only
};

// Fresh random bytes from the kernel; false when it has none to give.
bool wire_nonce(WireNonce& nonce);
// The caller's opening and the answerer's reply.
std::vector<UBYTE> wire_opening(const WireNonce& caller_nonce);
std::vector<UBYTE> wire_reply(const WireKey& key, const WireBinding& binding);
// The body of a request: a CALL of `called` by `caller`, or a CLAIM of `name`
// by the adapter listening at `claimant`.
std::vector<UBYTE> wire_call(const WireName& called, const WireName& caller);
std::vector<UBYTE> wire_claim(const WireName& name, const WireClaimant& claimant);
// A request as sent: its body, then the caller's proof.
std::vector<UBYTE> wire_request(const WireKey& key, const WireBinding& binding,
                                const std::vector<UBYTE>& body);
// The proof of `role` ('A' or 'C'); `request` is empty for the answerer's.
WireProof wire_proof(const WireKey& key, UBYTE role, const WireBinding& binding,
                     const std::vector<UBYTE>& request);
// Whether `given` is that proof, compared in constant time.
bool wire_proof_ok(const WireKey& key, UBYTE role, const WireBinding& binding,
                   const std::vector<UBYTE>& request, const WireProof& given);
// A session frame: a message (0..kWireMaxMessage bytes) or a hang-up.
std::vector<UBYTE> wire_frame(UBYTE type, const UBYTE* data, size_t length);

// Reads what arrives on one connection, in any pieces. The answerer's reader
// takes the opening, then the request, then frames; the caller's the reply,
// then the one-byte answer, then frames (a CLAIM's connection ends after the
// answer). Each complete item goes to `items`; the first fault ends the
// reading for good, with a reason. The reader checks the form only: the
// proofs are the adapter's to check, against its key.
class WireReader {
  public:
    enum class Start { kOpening, kReply };
    struct Item {
        enum class Kind { kOpening, kReply, kRequest, kAnswer, kMessage, kHangUp } kind;
        WireNonce nonce{};       // kOpening, kReply
        WireProof proof{};       // kReply, kRequest
        WireHello hello;         // kRequest
        UBYTE answer = 0;        // kAnswer
        std::vector<UBYTE> data; // kMessage; kRequest: its body as it came
    };

    explicit WireReader(Start start) : stage_(start == Start::kOpening ? kOpening : kReply) {}
    // False once the bytes broke the format (then `fault()` says how).
    bool feed(const UBYTE* bytes, size_t count, std::vector<Item>& items);
    const std::string& fault() const { return fault_; }
    // The version the other side spoke when it was not ours; 0 otherwise.
    UBYTE other_version() const { return other_version_; }
    // True once the request or the answer has been read.
    bool opened() const { return stage_ == kFrames || stage_ == kEnded; }
    // True after a hang-up: nothing more may follow.
    bool ended() const { return stage_ == kEnded; }
    // Bytes taken in that make no whole item yet.
    size_t buffered() const { return pending_.size(); }

  private:
    enum Stage { kOpening, kReply, kRequest, kAnswer, kFrames, kEnded, kBroken };
    bool fail(const char* why);
    bool take_greeting(std::vector<Item>& items);
    bool take_request(std::vector<Item>& items);
    bool take_frame(std::vector<Item>& items);
    Stage stage_;
    UBYTE other_version_ = 0;
    std::vector<UBYTE> pending_;
    std::string fault_;
};
