// Names agreed among the listed hosts (with `peer` settings).
//
// The processes of one machine settle a name by its lock in the meeting
// place. Its winner then asks every listed peer at once, each over a
// connection of its own (a CLAIM request), and holds the name only when no
// peer objects. A peer objects when it holds the name, or when it is claiming
// the name itself and ranks first (lower listen address, then lower port); a
// peer that ranks below gives way: its own claim fails, whatever the answers
// it collects. Of two overlapping claims the one asked later sees the other
// under way or done, so exactly one wins whatever the order in which the
// questions cross.
//
// Only a host that proves the key can object: one that refuses the
// connection, closes it, stays silent for a second or fails the proof is no
// adapter of this game, so nobody without the key can keep a name from us.
// A proven peer that then gives no proper answer in the claim's 5 s may hold
// the name: the claim fails with 16h.
//
// An adapter of ours that cannot answer in time (stopped, its queue of
// connections full, or crowded out by a flood) is taken for absent too, and
// may hold the name as well. So a name granted without word from some listed
// host asks that host again, every second while a LISTEN or CALL under the
// name waits (that is, while a join under it is under way). When that host
// proves the key and says it holds the name, the name clashes: those commands
// end with 19h (name conflict), and the program gives way and claims again.
// The holder that answered keeps it.
//
// Nothing is remembered about other hosts' names: a holder that deletes its
// name, exits or dies simply stops objecting.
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
#include <cstdio>
#include <cstring>

WireClaimant NetAdapterImpl::claimant() const {
    WireClaimant c;
    const sockaddr_in at = net_sockaddr(endpoint_, endpoint_.port);
    std::memcpy(c.address.data(), &at.sin_addr, 4);
    c.port = endpoint_.port;
    return c;
}

void NetAdapterImpl::open_ask(Ask& a, const NetEndpoint& peer, const WireName& name) {
    a      = Ask{};
    a.peer = peer;
    switch (open_dial(a.dial, peer, wire_claim(name, claimant()))) {
    case Dial::Step::kWaiting: a.dial.answer_ms = kClaimTimeoutMs; break;
    case Dial::Step::kUnreachable: a.said = Ask::Said::kFree; break; // nothing there
    default: a.said = Ask::Said::kTaken;                             // cannot ask: cannot be sure
    }
}

void NetAdapterImpl::start_claim(Pending& p, int lock_fd) {
    p.lock_fd = lock_fd;
    WireName name{};
    std::memcpy(name.data(), p.f.name, name.size());
    for (const NetEndpoint& peer : settings_.peers) {
        if (peer.address == endpoint_.address && peer.port == endpoint_.port) continue;
        open_ask(p.asks.emplace_back(), peer, name);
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
    // among it, is no answer: from a proven peer, which may hold the name;
    // before any proof, from nobody known.
    case Dial::Step::kNoAnswer:
        a.said = a.dial.proven ? Ask::Said::kTaken : Ask::Said::kUnsure;
        break;
    case Dial::Step::kAnswered:
        a.said = items.size() == 1 && items[0].answer == kWireClaimFree ? Ask::Said::kFree
                                                                        : Ask::Said::kTaken;
        break;
    }
    close_dial(a.dial);
}

// An ask whose time is up: silent after its proof, a peer that may hold the
// name; silent before it, or still connecting, nobody known.
void NetAdapterImpl::expire_ask(Ask& a) {
    if (a.said != Ask::Said::kWaiting || net_now_ms() < a.dial.deadline) return;
    a.said = a.dial.proven ? Ask::Said::kTaken : Ask::Said::kUnsure;
    close_dial(a.dial);
}

void NetAdapterImpl::settle_claim(Pending& p) {
    bool waiting = false, taken = p.outranked;
    for (Ask& a : p.asks) {
        expire_ask(a);
        waiting = waiting || a.said == Ask::Said::kWaiting;
        taken   = taken || a.said == Ask::Said::kTaken;
    }
    if (waiting && !taken) return;
    const int lock_fd = p.lock_fd;
    p.lock_fd         = -1;
    std::vector<NetEndpoint> unsure;
    for (Ask& a : p.asks) {
        close_dial(a.dial);
        if (a.said == Ask::Said::kUnsure) unsure.push_back(a.peer);
    }
    p.asks.clear();
    if (taken) {
        NetRendezvous::release(lock_fd);
        return finish(p, nb::kNameTaken);
    }
    add_name(p, lock_fd, std::move(unsure));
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

bool NetAdapterImpl::name_in_use(const Name& n) const {
    return std::any_of(pending_.begin(), pending_.end(), [&](const Pending& p) {
        return p.started && !p.done && (p.command == nb::kListen || p.command == nb::kCall) &&
               std::memcmp(p.f.name, n.name.data(), kWireNameSize) == 0;
    });
}

// Asks the hosts a name was granted without again, while the name is used;
// ends its LISTENs and CALLs with 19h once one of them holds it too.
void NetAdapterImpl::recheck_names() {
    const int64_t now = net_now_ms();
    for (Name& n : names_) {
        if (n.clash || n.unsure.empty()) continue;
        if (n.checks.empty()) {
            if (now < n.next_check || !name_in_use(n)) continue;
            for (const NetEndpoint& peer : n.unsure)
                open_ask(n.checks.emplace_back(), peer, n.name);
        }
        bool waiting = false;
        for (Ask& a : n.checks) {
            expire_ask(a);
            waiting = waiting || a.said == Ask::Said::kWaiting;
        }
        if (waiting) continue;
        std::vector<NetEndpoint> still;
        const NetEndpoint* holder = nullptr;
        for (Ask& a : n.checks) {
            close_dial(a.dial);
            if (a.said == Ask::Said::kTaken && !holder) holder = &a.peer;
            if (a.said == Ask::Said::kUnsure) still.push_back(a.peer);
        }
        n.next_check = now + kRecheckMs;
        if (!holder) {
            n.checks.clear();
            n.unsure = std::move(still);
            continue;
        }
        std::string shown(reinterpret_cast<const char*>(n.name.data()),
                          strnlen(reinterpret_cast<const char*>(n.name.data()), 15));
        while (!shown.empty() && shown.back() == ' ')
            shown.pop_back();
        std::fprintf(stderr,
                     "kalvorent: network: %s:%u holds the name %s too, which it could not say "
                     "when this adapter claimed it: the name clashes\n",
                     holder->address.c_str(), unsigned(holder->port), shown.c_str());
        n.clash = true;
        n.checks.clear();
        n.unsure.clear();
        for (Pending& p : pending_)
            if (p.started && !p.done && (p.command == nb::kListen || p.command == nb::kCall) &&
                std::memcmp(p.f.name, n.name.data(), kWireNameSize) == 0) {
                drop_call(p);
                finish(p, nb::kNameConflict);
            }
    }
}
