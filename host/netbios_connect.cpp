// The connections of a NetBIOS adapter: CALLs going out, calls coming in and
// the one poll that drives every adapter of the process.
//
// A CALL asks the adapter that holds the name called (found in the meeting
// place; with `peer` settings, each listed host in turn) and completes when
// that adapter answers. A call coming in must show the key and a well-formed
// hello within 10 s, and is taken by a LISTEN for the name called that names
// the caller (or "*"); otherwise it is answered with the failure and closed.
#include "host/netbios_adapter.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

void NetAdapterImpl::call_targets(Pending& p) {
    p.targets.clear();
    WireName called{};
    std::memcpy(called.data(), p.f.callname, called.size());
    NetEndpoint holder;
    if (!settings_.peers_given) {
        if (rendezvous_.holder(called, holder)) p.targets.push_back(holder);
        return;
    }
    p.targets = settings_.peers;
}

// Lets go of what a command under way holds: its connections and the lock
// of a name it claims.
void NetAdapterImpl::drop_call(Pending& p) {
    if (p.fd >= 0) close(p.fd);
    p.fd = -1;
    for (Ask& a : p.asks)
        if (a.fd >= 0) close(a.fd);
    p.asks.clear();
    NetRendezvous::release(p.lock_fd);
    p.lock_fd = -1;
}

// Connects to the next adapter to ask; 14h when none is left.
void NetAdapterImpl::next_target(Pending& p) {
    drop_call(p);
    while (p.next < p.targets.size()) {
        const NetEndpoint& at = p.targets[p.next++];
        int fd                = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) break;
        // Connections leave from our own address, so that a host that lists
        // us by address knows us.
        sockaddr_in from = net_sockaddr(endpoint_, 0);
        sockaddr_in to   = net_sockaddr(at, at.port);
        if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
            (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 &&
             errno != EINPROGRESS)) {
            close(fd);
            continue;
        }
        WireName called{}, caller{};
        std::memcpy(called.data(), p.f.callname, 16);
        std::memcpy(caller.data(), p.f.name, 16);
        p.fd        = fd;
        p.connected = false;
        p.out       = wire_hello(rendezvous_.key(), called, caller);
        p.reader    = WireReader(WireReader::Start::kAnswer, rendezvous_.key());
        return;
    }
    finish(p, nb::kNoSuchName);
}

void NetAdapterImpl::step_call(Pending& p, short revents) {
    if (revents & POLLOUT && !p.connected) {
        int err       = 0;
        socklen_t len = sizeof err;
        getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &err, &len);
        if (err != 0) return next_target(p);
        p.connected = true;
    }
    if (p.connected && !net_flush(p.fd, p.out)) return next_target(p);
    if (!(revents & (POLLIN | POLLHUP | POLLERR))) return;
    UBYTE buffer[4096];
    ssize_t n = recv(p.fd, buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (n <= 0) return next_target(p);
    std::vector<WireReader::Item> items;
    bool ok = p.reader.feed(buffer, static_cast<size_t>(n), items);
    if (items.empty()) {
        if (!ok) next_target(p);
        return;
    }
    const UBYTE answer = items.front().answer;
    if (answer == nb::kNoSuchName) return next_target(p);
    if (answer != nb::kOk) {
        drop_call(p);
        return finish(p, nb::kRejected);
    }
    const UBYTE lsn = new_lsn();
    if (lsn == 0) {
        drop_call(p);
        return finish(p, nb::kSessionsFull);
    }
    Session s;
    s.lsn = lsn;
    std::memcpy(s.local.data(), p.f.name, 16);
    std::memcpy(s.remote.data(), p.f.callname, 16);
    s.fd     = p.fd;
    s.reader = std::move(p.reader);
    p.fd     = -1;
    sessions_.push_back(std::move(s));
    items.erase(items.begin());
    take_items(sessions_.back(), items);
    if (!ok) break_session(sessions_.back(), sessions_.back().reader.fault().c_str());
    p.f.lsn = lsn;
    finish(p, nb::kOk);
}

void NetAdapterImpl::accept_calls() {
    for (;;) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        int fd        = accept4(listen_fd_, reinterpret_cast<sockaddr*>(&from), &len,
                                SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        bool known = !settings_.peers_given;
        for (const NetEndpoint& peer : settings_.peers)
            known = known || net_sockaddr(peer, 0).sin_addr.s_addr == from.sin_addr.s_addr;
        if (!known || incoming_.size() >= kMaxIncomingCalls) {
            close(fd);
            continue;
        }
        Incoming in;
        in.fd       = fd;
        in.deadline = net_now_ms() + kHelloTimeoutMs;
        in.reader   = WireReader(WireReader::Start::kHello, rendezvous_.key());
        incoming_.push_back(std::move(in));
    }
}

