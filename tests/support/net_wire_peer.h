// Either side of the stand-in's wire handshake played by hand over a plain
// socket, for tests that talk to adapters as a peer would (honest, with the
// key) or as a stranger would (with another key, or replaying what it heard).
// Every read gives up after a generous guard time, so that a test fails
// rather than hangs.
#pragma once

#include "host/netbios_wire.h"
#include "tests/support/netbios_ncb.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

constexpr int kWireGuardMs = 30000;

inline WireKey test_key(UBYTE fill) {
    WireKey k;
    k.fill(fill);
    return k;
}

inline WireName wname(const std::string& s) {
    WireName n{};
    test_set_name(n.data(), s);
    return n;
}

// A connection from `from` (any port) to `to_address:to_port`; -1 when
// refused.
inline int wire_connect(const std::string& from, const std::string& to_address, uint16_t to_port) {
    const int fd   = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa = {};
    sa.sin_family  = AF_INET;
    inet_pton(AF_INET, from.c_str(), &sa.sin_addr);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        if (fd >= 0) close(fd);
        return -1;
    }
    sa.sin_port = htons(to_port);
    inet_pton(AF_INET, to_address.c_str(), &sa.sin_addr);
    if (connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

inline bool wire_send(int fd, const std::vector<UBYTE>& bytes) {
    return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
}

// Exactly `count` bytes; false when the connection ends or the guard passes.
inline bool wire_read(int fd, std::vector<UBYTE>& out, size_t count) {
    out.assign(count, 0);
    for (size_t got = 0; got < count;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, kWireGuardMs) != 1) return false;
        const ssize_t n = recv(fd, out.data() + got, count - got, 0);
        if (n <= 0) return false;
        got += size_t(n);
    }
    return true;
}

// Whether the other side closed the connection (after anything it still
// sent), within the guard.
inline bool wire_closed(int fd) {
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, kWireGuardMs) != 1) return false;
        UBYTE buffer[256];
        if (recv(fd, buffer, sizeof buffer, 0) <= 0) return true;
    }
}

// The two ends of a connection as the proofs name them.
inline WireClaimant wire_end(int fd, bool peer) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    (peer ? getpeername : getsockname)(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    WireClaimant c;
    std::memcpy(c.address.data(), &sa.sin_addr, 4);
    c.port = ntohs(sa.sin_port);
    return c;
}

// The caller's side: the opening, the reply (whose proof is checked only
// when `check` is set), the request with a proof under `key` (and `stray`
// bytes more with it). The answer byte, or -1 when there was none (the other
// side closed first, or its proof failed).
inline int wire_call_as(int fd, const WireKey& key, const std::vector<UBYTE>& body,
                        bool check = true, size_t stray = 0) {
    WireBinding b;
    b.caller_nonce.fill(0x5C);
    b.caller   = wire_end(fd, false);
    b.answerer = wire_end(fd, true);
    std::vector<UBYTE> reply, answer;
    if (!wire_send(fd, wire_opening(b.caller_nonce)) || !wire_read(fd, reply, kWireReplySize))
        return -1;
    std::memcpy(b.answerer_nonce.data(), reply.data() + 5, kWireNonceSize);
    WireProof proof;
    std::memcpy(proof.data(), reply.data() + 5 + kWireNonceSize, kWireProofSize);
    if (check && !wire_proof_ok(key, 'A', b, {}, proof)) return -1;
    std::vector<UBYTE> request = wire_request(key, b, body);
    request.resize(request.size() + stray, 0);
    if (!wire_send(fd, request) || !wire_read(fd, answer, 1)) return -1;
    return answer[0];
}

// The answerer's side: reads the opening, replies with a proof under `key`,
// reads the request. Its body when the caller's proof holds, else empty.
inline std::vector<UBYTE> wire_answer_as(int fd, const WireKey& key) {
    WireBinding b;
    b.answerer_nonce.fill(0xA3);
    b.caller   = wire_end(fd, true);
    b.answerer = wire_end(fd, false);
    std::vector<UBYTE> opening, request;
    if (!wire_read(fd, opening, kWireOpeningSize)) return {};
    std::memcpy(b.caller_nonce.data(), opening.data() + 5, kWireNonceSize);
    if (!wire_send(fd, wire_reply(key, b)) || !wire_read(fd, request, kWireRequestSize)) return {};
    std::vector<UBYTE> body(request.begin(), request.begin() + kWireRequestBody);
    WireProof proof;
    std::memcpy(proof.data(), request.data() + kWireRequestBody, kWireProofSize);
    return wire_proof_ok(key, 'C', b, body, proof) ? body : std::vector<UBYTE>{};
}

// Everything a connection says until it ends (or the guard passes).
inline std::vector<UBYTE> wire_all_said(int fd) {
    std::vector<UBYTE> said;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        UBYTE buffer[512];
        if (poll(&p, 1, kWireGuardMs) != 1) return said;
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return said;
        said.insert(said.end(), buffer, buffer + n);
    }
}

// A caller with a proof from elsewhere: says `opening`, reads the reply,
// sends `body` with `proof`. The answer byte, or -1 for none.
inline int wire_call_with(int fd, const std::vector<UBYTE>& opening, const std::vector<UBYTE>& body,
                          const WireProof& proof) {
    std::vector<UBYTE> reply, answer, request = body;
    request.insert(request.end(), proof.begin(), proof.end());
    if (!wire_send(fd, opening) || !wire_read(fd, reply, kWireReplySize)) return -1;
    return wire_send(fd, request) && wire_read(fd, answer, 1) ? answer[0] : -1;
}

