// The NetBIOS stand-in on arbitrary input: the bytes of a connection, cut
// into pieces at points the input chooses, go through the wire reader of
// either side; then the input's first 64 bytes are run as a no-wait NCB on a
// fresh adapter.
// Nothing may crash, no message may exceed 2048 bytes, and a reader that
// failed stays failed.
#include "host/dpmi.h"
#include "host/machine.h"
#include "host/netbios.h"
#include "host/netbios_wire.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/temp_files.h"

namespace {

void read_connection(const uint8_t* data, size_t size, WireReader::Start side) {
    WireReader reader(side);
    std::vector<WireReader::Item> items;
    bool failed = false;
    for (size_t at = 0; at < size;) {
        size_t piece = 1 + data[at] % 97;
        piece        = std::min(piece, size - at);
        bool ok      = reader.feed(data + at, piece, items);
        if (failed && ok) std::abort();
        failed = failed || !ok;
        at += piece;
    }
    for (const auto& item : items)
        if (item.data.size() > kWireMaxMessage) std::abort();
}

void run_ncb(const uint8_t* data, size_t size) {
    static TempDir meeting("fuzz_netbios");
    static ULONG ncb = 0;
    if (ncb == 0) {
        host_reset();
        UWORD seg = 0, sel = 0;
        if (dpmi_alloc_dos(5, &seg, &sel) != 0 || dpmi_alloc_dos(130, &sel, &sel) != 0)
            std::abort();
        ncb = ULONG(seg) * 16; // a buffer of 2 KiB follows it
    }
    NcbFields f{};
    if (size) std::memcpy(&f, data, std::min(size, sizeof f));
    f.command |= nb::kNoWait; // a wait-form LISTEN would wait for ever
    std::memcpy(lin_to_ptr(ncb), &f, sizeof f);
    NetSettings settings;
    settings.dir = meeting.path().string();
    NetAdapter adapter;
    std::string error;
    if (!adapter.start(settings, error)) std::abort();
    adapter.submit(ncb);
    adapter.pump(0);
    adapter.pump(0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    read_connection(data, size, WireReader::Start::kOpening);
    read_connection(data, size, WireReader::Start::kReply);
    run_ncb(data, size);
    return 0;
}

// Both sides of a connection (every input is read as either): what an
// answerer reads (the opening, a CALL and a session, or a CLAIM) and what a
// caller reads (the reply, the answer and a session).
std::vector<std::vector<uint8_t>> kalv_fuzz_seeds() {
    WireKey key{};
    WireBinding binding;
    binding.caller_nonce.fill(0x11);
    binding.answerer_nonce.fill(0x22);
    binding.caller   = {{127, 0, 0, 2}, 40000};
    binding.answerer = {{127, 0, 0, 3}, 7693};
    WireName a{}, b{};
    std::memcpy(a.data(), "KALVORENT0     ", 16);
    std::memcpy(b.data(), "KALVORENT1     ", 16);
    std::vector<UBYTE> session;
    for (size_t length : {0u, 25u, 1069u}) {
        std::vector<UBYTE> body(length, 0x41);
        auto frame = wire_frame(kWireFrameMessage, body.data(), length);
        session.insert(session.end(), frame.begin(), frame.end());
    }
    auto bye = wire_frame(kWireFrameHangUp, nullptr, 0);
    session.insert(session.end(), bye.begin(), bye.end());
    auto joined = [](std::vector<std::vector<UBYTE>> parts) {
        std::vector<uint8_t> out;
        for (const auto& part : parts)
            out.insert(out.end(), part.begin(), part.end());
        return out;
    };
    const auto opening = wire_opening(binding.caller_nonce);
    const auto call    = joined({opening, wire_request(key, binding, wire_call(a, b)), session});
    const auto claim   = joined(
          {opening, wire_request(key, binding, wire_claim(a, WireClaimant{{127, 0, 0, 2}, 7692}))});
    const auto reply = joined({wire_reply(key, binding), {0x00}, session});
    const auto bare  = joined({wire_reply(key, binding), {kWireClaimTaken}});
    std::vector<uint8_t> add(64, 0);
    add[0] = nb::kAddName;
    std::memcpy(add.data() + 26, "KALVORENT3     ", 16);
    std::vector<uint8_t> receive(64, 0);
    receive[0] = nb::kReceive;
    receive[2] = 1;
    receive[8] = 0x19;
    return {call, claim, reply, bare, add, receive, {0x01, 0x00, 0x01, 0x00}};
}
