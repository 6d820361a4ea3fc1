// The stand-in's wire format (see netbios_wire.h): what is sent, the proofs,
// and the checking reader.
#include "host/netbios_wire.h"

#include <nettle/hmac.h>
#include <nettle/memops.h>
#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Builds the byte strings that two adapters send each other and turns arriving bytes back into
// items. Openings, replies and proofs share one greeting, and both sides' proofs come from
// wire_proof, so sender and checker must fill the same WireBinding. On the way in, WireReader
// gathers bytes in pending_, and stage_ picks the method that parses them. That method either
// removes a whole item and returns true, or returns true with nothing removed to wait for more. A
// fault goes through fail(), after which the reader accepts nothing.
constexpr char kMagic[4] = {'K', 'V', 'N', 'B'};

// A name on the network: 15 printable characters and a 0 byte.
bool name_ok(const UBYTE* name) {
    if (name[kWireNameSize - 1] != 0) return false;
    // Spaces pass but a 0 does not, so a name shorter than 15 characters must come padded with
    // spaces.
    return std::all_of(name, name + kWireNameSize - 1,
                       [](UBYTE c) { return c >= 0x20 && c < 0x7F; });
}

// The port goes low byte first whatever the host's byte order: 1234h becomes 34h 12h.
void put_end(std::vector<UBYTE>& out, const WireClaimant& at) {
    out.insert(out.end(), at.address.begin(), at.address.end());
    out.push_back(static_cast<UBYTE>(at.port & 0xFF));
    out.push_back(static_cast<UBYTE>(at.port >> 8));
}

std::vector<UBYTE> greeting() {
    std::vector<UBYTE> out(kMagic, kMagic + 4);
    out.push_back(kWireVersion);
    return out;
}

} // namespace

