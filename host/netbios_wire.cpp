// The checking reader of the stand-in's wire format (see netbios_wire.h).
#include "host/netbios_wire.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kMagic[4] = {'K', 'V', 'N', 'B'};
// A frame header never announces more than this; a longer one is a fault.
constexpr size_t kMaxFrame = kWireFrameHeader + kWireMaxMessage;

// Compared in full whatever the first difference, so that the time taken
// tells a stranger nothing about the key.
bool same_key(const UBYTE* a, const WireKey& b) {
    UBYTE diff = 0;
    for (size_t i = 0; i < kWireKeySize; ++i)
        diff |= static_cast<UBYTE>(a[i] ^ b[i]);
    return diff == 0;
}

// A name on the network: 15 printable characters and a 0 byte.
bool name_ok(const UBYTE* name) {
    if (name[kWireNameSize - 1] != 0) return false;
    return std::all_of(name, name + kWireNameSize - 1,
                       [](UBYTE c) { return c >= 0x20 && c < 0x7F; });
}

} // namespace

std::vector<UBYTE> wire_hello(const WireKey& key, const WireName& called, const WireName& caller) {
    std::vector<UBYTE> out(kMagic, kMagic + 4);
    out.push_back(kWireVersion);
    out.insert(out.end(), key.begin(), key.end());
    out.push_back(kWireKindCall);
    out.insert(out.end(), called.begin(), called.end());
    out.insert(out.end(), caller.begin(), caller.end());
    return out;
}

std::vector<UBYTE> wire_claim(const WireKey& key, const WireName& name,
                              const WireClaimant& claimant) {
    std::vector<UBYTE> out(kMagic, kMagic + 4);
    out.push_back(kWireVersion);
    out.insert(out.end(), key.begin(), key.end());
    out.push_back(kWireKindClaim);
    out.insert(out.end(), name.begin(), name.end());
    out.insert(out.end(), claimant.address.begin(), claimant.address.end());
    out.push_back(static_cast<UBYTE>(claimant.port & 0xFF));
    out.push_back(static_cast<UBYTE>(claimant.port >> 8));
    out.resize(kWireHelloSize, 0);
    return out;
}

std::vector<UBYTE> wire_frame(UBYTE type, const UBYTE* data, size_t length) {
    length = std::min(length, kWireMaxMessage);
    std::vector<UBYTE> out{type, static_cast<UBYTE>(length & 0xFF),
                           static_cast<UBYTE>(length >> 8)};
    if (length) out.insert(out.end(), data, data + length);
    return out;
}

bool WireReader::fail(const char* why) {
    stage_ = kBroken;
    fault_ = why;
    pending_.clear();
    return false;
}

bool WireReader::take_hello(std::vector<Item>& items) {
    const UBYTE* h = pending_.data();
    if (std::memcmp(h, kMagic, 4) != 0) return fail("not a NetBIOS stand-in connection");
    if (h[4] != kWireVersion) return fail("another version of the wire format");
    if (!same_key(h + 5, key_)) return fail("wrong key");
    const UBYTE* rest = h + 5 + kWireKeySize;
    Item item{Item::Kind::kHello, {}, 0, {}};
    WireHello& hello = item.hello;
    hello.kind       = rest[0];
    std::memcpy(hello.called.data(), rest + 1, kWireNameSize);
    if (!name_ok(hello.called.data())) return fail("a malformed name");
    const UBYTE* second = rest + 1 + kWireNameSize;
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
    items.push_back(std::move(item));
    pending_.erase(pending_.begin(), pending_.begin() + kWireHelloSize);
    stage_ = kFrames;
    return true;
}

bool WireReader::feed(const UBYTE* bytes, size_t count, std::vector<Item>& items) {
    if (stage_ == kBroken) return false;
    if (count == 0) return true;
    if (stage_ == kEnded) return fail("bytes after the hang-up");
    pending_.insert(pending_.end(), bytes, bytes + count);
    for (;;) {
        if (stage_ == kHello) {
            // A wrong magic shows in the first bytes: no need to wait for more.
            size_t have = std::min<size_t>(pending_.size(), 4);
            if (std::memcmp(pending_.data(), kMagic, have) != 0)
                return fail("not a NetBIOS stand-in connection");
            if (pending_.size() < kWireHelloSize) return true;
            if (!take_hello(items)) return false;
            continue;
        }
        if (stage_ == kAnswer) {
            if (pending_.empty()) return true;
            items.push_back(Item{Item::Kind::kAnswer, {}, pending_[0], {}});
            pending_.erase(pending_.begin());
            stage_ = kFrames;
            continue;
        }
        if (stage_ == kEnded) return pending_.empty() ? true : fail("bytes after the hang-up");
        if (pending_.size() < kWireFrameHeader) return true;
        const UBYTE type    = pending_[0];
        const size_t length = pending_[1] | size_t(pending_[2]) << 8;
        if (type != kWireFrameMessage && type != kWireFrameHangUp)
            return fail("unknown frame type");
        if (length > kWireMaxMessage) return fail("message longer than 2048 bytes");
        if (type == kWireFrameHangUp && length != 0) return fail("hang-up with data");
        static_assert(kMaxFrame <= 0xFFFF);
        if (pending_.size() < kWireFrameHeader + length) return true;
        if (type == kWireFrameHangUp) {
            items.push_back(Item{Item::Kind::kHangUp, {}, 0, {}});
            stage_ = kEnded;
        } else {
            Item item{Item::Kind::kMessage, {}, 0, {}};
            item.data.assign(pending_.begin() + kWireFrameHeader,
                             pending_.begin() + static_cast<long>(kWireFrameHeader + length));
            items.push_back(std::move(item));
        }
        pending_.erase(pending_.begin(),
                       pending_.begin() + static_cast<long>(kWireFrameHeader + length));
    }
}