// The hello of a call: a LISTEN takes it, or the caller hears why not. A
// claim hears its answer; either way, that connection ends.
bool NetAdapterImpl::take_hello(Incoming& in, const WireHello& hello) {
    if (hello.kind == kWireKindClaim) {
        std::vector<UBYTE> answer{answer_claim(hello)};
        net_flush(in.fd, answer);
        return false;
    }
    Pending* taker = nullptr;
    for (Pending& p : pending_) {
        if (!p.started || p.done || p.command != nb::kListen) continue;
        if (std::memcmp(p.f.name, hello.called.data(), 16) != 0) continue;
        if (p.f.callname[0] != '*' && std::memcmp(p.f.callname, hello.caller.data(), 16) != 0)
            continue;
        taker = &p;
        break;
    }
    UBYTE lsn = taker ? new_lsn() : 0;
    if (!taker || lsn == 0) {
        std::vector<UBYTE> answer{find_name(hello.called.data()) ? nb::kRejected : nb::kNoSuchName};
        net_flush(in.fd, answer);
        return false;
    }
    Session s;
    s.lsn    = lsn;
    s.local  = hello.called;
    s.remote = hello.caller;
    s.fd     = in.fd;
    s.reader = std::move(in.reader);
    s.out.push_back(nb::kOk);
    in.fd = -1;
    if (!net_flush(s.fd, s.out)) s.end = Session::End::kDied;
    sessions_.push_back(std::move(s));
    taker->f.lsn = lsn;
    std::memcpy(taker->f.callname, hello.caller.data(), 16);
    finish(*taker, nb::kOk);
    return true;
}

void NetAdapterImpl::read_incoming(Incoming& in) {
    UBYTE buffer[4096];
    ssize_t n = recv(in.fd, buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    std::vector<WireReader::Item> items;
    if (n <= 0 || !in.reader.feed(buffer, static_cast<size_t>(n), items)) {
        close(in.fd);
        in.fd = -1;
        return;
    }
    if (items.empty()) return;
    WireHello hello = items.front().hello;
    items.erase(items.begin());
    // Nothing may follow the hello before the answer: the caller waits for it.
    if (!items.empty() || !take_hello(in, hello)) {
        if (in.fd >= 0) close(in.fd);
        in.fd = -1;
    }
}

void NetAdapterImpl::expire_incoming() {
    const int64_t now = net_now_ms();
    for (Incoming& in : incoming_)
        if (in.fd >= 0 && now >= in.deadline) {
            close(in.fd);
            in.fd = -1;
        }
    incoming_.erase(std::remove_if(incoming_.begin(), incoming_.end(),
                                   [](const Incoming& in) { return in.fd < 0; }),
                    incoming_.end());
}

void NetAdapterImpl::collect(std::vector<pollfd>& fds) const {
    if (listen_fd_ < 0) return;
    fds.push_back({listen_fd_, POLLIN, 0});
    for (const Incoming& in : incoming_)
        fds.push_back({in.fd, POLLIN, 0});
    for (const Session& s : sessions_)
        if (s.fd >= 0)
            fds.push_back({s.fd, static_cast<short>(POLLIN | (s.out.empty() ? 0 : POLLOUT)), 0});
    for (const Pending& p : pending_) {
        if (p.fd >= 0)
            fds.push_back({p.fd, static_cast<short>(POLLIN | (p.connected ? 0 : POLLOUT)), 0});
        for (const Ask& a : p.asks)
            if (a.fd >= 0)
                fds.push_back(
                    {a.fd, static_cast<short>(POLLIN | (a.out.empty() ? 0 : POLLOUT)), 0});
    }
}

// `fds` are this adapter's entries, in the order collect() gave them.
void NetAdapterImpl::handle(const pollfd* fds, size_t count) {
    if (count == 0) return;
    size_t i = 1;
    // Calls taken below add sessions at the end: they have no entry yet.
    const size_t incoming = incoming_.size();
    const size_t sessions = sessions_.size();
    for (size_t k = 0; k < incoming && i < count; ++k, ++i)
        if (fds[i].revents) read_incoming(incoming_[k]);
    for (size_t k = 0; k < sessions; ++k) {
        Session& s = sessions_[k];
        if (s.fd < 0 || i >= count) continue;
        const short ev = fds[i++].revents;
        if (ev & POLLOUT && !net_flush(s.fd, s.out)) break_session(s, nullptr);
        if (s.fd >= 0 && ev & (POLLIN | POLLHUP | POLLERR)) read_session(s);
    }
    // Asks end only in their own step here (a claim settles later), so each
    // still has the entry collect() gave it.
    for (Pending& p : pending_) {
        if (p.fd >= 0 && i < count) {
            const short ev = fds[i++].revents;
            if (ev && !p.done) step_call(p, ev);
        }
        for (Ask& a : p.asks) {
            if (a.fd < 0 || i >= count) continue;
            const short ev = fds[i++].revents;
            if (ev) step_ask(a, ev);
        }
    }
    if (fds[0].revents & POLLIN) accept_calls();
}

void NetAdapterImpl::pump_all(int wait_ms) {
    static bool running = false;
    if (running) return; // a host entry from inside a round
    running                           = true;
    std::vector<NetAdapterImpl*> list = netbios_all_adapters();
    bool completed                    = false;
    for (NetAdapterImpl* a : list)
        completed = a->step_pending() || completed;
    std::vector<pollfd> fds;
    std::vector<size_t> first;
    for (NetAdapterImpl* a : list) {
        first.push_back(fds.size());
        a->collect(fds);
    }
    first.push_back(fds.size());
    if (!fds.empty() && poll(fds.data(), fds.size(), completed ? 0 : wait_ms) > 0) {
        for (size_t k = 0; k < list.size(); ++k)
            list[k]->handle(fds.data() + first[k], first[k + 1] - first[k]);
        for (NetAdapterImpl* a : list)
            a->step_pending();
    } else if (fds.empty() && !completed && wait_ms > 0) {
        poll(nullptr, 0, wait_ms);
    }
    for (NetAdapterImpl* a : list)
        a->expire_incoming();
    running = false;
}
