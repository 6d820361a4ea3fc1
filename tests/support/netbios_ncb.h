// Control blocks and buffers in DOS memory for the tests of the NetBIOS
// stand-in, and the commands run on an adapter as a program would run them.
#pragma once

#include "host/dpmi.h"
#include "host/netbios.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <cerrno>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

struct TestNcb {
    ULONG linear   = 0;
    UWORD selector = 0;
    NcbFields& f() const { return *reinterpret_cast<NcbFields*>(lin_to_ptr(linear)); }
    UWORD segment() const { return static_cast<UWORD>(linear / 16); }
};

// A zeroed block of DOS memory; its linear address (0 when none is left).
inline ULONG test_dos_block(UWORD bytes, UWORD* selector = nullptr) {
    UWORD segment = 0, sel = 0;
    if (dpmi_alloc_dos(static_cast<UWORD>((bytes + 15) / 16), &segment, &sel) != 0) return 0;
    std::memset(lin_to_ptr(ULONG(segment) * 16), 0, bytes);
    if (selector) *selector = sel;
    return ULONG(segment) * 16;
}

inline TestNcb test_ncb() {
    TestNcb n;
    n.linear = test_dos_block(80, &n.selector);
    return n;
}

// A name as NetBIOS wants it: 15 characters padded with spaces, then a 0.
inline void test_set_name(UBYTE* field, const std::string& name) {
    std::memset(field, ' ', 15);
    std::memcpy(field, name.data(), std::min<size_t>(name.size(), 15));
    field[15] = 0;
}

// The meeting place's file of a name: the hex spelling of its 16 bytes.
inline std::string test_name_file(const std::string& dir, const std::string& name) {
    UBYTE field[16];
    test_set_name(field, name);
    std::string file = dir + "/name-";
    for (UBYTE b : field) {
        file += "0123456789abcdef"[b >> 4];
        file += "0123456789abcdef"[b & 15];
    }
    return file;
}

// Issues `command` (add kNoWait for the no-wait form) on `n` with the given
// names; returns the command-complete byte after submit returned.
inline UBYTE test_issue(NetAdapter& a, const TestNcb& n, UBYTE command, const std::string& name,
                        const std::string& callname = "") {
    NcbFields& f = n.f();
    f.command    = command;
    if (!name.empty()) test_set_name(f.name, name);
    if (!callname.empty()) test_set_name(f.callname, callname);
    f.cmd_cplt = 0;
    EXPECT_TRUE(a.submit(n.linear));
    return f.cmd_cplt;
}

// Whether the adapter closed the connection `fd` within `ms` (what it said
// before is read and let go).
inline bool closed_within(NetAdapter& a, int fd, int ms) {
    for (int waited = 0; waited <= ms; waited += 50) {
        a.pump(50);
        for (;;) {
            UBYTE buffer[256];
            const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) return true;
            if (n < 0) break;
        }
    }
    return false;
}

// Pumps every adapter of the process until `n` completes; its return code.
inline UBYTE test_wait(NetAdapter& a, const TestNcb& n) {
    while (n.f().cmd_cplt == nb::kPending)
        a.pump(20);
    return n.f().cmd_cplt;
}

// SEND of `data` from a buffer at `buffer` on session `lsn`.
inline UBYTE test_send(NetAdapter& a, const TestNcb& n, ULONG buffer, UBYTE lsn,
                       const std::vector<UBYTE>& data) {
    if (!data.empty()) std::memcpy(lin_to_ptr(buffer), data.data(), data.size());
    NcbFields& f     = n.f();
    f.lsn            = lsn;
    f.buffer_segment = static_cast<UWORD>(buffer / 16);
    f.buffer_offset  = 0;
    f.length         = static_cast<UWORD>(data.size());
    return test_issue(a, n, nb::kSend, "");
}

// RECEIVE into the buffer at `buffer` (room for `room` bytes); with `wait`
// the message, else the NCB is left pending.
inline UBYTE test_receive(NetAdapter& a, const TestNcb& n, ULONG buffer, UBYTE lsn, UWORD room,
                          bool wait = true) {
    NcbFields& f     = n.f();
    f.lsn            = lsn;
    f.buffer_segment = static_cast<UWORD>(buffer / 16);
    f.buffer_offset  = 0;
    f.length         = room;
    return test_issue(a, n, wait ? nb::kReceive : UBYTE(nb::kReceive | nb::kNoWait), "");
}

// Runs `talk` (a peer played by hand over its own sockets) on a thread of its
// own while the test pumps the adapters of this process; its result.
template <typename F> auto while_pumping(NetAdapter& a, F talk) {
    std::atomic<bool> done{false};
    decltype(talk()) result{};
    std::thread t([&] {
        result = talk();
        done   = true;
    });
    while (!done)
        a.pump(10);
    t.join();
    return result;
}