// On false the nonce may be partly filled and must not be used.
bool wire_nonce(WireNonce& nonce) {
    size_t got = 0;
    while (got < nonce.size()) {
        // getrandom may be interrupted or give fewer bytes than asked, so the loop goes on from
        // `got`. A result of 0 counts as failure, or the loop could spin.
        const ssize_t n = getrandom(nonce.data() + got, nonce.size() - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

std::vector<UBYTE> wire_opening(const WireNonce& caller_nonce) {
    std::vector<UBYTE> out = greeting();
    out.insert(out.end(), caller_nonce.begin(), caller_nonce.end());
    return out;
}

// The binding must be complete before this call, since the proof covers the caller's nonce and
// both ends as well as the nonce sent here.
std::vector<UBYTE> wire_reply(const WireKey& key, const WireBinding& binding) {
    std::vector<UBYTE> out = greeting();
    out.insert(out.end(), binding.answerer_nonce.begin(), binding.answerer_nonce.end());
    const WireProof proof = wire_proof(key, 'A', binding, {});
    out.insert(out.end(), proof.begin(), proof.end());
    return out;
}

std::vector<UBYTE> wire_call(const WireName& called, const WireName& caller) {
    std::vector<UBYTE> out{kWireKindCall};
    out.insert(out.end(), called.begin(), called.end());
    out.insert(out.end(), caller.begin(), caller.end());
    return out;
}

std::vector<UBYTE> wire_claim(const WireName& name, const WireClaimant& claimant) {
    std::vector<UBYTE> out{kWireKindClaim};
    out.insert(out.end(), name.begin(), name.end());
    put_end(out, claimant);
    // Kind, name, address and port make 23 bytes; ten zeros fill them up to 33, the length of a
    // CALL, so the reader can wait for one fixed size. take_request refuses a claim whose filler
    // is not zero.
    out.resize(kWireRequestBody, 0);
    return out;
}

std::vector<UBYTE> wire_request(const WireKey& key, const WireBinding& binding,
                                const std::vector<UBYTE>& body) {
    std::vector<UBYTE> out = body;
    const WireProof proof  = wire_proof(key, 'C', binding, body);
    out.insert(out.end(), proof.begin(), proof.end());
    return out;
}

WireProof wire_proof(const WireKey& key, UBYTE role, const WireBinding& binding,
                     const std::vector<UBYTE>& request) {
    std::vector<UBYTE> text = greeting();
    // The role byte keeps one side's proof from passing as the other's. All fields before the
    // request have fixed lengths (82 bytes together), so no two different sets of values give the
    // same text.
    text.push_back(role);
    text.insert(text.end(), binding.caller_nonce.begin(), binding.caller_nonce.end());
    text.insert(text.end(), binding.answerer_nonce.begin(), binding.answerer_nonce.end());
    put_end(text, binding.caller);
    put_end(text, binding.answerer);
    text.insert(text.end(), request.begin(), request.end());
    hmac_sha256_ctx mac;
    hmac_sha256_set_key(&mac, key.size(), key.data());
    hmac_sha256_update(&mac, text.size(), text.data());
    WireProof proof;
    hmac_sha256_digest(&mac, proof.size(), proof.data());
    return proof;
}

bool wire_proof_ok(const WireKey& key, UBYTE role, const WireBinding& binding,
                   const std::vector<UBYTE>& request, const WireProof& given) {
    const WireProof want = wire_proof(key, role, binding, request);
    // memeql_sec returns non-zero for equal bytes, the reverse of memcmp.
    return memeql_sec(want.data(), given.data(), want.size()) != 0;
}

std::vector<UBYTE> wire_frame(UBYTE type, const UBYTE* data, size_t length) {
    // Longer data is cut to 2048 bytes without notice, so a caller with more must split it. With
    // length 0 `data` is not touched and may be null. A hang-up must be given length 0, as the
    // reader refuses one with data.
    length = std::min(length, kWireMaxMessage);
    std::vector<UBYTE> out{type, static_cast<UBYTE>(length & 0xFF),
                           static_cast<UBYTE>(length >> 8)};
    if (length) out.insert(out.end(), data, data + length);
    return out;
}

// Clearing pending_ ends the use of pointers into it, so callers return this result at once. Items
// already handed out stay in the caller's list.
bool WireReader::fail(const char* why) {
    stage_ = kBroken;
    fault_ = why;
    pending_.clear();
    return false;
}

// The opening or the reply: a wrong magic or version shows in the first
// bytes, with no need to wait for the rest.
bool WireReader::take_greeting(std::vector<Item>& items) {
    // Only the bytes that have come are compared: "KV" passes and waits for more, "KX" fails at
    // once.
    const size_t have = std::min<size_t>(pending_.size(), 4);
    if (std::memcmp(pending_.data(), kMagic, have) != 0)
        return fail("not a NetBIOS stand-in connection");
    if (pending_.size() < 5) return true;
    if (pending_[4] != kWireVersion) {
        other_version_ = pending_[4];
        return fail("another version of the wire format");
    }
    const bool reply  = stage_ == kReply;
    const size_t size = reply ? kWireReplySize : kWireOpeningSize;
    if (pending_.size() < size) return true;
    Item item{reply ? Item::Kind::kReply : Item::Kind::kOpening, {}, {}, {}, 0, {}};
    std::memcpy(item.nonce.data(), pending_.data() + 5, kWireNonceSize);
    if (reply) std::memcpy(item.proof.data(), pending_.data() + 5 + kWireNonceSize, kWireProofSize);
    items.push_back(std::move(item));
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(size));
    // From here the two directions differ: after a reply comes the one-byte answer, after an
    // opening the request.
    stage_ = reply ? kAnswer : kRequest;
    return true;
}

bool WireReader::take_request(std::vector<Item>& items) {
    if (pending_.size() < kWireRequestSize) return true;
    // `h` points into pending_, so everything needed is copied out before the erase below.
    const UBYTE* h = pending_.data();
    Item item{Item::Kind::kRequest, {}, {}, {}, 0, {}};
    WireHello& hello = item.hello;
    hello.kind       = h[0];
    std::memcpy(hello.called.data(), h + 1, kWireNameSize);
    if (!name_ok(hello.called.data())) return fail("a malformed name");
    const UBYTE* second = h + 1 + kWireNameSize;
    if (hello.kind == kWireKindCall) {
        std::memcpy(hello.caller.data(), second, kWireNameSize);
        if (!name_ok(hello.caller.data())) return fail("a malformed name");
    } else if (hello.kind == kWireKindClaim) {
        std::memcpy(hello.claimant.address.data(), second, 4);
        hello.claimant.port = static_cast<UWORD>(second[4] | second[5] << 8);
        if (hello.claimant.port == 0 ||
            !std::all_of(second + 6, second + kWireNameSize, [](UBYTE b) { return b == 0; }))
            return fail("a malformed claim");
    } else {
        return fail("unknown request");
    }
    // The body is kept byte for byte because the caller's proof was made over exactly these 33
    // bytes.
    item.data.assign(h, h + kWireRequestBody);
    std::memcpy(item.proof.data(), h + kWireRequestBody, kWireProofSize);
    items.push_back(std::move(item));
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(kWireRequestSize));
    stage_ = kFrames;
    return true;
}

bool WireReader::take_frame(std::vector<Item>& items) {
    if (pending_.size() < kWireFrameHeader) return true;
    const UBYTE type    = pending_[0];
    // Bytes 00h 08h give 2048, the longest message allowed; 01h 08h give 2049 and fail. The header
    // is judged before the data is awaited, so an overlong frame is never gathered.
    const size_t length = pending_[1] | size_t(pending_[2]) << 8;
    if (type != kWireFrameMessage && type != kWireFrameHangUp) return fail("unknown frame type");
    if (length > kWireMaxMessage) return fail("message longer than 2048 bytes");
    if (type == kWireFrameHangUp && length != 0) return fail("hang-up with data");
    if (pending_.size() < kWireFrameHeader + length) return true;
    if (type == kWireFrameHangUp) {
        items.push_back(Item{Item::Kind::kHangUp, {}, {}, {}, 0, {}});
        stage_ = kEnded;
    } else {
        Item item{Item::Kind::kMessage, {}, {}, {}, 0, {}};
        item.data.assign(pending_.begin() + kWireFrameHeader,
                         pending_.begin() + static_cast<long>(kWireFrameHeader + length));
        items.push_back(std::move(item));
    }
    pending_.erase(pending_.begin(),
                   pending_.begin() + static_cast<long>(kWireFrameHeader + length));
    return true;
}

// Zero bytes are accepted even after a hang-up, but not after a fault. When this returns false,
// `items` may still hold items completed before the fault.
bool WireReader::feed(const UBYTE* bytes, size_t count, std::vector<Item>& items) {
    if (stage_ == kBroken) return false;
    if (count == 0) return true;
    if (stage_ == kEnded) return fail("bytes after the hang-up");
    pending_.insert(pending_.end(), bytes, bytes + count);
    while (!pending_.empty()) {
        const size_t before = pending_.size();
        const Stage stage   = stage_;
        bool ok             = true;
        switch (stage_) {
        case kOpening:
        case kReply: ok = take_greeting(items); break;
        case kRequest: ok = take_request(items); break;
        case kAnswer:
            // The answer's value is not judged here: the stage moves on to frames even after a
            // refusal, so the user of the item must look at it.
            items.push_back(Item{Item::Kind::kAnswer, {}, {}, {}, pending_[0], {}});
            pending_.erase(pending_.begin());
            stage_ = kFrames;
            break;
        case kFrames: ok = take_frame(items); break;
        // Reached when bytes follow the hang-up within the same call; the check above the loop
        // catches those of a later call.
        case kEnded: return fail("bytes after the hang-up");
        case kBroken: return false;
        }
        if (!ok) return false;
        // Neither a byte taken nor a stage changed means the item is incomplete. Otherwise the
        // loop goes on, so one call can yield several items: at the answer stage, 00h 01h 02h 00h
        // 41h 42h gives answer 0 and then the message "AB".
        if (pending_.size() == before && stage_ == stage) return true; // needs more bytes
    }
    return true;
}
