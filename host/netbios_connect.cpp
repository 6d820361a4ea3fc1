// The connections of a NetBIOS adapter: CALLs going out, calls coming in and
// the one poll that drives every adapter of the process.
//
// A CALL asks the adapter that holds the name called (found in the meeting
// place; with `peer` settings, each listed host in turn, each with its own
// time to prove the key and answer) and completes when that adapter answers.
// A call coming in must prove the key and say a well-formed request within
// 10 s, and is taken by a LISTEN for the name called that names the caller
// (or "*"); otherwise it is answered with the failure and closed. Either side
// proves the key to the other before it hears anything more than a nonce
// (netbios_wire.h).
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
    close_dial(p.dial);
    for (Ask& a : p.asks)
        close_dial(a.dial);
    p.asks.clear();
    NetRendezvous::release(p.lock_fd);
    p.lock_fd = -1;
}

// Connects to the next adapter to ask; 14h when none is left.
void NetAdapterImpl::next_target(Pending& p) {
    drop_call(p);
    WireName called{}, caller{};
    std::memcpy(called.data(), p.f.callname, 16);
    std::memcpy(caller.data(), p.f.name, 16);
    while (p.next < p.targets.size())
        if (open_dial(p.dial, p.targets[p.next++], wire_call(called, caller)) ==
            Dial::Step::kWaiting) {
            p.dial.answer_ms = kCallTimeoutMs;
            return;
        }
    finish(p, nb::kNoSuchName);
}

void NetAdapterImpl::step_call(Pending& p, short revents) {
    std::vector<WireReader::Item> items;
    if (step_dial(p.dial, revents, items) != Dial::Step::kAnswered) {
        if (p.dial.fd < 0) next_target(p);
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
    s.fd       = p.dial.fd;
    s.reader   = std::move(p.dial.reader);
    p.dial.fd  = -1;
    Session& n = sessions_.emplace_back(std::move(s));
    items.erase(items.begin());
    take_items(n, items);
    if (!n.reader.fault().empty()) break_session(n, n.reader.fault().c_str());
    p.f.lsn = lsn;
    finish(p, nb::kOk);
}

NetAdapterImpl::Dial::Step NetAdapterImpl::open_dial(Dial& d, const NetEndpoint& to,
                                                     std::vector<UBYTE> request) {
    close_dial(d);
    d = Dial{};
    if (!wire_nonce(d.binding.caller_nonce)) return Dial::Step::kNoAnswer;
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return Dial::Step::kNoAnswer;
    // Connections leave from our own address, so that a host that lists us by
    // address knows us.
    sockaddr_in from = net_sockaddr(endpoint_, 0);
    sockaddr_in at   = net_sockaddr(to, to.port);
    if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
        close(fd);
        return Dial::Step::kNoAnswer;
    }
    const bool at_once = connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
    if (!at_once && errno != EINPROGRESS) {
        close(fd);
        return Dial::Step::kUnreachable;
    }
    d.fd       = fd;
    d.deadline = net_now_ms() + kConnectTimeoutMs;
    d.out      = wire_opening(d.binding.caller_nonce);
    d.request  = std::move(request);
    d.to       = to;
    // A connection made at once (loopback, mostly) takes the opening now, so
    // that it arrives with the connection and the other side counts it as
    // having spoken. (A send on one still being made could take the error of
    // a refusal that step_dial must see.)
    if (at_once) net_flush(fd, d.out);
    return Dial::Step::kWaiting;
}

void NetAdapterImpl::close_dial(Dial& d) {
    if (d.fd >= 0) close(d.fd);
    d.fd = -1;
}

namespace {

// One end of a connection as both proofs name it.
bool end_of(int fd, bool peer, WireClaimant& out) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if ((peer ? getpeername : getsockname)(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0)
        return false;
    std::memcpy(out.address.data(), &sa.sin_addr, 4);
    out.port = ntohs(sa.sin_port);
    return true;
}

std::string text_of(const WireClaimant& at) {
    char text[INET_ADDRSTRLEN] = "?";
    inet_ntop(AF_INET, at.address.data(), text, sizeof text);
    return text;
}

} // namespace

