// The stand-in's wire format: both sides of the handshake and the frames,
// read in pieces of any size; the proofs, each good for one connection only;
// and the faults that end a reading for good.
#include "host/netbios.h"
#include "host/netbios_wire.h"

#include "tests/support/net_wire_peer.h"
#include "tests/support/netbios_ncb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Byte i is seed + 7 * i modulo 256, so pattern(3, 3) is 3, 10, 17. As 7 is odd, the values repeat
// only after 256 bytes, and a byte lost or doubled in a long message shows in the comparison.
std::vector<UBYTE> pattern(size_t length, UBYTE seed) {
    std::vector<UBYTE> v(length);
    for (size_t i = 0; i < length; ++i)
        v[i] = static_cast<UBYTE>(seed + i * 7);
    return v;
}

// The two ends differ in nonce, address and port, so a proof made with caller and answerer swapped
// covers other bytes.
WireBinding test_binding() {
    WireBinding b;
    b.caller_nonce.fill(0x11);
    b.answerer_nonce.fill(0x22);
    b.caller   = {{127, 0, 0, 2}, 40000};
    b.answerer = {{127, 0, 0, 3}, 7693};
    return b;
}

std::vector<UBYTE> joined(std::vector<std::vector<UBYTE>> parts) {
    std::vector<UBYTE> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The hang-up has to come last, since the reader takes bytes after it as a fault. The lengths are
// the edges: nothing, one byte, and 2048, one less than the size FaultsEndTheReading sees refused.
std::vector<UBYTE> test_frames() {
    std::vector<UBYTE> bytes;
    for (size_t length : {0u, 1u, 2048u}) {
        // The temporary from pattern() lives until this statement ends, long enough for wire_frame
        // to read through its pointer.
        auto f = wire_frame(kWireFrameMessage, pattern(length, 3).data(), length);
        bytes.insert(bytes.end(), f.begin(), f.end());
    }
    auto bye = wire_frame(kWireFrameHangUp, nullptr, 0);
    return joined({bytes, bye});
}

// Both sides of a call, each read in pieces of every size: the answerer
// reads the opening, the request with its proof and the frames; the caller
// the reply with its proof, the answer and the frames.
TEST(NetWire, BothSidesOfACallReadInAnyPieces) {
    const WireKey key   = test_key(7);
    const WireBinding b = test_binding();
    const auto body     = wire_call(wname("KALVORENT0"), wname("KALVORENT1"));
    // This makes six items: the opening, the request, three messages and the hang-up.
    const auto answerer_in =
        joined({wire_opening(b.caller_nonce), wire_request(key, b, body), test_frames()});
    // The answer is one bare byte between the reply and the frames, so this side also comes to six
    // items.
    const auto caller_in = joined({wire_reply(key, b), {nb::kOk}, test_frames()});
    using Kind           = WireReader::Item::Kind;
    // Pieces of one byte cut every longer field apart, so the reader has to carry unfinished
    // fields from one feed to the next.
    for (size_t piece : {1u, 5u, 70u, 4096u}) {
        SCOPED_TRACE(piece);
        for (bool answerer : {true, false}) {
            WireReader r(answerer ? WireReader::Start::kOpening : WireReader::Start::kReply);
            const auto& bytes = answerer ? answerer_in : caller_in;
            // One list serves the whole stream: feed adds to it, and a piece that completes
            // nothing leaves it as it was.
            std::vector<WireReader::Item> items;
            for (size_t at = 0; at < bytes.size(); at += piece)
                ASSERT_TRUE(r.feed(bytes.data() + at, std::min(piece, bytes.size() - at), items))
                    << r.fault();
            ASSERT_EQ(items.size(), answerer ? 6u : 6u);
            if (answerer) {
                EXPECT_EQ(items[0].kind, Kind::kOpening);
                EXPECT_EQ(items[0].nonce, b.caller_nonce);
                EXPECT_EQ(items[1].kind, Kind::kRequest);
                EXPECT_EQ(items[1].hello.kind, kWireKindCall);
                EXPECT_EQ(items[1].hello.called, wname("KALVORENT0"));
                EXPECT_EQ(items[1].hello.caller, wname("KALVORENT1"));
                EXPECT_EQ(items[1].data, body);
                // The proof is checked over the bytes the reader handed back, so the request has
                // to come through unaltered, not just decoded into names.
                EXPECT_TRUE(wire_proof_ok(key, 'C', b, items[1].data, items[1].proof));
            } else {
                EXPECT_EQ(items[0].kind, Kind::kReply);
                EXPECT_EQ(items[0].nonce, b.answerer_nonce);
                // The answerer's proof covers an empty request; the binding and the role 'A' tie
                // it to this call.
                EXPECT_TRUE(wire_proof_ok(key, 'A', b, {}, items[0].proof));
                EXPECT_EQ(items[1].kind, Kind::kAnswer);
                EXPECT_EQ(items[1].answer, nb::kOk);
            }
            EXPECT_EQ(items[2].data.size(), 0u);
            EXPECT_EQ(items[3].data, pattern(1, 3));
            EXPECT_EQ(items[4].data, pattern(2048, 3));
            EXPECT_EQ(items[5].kind, Kind::kHangUp);
            EXPECT_TRUE(r.ended());
        }
    }
}

// A proof holds for its own key, role, nonces, ends and request only: any
// one of them changed, it fails. Nothing the two sides send holds the key.
TEST(NetWire, AProofHoldsForItsConnectionOnly) {
    const WireKey key        = test_key(7);
    const WireBinding b      = test_binding();
    const auto body          = wire_call(wname("A"), wname("B"));
    // Both proofs share key and binding and differ in role and request, which is why they must not
    // come out equal.
    const WireProof caller   = wire_proof(key, 'C', b, body);
    const WireProof answerer = wire_proof(key, 'A', b, {});
    EXPECT_TRUE(wire_proof_ok(key, 'C', b, body, caller));
    EXPECT_TRUE(wire_proof_ok(key, 'A', b, {}, answerer));
    EXPECT_NE(caller, answerer);
    // The change is made to a copy, so b stays as the proofs were made with and one case does not
    // leak into the next.
    auto changed = [&](auto change) {
        WireBinding c = b;
        change(c);
        return c;
    };
    struct Case {
        const char* what;
        WireKey key;
        UBYTE role;
        WireBinding binding;
        std::vector<UBYTE> request;
    } cases[] = {
        {"another key", test_key(8), 'C', b, body},
        {"the answerer's role", key, 'A', b, body},
        {"another caller nonce", key, 'C', changed([](WireBinding& c) { c.caller_nonce[31] ^= 1; }),
         body},
        {"another answerer nonce", key, 'C',
         changed([](WireBinding& c) { c.answerer_nonce[0] ^= 1; }), body},
        {"another caller port", key, 'C', changed([](WireBinding& c) { c.caller.port++; }), body},
        {"another answerer address", key, 'C',
         changed([](WireBinding& c) { c.answerer.address[3] = 4; }), body},
        {"another request", key, 'C', b, wire_call(wname("A"), wname("C"))},
    };
    // Every row is checked against the same caller proof and departs from its inputs in one place,
    // some by a single bit (0x11 to 0x10 in the last nonce byte). A row that passes names an input
    // the proof fails to cover.
    for (const Case& c : cases)
        EXPECT_FALSE(wire_proof_ok(c.key, c.role, c.binding, c.request, caller)) << c.what;
    const auto sent =
        joined({wire_opening(b.caller_nonce), wire_reply(key, b), wire_request(key, b, body)});
    // The search looks for the key as one unbroken run of bytes; getting the end back means it was
    // not found.
    EXPECT_EQ(std::search(sent.begin(), sent.end(), key.begin(), key.end()), sent.end());
    // Both start as zeros, so a wire_nonce that reported success without filling them would leave
    // them equal and fail below.
    WireNonce one{}, two{};
    ASSERT_TRUE(wire_nonce(one));
    ASSERT_TRUE(wire_nonce(two));
    EXPECT_NE(one, two);
}

TEST(NetWire, FaultsEndTheReading) {
    const WireKey key   = test_key(7);
    const WireBinding b = test_binding();
    // A sound opening and request, so that a tail added by with() is read as frames and the fault
    // lies in the tail alone.
    const auto opened   = joined(
          {wire_opening(b.caller_nonce), wire_request(key, b, wire_call(wname("A"), wname("B")))});
    auto with    = [&](std::vector<UBYTE> tail) { return joined({opened, tail}); };
    // Replaces one byte of the sound stream. Offset 4 is the version, after the four letters that
    // open the stream.
    auto altered = [&](size_t at, UBYTE value) {
        std::vector<UBYTE> v = opened;
        v[at]                = value;
        return v;
    };
    // The request starts right after the opening: its kind at offset 0, then a 16-byte name at
    // offsets 1 to 16 whose last byte must be 0.
    const size_t request = kWireOpeningSize;
    // What a peer of the first version said: the key itself, in the clear.
    const auto first_version = joined({{'K', 'V', 'N', 'B', 1},
                                       std::vector<UBYTE>(key.begin(), key.end()),
                                       wire_call(wname("A"), wname("B"))});
    // A frame starts with its kind and a length, low byte first: 0x01, 0x08 is 1 + 8 * 256 = 2049.
    // No body follows in that row, so the reader must refuse on the length alone rather than wait
    // for the data.
    struct Case {
        const char* what;
        WireReader::Start side;
        std::vector<UBYTE> bytes;
        UBYTE version; // the other version read, 0 for none
    } cases[] = {
        {"garbage", WireReader::Start::kOpening, {'G', 'E', 'T', ' ', '/'}, 0},
        {"the first version", WireReader::Start::kOpening, first_version, 1},
        {"a later version", WireReader::Start::kOpening, altered(4, 9), 9},
        {"unknown request", WireReader::Start::kOpening, altered(request, 7), 0},
        {"name without its 0", WireReader::Start::kOpening, altered(request + 16, 'X'), 0},
        {"control character in a name", WireReader::Start::kOpening, altered(request + 1, 7), 0},
        {"message of 2049 bytes", WireReader::Start::kOpening, with({1, 0x01, 0x08}), 0},
        {"unknown frame", WireReader::Start::kOpening, with({9, 0, 0}), 0},
        {"hang-up with data", WireReader::Start::kOpening, with({2, 1, 0, 'x'}), 0},
        {"bytes after the hang-up", WireReader::Start::kOpening, with({2, 0, 0, 1, 0, 0}), 0},
        {"a reply of the first version", WireReader::Start::kReply, {'K', 'V', 'N', 'B', 1}, 1},
        {"a reply that is no reply", WireReader::Start::kReply, {0}, 0},
    };
    for (const Case& c : cases) {
        WireReader r(c.side);
        std::vector<WireReader::Item> items;
        // The whole stream goes in at once, so items completed before the fault may already be in
        // the list; the result of feed is what tells.
        EXPECT_FALSE(r.feed(c.bytes.data(), c.bytes.size(), items)) << c.what;
        EXPECT_FALSE(r.fault().empty()) << c.what;
        EXPECT_EQ(r.other_version(), c.version) << c.what;
        // The byte offered here would begin a good opening, yet it is refused: after a fault a new
        // reader is needed.
        EXPECT_FALSE(r.feed(opened.data(), 1, items)) << c.what << ": stays broken";
    }
}

} // namespace