// A listening socket at `address:port`; -1 when it cannot be had.
inline int wire_listen(const std::string& address, uint16_t port) {
    const int fd   = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa = {};
    sa.sin_family  = AF_INET;
    sa.sin_port    = htons(port);
    inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
        listen(fd, 8) != 0) {
        if (fd >= 0) close(fd);
        return -1;
    }
    return fd;
}

// A stranger at a listed peer's address, where no host runs: each opening a
// host sends it, it passes on to `other(host's address)` as its own, and
// that host's reply back (a made-up one when there is none); it keeps what it
// heard (the opening and all that followed) and the reply it passed on, one
// pair per connection.
struct WireSquatter {
    WireSquatter(const std::string& at, uint16_t port)
        : listen_fd(wire_listen(at, port)), address(at) {}
    int listen_fd = -1;
    std::string address;
    std::vector<std::vector<UBYTE>> heard, passed_on;

    // Takes one connection, if one comes within `ms`; whether one came.
    template <typename Other> bool serve_one(int ms, Other other) {
        pollfd p{listen_fd, POLLIN, 0};
        if (poll(&p, 1, ms) != 1) return false;
        const int fd = accept(listen_fd, nullptr, nullptr);
        if (fd < 0) return false;
        std::vector<UBYTE> said, reply;
        if (wire_read(fd, said, kWireOpeningSize)) {
            const auto [to_address, to_port] = other(wire_end(fd, true));
            const int relay                  = wire_connect(address, to_address, to_port);
            if (relay < 0 || !wire_send(relay, said) || !wire_read(relay, reply, kWireReplySize)) {
                reply = {'K', 'V', 'N', 'B', kWireVersion}; // nothing to pass on: made up
                reply.resize(kWireReplySize, 0);
            }
            wire_send(fd, reply);
            if (relay >= 0) close(relay);
            const std::vector<UBYTE> rest = wire_all_said(fd);
            said.insert(said.end(), rest.begin(), rest.end());
        }
        close(fd);
        heard.push_back(said);
        passed_on.push_back(reply);
        return true;
    }
};

// A flood of connections that never prove the key, kept up by the threads
// that run `wire_flood` until `stop` is set. A test that sets `mark` learns
// from `closed_since_mark` that the adapter still crowds them out after that
// point: those connections were opened after it.
struct WireFlood {
    std::atomic<bool> stop{false};
    std::atomic<bool> mark{false};
    std::atomic<int> closed{0};            // connections the adapter closed
    std::atomic<int> closed_since_mark{0}; // of them, ones opened after `mark` was set
    std::atomic<int> ended{0};             // flooders that have stopped
};

// Keeps `count` connections from `from` open to `address:port`, each saying
// an opening when `opening` is set, and opens each again as it is closed.
// When `connect_waits`, a connect holds the flooder up while the adapter's
// backlog is full (for seconds, the flood is then slower); otherwise it never
// does, and every close is seen within a round of the flooder.
inline void wire_flood_paced(WireFlood& f, const std::string& from, const std::string& address,
                             uint16_t port, size_t count, bool opening, bool connect_waits) {
    struct Link {
        int fd          = -1;
        bool connecting = false;
        bool after_mark = false;
    };
    std::vector<Link> links(count);
    WireNonce nonce;
    nonce.fill(0x77);
    sockaddr_in source = {}, target = {};
    source.sin_family = target.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &source.sin_addr);
    inet_pton(AF_INET, address.c_str(), &target.sin_addr);
    target.sin_port = htons(port);
    auto drop       = [](Link& l) {
        close(l.fd);
        l.fd = -1;
    };
    while (!f.stop) {
        for (Link& l : links) {
            if (l.fd >= 0) continue;
            if (connect_waits) {
                l.fd         = wire_connect(from, address, port);
                l.after_mark = f.mark;
                l.connecting = false;
                if (l.fd >= 0 && opening) wire_send(l.fd, wire_opening(nonce));
                continue;
            }
            l.fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (l.fd < 0) continue;
            l.after_mark = f.mark;
            l.connecting = true;
            if (bind(l.fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0 ||
                (connect(l.fd, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0 &&
                 errno != EINPROGRESS))
                drop(l);
        }
        std::vector<pollfd> polled;
        std::vector<Link*> polled_links;
        for (Link& l : links)
            if (l.fd >= 0) {
                polled.push_back({l.fd, short(l.connecting ? POLLOUT : POLLIN), 0});
                polled_links.push_back(&l);
            }
        if (poll(polled.data(), polled.size(), 10) <= 0) continue;
        for (size_t i = 0; i < polled.size(); ++i) {
            Link& l = *polled_links[i];
            if (!polled[i].revents) continue;
            if (l.connecting) {
                int error     = 0;
                socklen_t len = sizeof error;
                const bool made =
                    getsockopt(l.fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
                if (!made) {
                    drop(l); // refused: not one the adapter closed
                    continue;
                }
                l.connecting = false;
                if (opening) wire_send(l.fd, wire_opening(nonce));
                continue;
            }
            UBYTE buffer[256];
            const ssize_t got = recv(l.fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got > 0 || (got < 0 && errno == EAGAIN)) continue; // a reply
            drop(l);
            ++f.closed;
            if (l.after_mark) ++f.closed_since_mark;
        }
    }
    for (Link& l : links)
        if (l.fd >= 0) close(l.fd);
    ++f.ended;
}

inline void wire_flood(WireFlood& f, const std::string& from, const std::string& address,
                       uint16_t port, size_t count, bool opening) {
    wire_flood_paced(f, from, address, port, count, opening, true);
}
inline void wire_flood_unheld(WireFlood& f, const std::string& from, const std::string& address,
                              uint16_t port, size_t count, bool opening) {
    wire_flood_paced(f, from, address, port, count, opening, false);
}