// Steps a connection of ours. Until the other side has proven the key we
// send nothing but our nonce; a side that cannot prove it is no adapter of
// this game. Any step but kWaiting closes the connection, except kAnswered,
// which leaves the answer first in `items` (and any frames that came with it
// after it).
NetAdapterImpl::Dial::Step NetAdapterImpl::step_dial(Dial& d, short revents,
                                                     std::vector<WireReader::Item>& items) {
    auto end = [&](Dial::Step step) {
        close_dial(d);
        return step;
    };
    if (!d.connected) {
        int err       = 0;
        socklen_t len = sizeof err;
        getsockopt(d.fd, SOL_SOCKET, SO_ERROR, &err, &len);
        // Refused or not reached: nothing there. Reset: something took the
        // connection and dropped it (a host that does not list us).
        if (err == ECONNRESET || err == EPIPE) return end(Dial::Step::kNoAnswer);
        if (err != 0) return end(Dial::Step::kUnreachable);
        if (!(revents & POLLOUT)) return Dial::Step::kWaiting;
        d.connected = true;
        d.deadline  = net_now_ms() + kProveTimeoutMs;
    }
    if (!net_flush(d.fd, d.out)) return end(Dial::Step::kNoAnswer);
    if (!(revents & (POLLIN | POLLHUP | POLLERR))) return Dial::Step::kWaiting;
    UBYTE buffer[4096];
    const ssize_t n = recv(d.fd, buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return Dial::Step::kWaiting;
    if (n <= 0) return end(Dial::Step::kNoAnswer);
    const bool ok         = d.reader.feed(buffer, static_cast<size_t>(n), items);
    const std::string who = d.to.address + ":" + std::to_string(d.to.port);
    if (d.proven) {
        if (!items.empty()) return Dial::Step::kAnswered;
        return ok ? Dial::Step::kWaiting : end(Dial::Step::kNoAnswer);
    }
    if (items.empty()) {
        if (ok) return Dial::Step::kWaiting;
        if (d.reader.other_version())
            note_once("version " + d.to.address,
                      who + " speaks version " + std::to_string(d.reader.other_version()) +
                          " of the network protocol, this program version " +
                          std::to_string(kWireVersion) + ": not asked");
        return end(Dial::Step::kNotOurs);
    }
    d.binding.answerer_nonce = items.front().nonce;
    if (!end_of(d.fd, false, d.binding.caller) || !end_of(d.fd, true, d.binding.answerer))
        return end(Dial::Step::kNoAnswer);
    if (!wire_proof_ok(rendezvous_.key(), 'A', d.binding, {}, items.front().proof)) {
        note_once("proof " + d.to.address, who + " did not prove that it holds the key: not asked");
        return end(Dial::Step::kNotOurs);
    }
    // Nothing may come before the other side has our request.
    if (!ok || items.size() > 1) return end(Dial::Step::kNoAnswer);
    items.clear();
    d.proven                     = true;
    d.deadline                   = net_now_ms() + d.answer_ms;
    const std::vector<UBYTE> req = wire_request(rendezvous_.key(), d.binding, d.request);
    d.out.insert(d.out.end(), req.begin(), req.end());
    return net_flush(d.fd, d.out) ? Dial::Step::kWaiting : end(Dial::Step::kNoAnswer);
}

void NetAdapterImpl::note_once(const std::string& about, const std::string& line) {
    if (std::find(noted_.begin(), noted_.end(), about) != noted_.end()) return;
    if (noted_.size() >= 64) return; // a stranger's flood of them says no more
    noted_.push_back(about);
    std::fprintf(stderr, "kalvorent: network: %s\n", line.c_str());
}

// Takes the waiting connections in. Each may take the place of one that has
// not yet proven the key: of the address that holds most of them, one that
// has not even said its opening before one that has, the oldest first. So
// connections that say nothing cannot keep out one that proves the key, and
// a flood from one address crowds out mostly itself. A few a round, so that
// a connection taken in is read again before many more can follow it.
void NetAdapterImpl::accept_calls() {
    for (size_t taken = 0; taken < kMaxUnproven / 4; ++taken) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        int fd        = accept4(listen_fd_, reinterpret_cast<sockaddr*>(&from), &len,
                                SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        // A host we do not list is not heard; but it must learn, from an
        // adapter that proves the key, that it gets no name from us.
        Incoming in;
        in.listed = !settings_.peers_given;
        for (const NetEndpoint& peer : settings_.peers)
            in.listed = in.listed || net_sockaddr(peer, 0).sin_addr.s_addr == from.sin_addr.s_addr;
        if (!end_of(fd, true, in.binding.caller) || !end_of(fd, false, in.binding.answerer)) {
            close(fd);
            continue;
        }
        make_room();
        in.fd       = fd;
        in.deadline = net_now_ms() + kHelloTimeoutMs;
        in.order    = ++accepted_;
        incoming_.push_back(std::move(in));
        read_incoming(incoming_.back()); // the opening has usually come with it
        if (incoming_.back().fd < 0) incoming_.pop_back();
    }
}

void NetAdapterImpl::make_room() {
    incoming_.erase(std::remove_if(incoming_.begin(), incoming_.end(),
                                   [](const Incoming& in) { return in.fd < 0; }),
                    incoming_.end());
    if (incoming_.size() < kMaxUnproven) return;
    auto held = [&](const std::array<UBYTE, 4>& address) {
        return std::count_if(incoming_.begin(), incoming_.end(), [&](const Incoming& in) {
            return in.binding.caller.address == address;
        });
    };
    auto victim = incoming_.begin();
    long most   = -1;
    for (auto it = incoming_.begin(); it != incoming_.end(); ++it) {
        const long count = held(it->binding.caller.address);
        const bool first =
            count > most ||
            (count == most && (it->opened < victim->opened ||
                               (it->opened == victim->opened && it->order < victim->order)));
        if (!first) continue;
        victim = it;
        most   = count;
    }
    close(victim->fd);
    incoming_.erase(victim);
}

// The request of a call: a LISTEN takes it, or the caller hears why not. A
// claim hears its answer; either way, that connection ends. A host we do not
// list may have no name of ours, and its calls are not heard.
bool NetAdapterImpl::take_hello(Incoming& in, const WireHello& hello) {
    if (hello.kind == kWireKindClaim) {
        std::vector<UBYTE> answer{in.listed ? answer_claim(hello) : kWireClaimTaken};
        net_flush(in.fd, answer);
        return false;
    }
    if (!in.listed) return false;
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

// A connection in: its opening gets our nonce and proof; its request must
// carry its proof, and nothing may follow it before the answer (the caller
// waits for it): a byte more, come with it or waiting behind it, and the
// request is refused unanswered.
void NetAdapterImpl::read_incoming(Incoming& in) {
    UBYTE buffer[4096];
    const ssize_t n = recv(in.fd, buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    auto drop = [&] {
        close(in.fd);
        in.fd = -1;
    };
    const std::string who = "a connection from " + text_of(in.binding.caller);
    std::vector<WireReader::Item> items;
    if (n <= 0 || !in.reader.feed(buffer, static_cast<size_t>(n), items)) {
        if (in.reader.other_version())
            note_once("version " + text_of(in.binding.caller),
                      who + " speaks version " + std::to_string(in.reader.other_version()) +
                          " of the network protocol, this program version " +
                          std::to_string(kWireVersion) + ": closed");
        return drop();
    }
    for (size_t k = 0; k < items.size(); ++k) {
        const WireReader::Item& item = items[k];
        if (item.kind == WireReader::Item::Kind::kOpening) {
            in.binding.caller_nonce = item.nonce;
            if (!wire_nonce(in.binding.answerer_nonce)) return drop();
            std::vector<UBYTE> reply = wire_reply(rendezvous_.key(), in.binding);
            // A fresh connection takes the few bytes at once.
            if (!net_flush(in.fd, reply) || !reply.empty()) return drop();
            in.opened = true;
            continue;
        }
        UBYTE more = 0;
        if (k + 1 != items.size() || in.reader.buffered() != 0 ||
            recv(in.fd, &more, 1, MSG_PEEK | MSG_DONTWAIT) > 0)
            return drop();
        if (!wire_proof_ok(rendezvous_.key(), 'C', in.binding, item.data, item.proof)) {
            note_once("proof " + text_of(in.binding.caller),
                      who + " did not prove that it holds the key: closed");
            return drop();
        }
        if (!take_hello(in, item.hello) && in.fd >= 0) drop();
        return;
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
    auto dial = [&](const Dial& d) {
        if (d.fd >= 0)
            fds.push_back(
                {d.fd, static_cast<short>(POLLIN | (d.connected && d.out.empty() ? 0 : POLLOUT)),
                 0});
    };
    for (const Pending& p : pending_) {
        dial(p.dial);
        for (const Ask& a : p.asks)
            dial(a.dial);
    }
    for (const Name& n : names_)
        for (const Ask& a : n.checks)
            dial(a.dial);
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
        if (p.dial.fd >= 0 && i < count) {
            const short ev = fds[i++].revents;
            if (ev && !p.done) step_call(p, ev);
        }
        for (Ask& a : p.asks) {
            if (a.dial.fd < 0 || i >= count) continue;
            const short ev = fds[i++].revents;
            if (ev) step_ask(a, ev);
        }
    }
    for (Name& n : names_)
        for (Ask& a : n.checks) {
            if (a.dial.fd < 0 || i >= count) continue;
            const short ev = fds[i++].revents;
            if (ev) step_ask(a, ev);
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
