// Names agreed among the listed hosts (with `peer` settings).
//
// The processes of one machine settle a name by its lock in the meeting place.
// Its winner then asks every listed peer at once, each over a connection of
// its own (a CLAIM request), and holds the name only when no peer objects. A
// peer objects when it holds the name, or when it is claiming the name itself
// and ranks first (lower listen address, then lower port); a peer that ranks
// below gives way: its own claim fails, whatever the answers it collects.
// Of two overlapping claims the one asked later sees the other under way or
// done, so exactly one wins whatever the order in which the questions cross.
//
// Nothing is remembered about other hosts' names: a holder that deletes its
// name, exits or dies simply stops objecting. A listed peer that cannot be
// reached (nothing listens there, or no answer to the connection within the
// claim's 5 s) has no adapter running and so holds no name; nor does one that
// cannot prove that it holds the key (it is no adapter of this game). One
// that accepts the connection but gives no proper answer in that time
// (stopped, or not listing us) may hold it, and the claim fails with 16h. The
// time is long
// enough for a program busy loading a mission to enter the host again, when
// its adapter answers.
//
// With peers an adapter is looked at even while it has nothing to do (see
// netbios.cpp), so that a program resting on a screen still answers.
#include "host/netbios_adapter.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

WireClaimant NetAdapterImpl::claimant() const {
    WireClaimant c;
    const sockaddr_in at = net_sockaddr(endpoint_, endpoint_.port);
    std::memcpy(c.address.data(), &at.sin_addr, 4);
    c.port = endpoint_.port;
    return c;
}

void NetAdapterImpl::start_claim(Pending& p, int lock_fd) {
    p.lock_fd  = lock_fd;
    p.deadline = net_now_ms() + kClaimTimeoutMs;
    WireName name{};
    std::memcpy(name.data(), p.f.name, name.size());
    const std::vector<UBYTE> claim = wire_claim(name, claimant());
    for (const NetEndpoint& peer : settings_.peers) {
        if (peer.address == endpoint_.address && peer.port == endpoint_.port) continue;
        Ask& a = p.asks.emplace_back();
        switch (open_dial(a.dial, peer, claim)) {
        case Dial::Step::kWaiting: break;
        case Dial::Step::kUnreachable: a.said = Ask::Said::kFree; break; // nothing there
        default: a.said = Ask::Said::kTaken; // cannot ask: cannot be sure
        }
    }
    settle_claim(p);
}

void NetAdapterImpl::step_ask(Ask& a, short revents) {
    std::vector<WireReader::Item> items;
    switch (step_dial(a.dial, revents, items)) {
    case Dial::Step::kWaiting: return;
    // Refused, or no adapter of this game (it cannot prove the key): no names.
    case Dial::Step::kUnreachable:
    case Dial::Step::kNotOurs: a.said = Ask::Said::kFree; break;
    // One byte, then the end of the connection. Anything else, an early end
    // among it, is no answer from a peer that is there.
    case Dial::Step::kNoAnswer: a.said = Ask::Said::kTaken; break;
    case Dial::Step::kAnswered:
        a.said = items.size() == 1 && items[0].answer == kWireClaimFree ? Ask::Said::kFree
                                                                        : Ask::Said::kTaken;
        break;
    }
    close_dial(a.dial);
}

void NetAdapterImpl::settle_claim(Pending& p) {
    const bool late = net_now_ms() >= p.deadline;
    bool waiting = false, taken = p.outranked;
    for (Ask& a : p.asks) {
        if (a.said == Ask::Said::kWaiting && late)
            // Connected and silent: there, perhaps holding it. Still connecting:
            // no machine answers at that address.
            a.said = a.dial.connected ? Ask::Said::kTaken : Ask::Said::kFree;
        waiting = waiting || a.said == Ask::Said::kWaiting;
        taken   = taken || a.said == Ask::Said::kTaken;
    }
    if (waiting && !taken) return;
    const int lock_fd = p.lock_fd;
    p.lock_fd         = -1;
    for (Ask& a : p.asks)
        close_dial(a.dial);
    p.asks.clear();
    if (taken) {
        NetRendezvous::release(lock_fd);
        return finish(p, nb::kNameTaken);
    }
    add_name(p, lock_fd);
}

UBYTE NetAdapterImpl::answer_claim(const WireHello& hello) {
    if (find_name(hello.called.data())) return kWireClaimTaken;
    const WireClaimant self = claimant();
    for (Pending& p : pending_) {
        // A claim of ours is under way while it holds the name's lock.
        if (p.command != nb::kAddName || p.done || p.lock_fd < 0 || p.outranked) continue;
        if (std::memcmp(p.f.name, hello.called.data(), kWireNameSize) != 0) continue;
        // An equal rank is a misconfiguration: neither gives way, neither wins.
        if (!(hello.claimant < self)) return kWireClaimTaken;
        p.outranked = true;
    }
    return kWireClaimFree;
}
