// One NetBIOS adapter of the stand-in: its name table, its sessions (one TCP
// connection each) and the commands that wait for the other side.
//
// Every adapter of the process is driven by one loop (pump): a poll over all
// their sockets, then each adapter reads what came, and every pending command
// is stepped. A command completes by writing its result fields, then the
// command-complete byte, into the NCB it came from; an NCB whose memory was
// freed is forgotten and never written.
#include "host/netbios_adapter.h"

#include "host/dpmi.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

// Per adapter: 16 names and 64 sessions. Per session: 4 MiB of messages the program has not read
// and 8 MiB of frames the socket has not taken. A full name table refuses the command; a session
// over a buffer limit is broken, so neither queue grows without end.
constexpr size_t kMaxNames         = 16;
constexpr size_t kMaxSessions      = 64;
constexpr size_t kInboxBytesLimit  = 4u << 20;
constexpr size_t kOutboxBytesLimit = 8u << 20;

// Non-blocking, because one loop serves every adapter and must not stall in a single call.
// TCP_NODELAY sends small frames at once instead of holding them back to be joined. Returns a
// negative value when no socket can be had.
int make_socket() {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd >= 0) {
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    return fd;
}

// For printing: a name field need not end in a zero, so the scan stops at 16 bytes, then trailing
// spaces go. Lookups compare the whole field instead.
std::string unpadded(const UBYTE* name) {
    std::string s(reinterpret_cast<const char*>(name),
                  strnlen(reinterpret_cast<const char*>(name), 16));
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

WireName wire_name(const UBYTE* field) {
    WireName n{};
    std::memcpy(n.data(), field, n.size());
    return n;
}

} // namespace

int64_t net_now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The port is a separate argument and at.port is not read. The address must be dotted IPv4, since
// inet_pton looks up no host names.
sockaddr_in net_sockaddr(const NetEndpoint& at, uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port   = htons(port);
    inet_pton(AF_INET, at.address.c_str(), &sa.sin_addr);
    return sa;
}

// Sent bytes leave the front of `out`; whatever the socket would not take stays there in order.
// True therefore does not mean that `out` is empty.
bool net_flush(int fd, std::vector<UBYTE>& out) {
    while (!out.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
        // SIGPIPE would end the process.
        ssize_t n = send(fd, out.data(), out.size(), MSG_NOSIGNAL);
        if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        out.erase(out.begin(), out.begin() + n);
    }
    return true;
}

std::vector<NetAdapterImpl*>& netbios_all_adapters() {
    // Never destroyed: adapters held by other statics leave it at exit.
    static auto* list = new std::vector<NetAdapterImpl*>;
    return *list;
}

NetAdapterImpl::NetAdapterImpl() {
    netbios_all_adapters().push_back(this);
}

// The list holds plain pointers, so the adapter must leave it here, or the shared loop would go on
// using a dead one.
NetAdapterImpl::~NetAdapterImpl() {
    stop();
    auto& list = netbios_all_adapters();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Gives back every descriptor and lock and leaves the adapter as not started. Pending commands are
// dropped with no result written to their NCBs. A second call finds empty tables, so start() and
// the destructor may call it at any time.
void NetAdapterImpl::stop() {
    for (Pending& p : pending_)
        drop_call(p);
    pending_.clear();
    for (Session& s : sessions_)
        if (s.fd >= 0) close(s.fd);
    sessions_.clear();
    for (Incoming& in : incoming_)
        close(in.fd);
    incoming_.clear();
    for (Name& n : names_) {
        for (Ask& a : n.checks)
            close_dial(a.dial);
        NetRendezvous::release(n.lock_fd);
    }
    names_.clear();
    if (listen_fd_ >= 0) close(listen_fd_);
    listen_fd_ = -1;
    if (log_) std::fclose(log_);
    log_ = nullptr;
}

// Starting again drops all earlier names and sessions first. When a step fails, `error` is set and
// the adapter is left stopped, so started() is false.
bool NetAdapterImpl::start(const NetSettings& settings, std::string& error) {
    stop();
    settings_ = settings;
    if (!rendezvous_.open(settings.dir.empty() ? NetRendezvous::default_directory() : settings.dir,
                          error))
        return false;
    listen_fd_ = make_socket();
    int one    = 1;
    setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in sa = net_sockaddr(settings.listen, settings.listen.port);
    socklen_t len  = sizeof sa;
    // getsockname overwrites `sa` with the bound address. With port 0 the system picks a free
    // port, and this is how endpoint_ comes to hold the real one.
    if (listen_fd_ < 0 || bind(listen_fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
        listen(listen_fd_, 32) != 0 ||
        getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&sa), &len) != 0) {
        // The message is built before stop(), whose close calls could change errno.
        error = "cannot listen on " + settings.listen.address + ":" +
                std::to_string(settings.listen.port) + ": " + std::strerror(errno);
        stop();
        return false;
    }
    endpoint_ = NetEndpoint{settings.listen.address, ntohs(sa.sin_port)};
    if (!settings.log.empty()) {
        log_ = std::fopen(settings.log.c_str(), "a");
        if (!log_) {
            error = "cannot write the log " + settings.log + ": " + std::strerror(errno);
            stop();
            return false;
        }
    }
    return true;
}

// --- Commands ----------------------------------------------------------------

NcbFields* NetAdapterImpl::ncb_at(ULONG linear) {
    return lin_range_ok(linear, sizeof(NcbFields))
               ? reinterpret_cast<NcbFields*>(lin_to_ptr(linear))
               : nullptr;
}

// Only queues the command; begin() runs it in the next step_pending(). `wait_form` is set just
// when the result is true.
bool NetAdapterImpl::submit(ULONG linear, bool& wait_form) {
    NcbFields* ncb = ncb_at(linear);
    if (!ncb) return false;
    for (const Pending& p : pending_)
        if (p.ncb == linear) {
            ncb->cmd_cplt = nb::kPending; // refused: the pending command goes on
            return false;
        }
    wait_form = (ncb->command & nb::kNoWait) == 0;
    Pending p;
    p.ncb     = linear;
    // The command works on this copy, so later changes the program makes to the NCB do not affect
    // it. complete() copies the results back.
    p.f       = *ncb;
    // The no-wait bit is cleared here, so B0h and 30h both run as ADD NAME; p.f.command keeps the
    // bit for keeps_time().
    p.command = ncb->command & ~nb::kNoWait;
    pending_.push_back(std::move(p));
    ncb->cmd_cplt = nb::kPending;
    return true;
}

bool NetAdapterImpl::is_pending(ULONG linear) const {
    return std::any_of(pending_.begin(), pending_.end(),
                       [&](const Pending& p) { return p.ncb == linear; });
}

// All 16 bytes count, padding included: the same text padded with spaces and with zeros makes two
// names. The pointer goes stale once names_ grows or shrinks.
NetAdapterImpl::Name* NetAdapterImpl::find_name(const UBYTE* name) {
    for (Name& n : names_)
        if (std::memcmp(n.name.data(), name, 16) == 0) return &n;
    return nullptr;
}

// Number 0 stands for no session and matches nothing. The pointer is good until sessions_ changes.
NetAdapterImpl::Session* NetAdapterImpl::find_session(UBYTE lsn) {
    for (Session& s : sessions_)
        if (s.lsn == lsn && lsn != 0) return &s;
    return nullptr;
}

// Numbers run from 1 to 254 and then start at 1 again, so a closed session's number is not reused
// at once. The loop must end: with fewer than 64 sessions some number is free. 0 means the table
// is full.
UBYTE NetAdapterImpl::new_lsn() {
    if (sessions_.size() >= kMaxSessions) return 0;
    for (;;) {
        next_lsn_ = next_lsn_ >= 254 ? 1 : next_lsn_ + 1;
        if (!find_session(next_lsn_)) return next_lsn_;
    }
}

// Marks the result but neither writes the NCB nor erases the entry; step_pending() does both
// later. That keeps references into pending_ valid while commands are being stepped.
void NetAdapterImpl::finish(Pending& p, UBYTE code) {
    p.done = true;
    p.code = code;
    if (p.command == nb::kCall && code != nb::kOk) call_failed_ms_ = net_now_ms();
}

// The first step of a command: most complete here; CALL, LISTEN and a RECEIVE
// with nothing to read stay pending.
void NetAdapterImpl::begin(Pending& p) {
    p.started    = true;
    NcbFields& f = p.f;
    switch (p.command) {
    case nb::kAddName: {
        if (f.name[0] == 0 || f.name[0] == '*') return finish(p, nb::kBadName);
        if (find_name(f.name)) return finish(p, nb::kDuplicateLocal);
        if (names_.size() >= kMaxNames) return finish(p, nb::kTableFull);
        // First among the processes of this machine, then among the listed hosts.
        std::string why;
        int fd = rendezvous_.claim(wire_name(f.name), endpoint_, why);
        // -1 means another process holds the name; other negative values mean the claim itself
        // could not be made, with the reason in `why`.
        if (fd == -1) return finish(p, nb::kNameTaken);
        if (fd < 0) {
            note_once(why, why);
            return finish(p, nb::kNoResource);
        }
        // With listed hosts the lock is held while they are asked, and the command stays pending
        // until settle_claim() decides.
        if (settings_.peers_given) return start_claim(p, fd);
        return add_name(p, fd);
    }
    case nb::kDeleteName: {
        Name* n = find_name(f.name);
        if (!n) return finish(p, nb::kBadName);
        // A dial holds a bare descriptor, so it must be closed before the entry that contains it
        // is erased.
        for (Ask& a : n->checks)
            close_dial(a.dial);
        NetRendezvous::release(n->lock_fd);
        names_.erase(names_.begin() + (n - names_.data()));
        return finish(p, nb::kOk);
    }
    case nb::kListen:
        if (!find_name(f.name)) return finish(p, nb::kBadName);
        if (find_name(f.name)->clash) return finish(p, nb::kNameConflict);
        return; // matched by an incoming call
    case nb::kCall:
        if (!find_name(f.name)) return finish(p, nb::kBadName);
        if (find_name(f.name)->clash) return finish(p, nb::kNameConflict);
        call_targets(p);
        return next_target(p);
    case nb::kSend: return send(p);
    case nb::kReceive:
        // Set once here, because receive() runs again each round. The unit is 500 ms: a value of 4
        // gives two seconds, and 0 leaves no deadline.
        if (f.rto) p.deadline = net_now_ms() + int64_t(f.rto) * 500;
        return receive(p);
    case nb::kHangUp: {
        Session* s = find_session(f.lsn);
        if (!s) return finish(p, nb::kBadSession);
        hang_up(*s);
        return finish(p, nb::kOk);
    }
    case nb::kCancel: {
        // The buffer field points to the NCB to cancel, as a real-mode address: 1234h:0010h gives
        // 12350h.
        ULONG target = ULONG(f.buffer_segment) * 16 + f.buffer_offset;
        for (Pending& other : pending_) {
            // A command that finished earlier in this round but is not yet written back counts as
            // too late, so its result stands.
            if (&other == &p || other.ncb != target || other.done) continue;
            drop_call(other);
            finish(other, nb::kCancelled);
            return finish(p, nb::kOk);
        }
        return finish(p, nb::kTooLate);
    }
    default: return finish(p, nb::kBadCommand);
    }
}

// Takes over `lock_fd`, which the name keeps until it is deleted or the adapter stops. The number
// is the lowest free one from 2 up: with 2 and 4 in use, the new name gets 3.
void NetAdapterImpl::add_name(Pending& p, int lock_fd, std::vector<NetEndpoint> unsure) {
    UBYTE number = 2;
    while (std::any_of(names_.begin(), names_.end(),
                       [&](const Name& n) { return n.number == number; }))
        ++number;
    Name& n   = names_.emplace_back();
    n.name    = wire_name(p.f.name);
    n.number  = number;
    n.lock_fd = lock_fd;
    n.unsure  = std::move(unsure);
    p.f.num   = number;
    finish(p, nb::kOk);
}

// Completes at once in every case. kOk means that the message is queued in order, not that the
// other side has read it. A length of 0 sends an empty message and needs no valid buffer.
void NetAdapterImpl::send(Pending& p) {
    Session* s = find_session(p.f.lsn);
    if (!s) return finish(p, nb::kBadSession);
    if (s->end != Session::End::kOpen) return finish(p, s->end_code());
    const ULONG at = ULONG(p.f.buffer_segment) * 16 + p.f.buffer_offset;
    if (p.f.length > kWireMaxMessage || (p.f.length && !lin_range_ok(at, p.f.length)))
        return finish(p, nb::kBadLength);
    const UBYTE* data        = p.f.length ? lin_to_ptr(at) : nullptr;
    std::vector<UBYTE> frame = wire_frame(kWireFrameMessage, data, p.f.length);
    if (s->out.size() + frame.size() > kOutboxBytesLimit) {
        break_session(*s, "the peer takes nothing");
        return finish(p, nb::kAborted);
    }
    s->out.insert(s->out.end(), frame.begin(), frame.end());
    if (!net_flush(s->fd, s->out)) {
        break_session(*s, nullptr);
        return finish(p, nb::kAborted);
    }
    if (log_) {
        std::fprintf(log_, "SEND %s %s %u ", unpadded(s->local.data()).c_str(),
                     unpadded(s->remote.data()).c_str(), unsigned(p.f.length));
        for (UWORD i = 0; i < p.f.length; ++i)
            std::fprintf(log_, "%02x", data[i]);
        std::fputc('\n', log_);
        std::fflush(log_);
    }
    finish(p, nb::kOk);
}

// Called by begin() and then each round until done. Queued messages are handed out before the
// session's end is reported, so nothing that arrived before a hang-up is lost.
void NetAdapterImpl::receive(Pending& p) {
    Session* s = find_session(p.f.lsn);
    if (!s) return finish(p, nb::kBadSession);
    if (s->inbox.empty()) {
        if (s->end != Session::End::kOpen) return finish(p, s->end_code());
        if (p.deadline && net_now_ms() >= p.deadline) return finish(p, nb::kTimedOut);
        return;
    }
    std::vector<UBYTE>& msg = s->inbox.front();
    const ULONG at          = ULONG(p.f.buffer_segment) * 16 + p.f.buffer_offset;
    const size_t room       = p.f.length;
    if (room && !lin_range_ok(at, room)) return finish(p, nb::kBadLength);
    // A 100-byte message read with a 60-byte buffer gives 60 bytes and kIncomplete; the next
    // RECEIVE gets the other 40 and kOk.
    const size_t take = std::min(room, msg.size());
    if (take) std::memcpy(lin_to_ptr(at), msg.data(), take);
    p.f.length = static_cast<UWORD>(take);
    s->inbox_bytes -= take;
    if (take < msg.size()) { // the rest waits for the next RECEIVE
        msg.erase(msg.begin(), msg.begin() + static_cast<long>(take));
        return finish(p, nb::kIncomplete);
    }
    s->inbox.pop_front();
    finish(p, nb::kOk);
}

// Writes the result into the NCB: the fields first, the complete byte last.
void NetAdapterImpl::complete(const Pending& p) {
    // The address is checked again, since the memory may have changed since the command was
    // submitted.
    NcbFields* ncb = ncb_at(p.ncb);
    if (!ncb) return;
    ncb->retcode = p.code;
    ncb->lsn     = p.f.lsn;
    ncb->num     = p.f.num;
    ncb->length  = p.f.length;
    std::memcpy(ncb->callname, p.f.callname, 16);
    ncb->cmd_cplt = p.code;
}

// Steps every command first and writes results afterwards, so a CANCEL and the command it ended
// complete in the same round. True when at least one NCB was completed.
bool NetAdapterImpl::step_pending() {
    bool any = false;
    for (size_t i = 0; i < pending_.size(); ++i) {
        Pending& p = pending_[i];
        if (!p.started)
            begin(p);
        else if (!p.done && p.command == nb::kReceive)
            receive(p);
        else if (!p.done && p.command == nb::kAddName)
            settle_claim(p);
        else if (!p.done && p.command == nb::kCall && p.dial.fd >= 0 &&
                 net_now_ms() >= p.dial.deadline)
            next_target(p); // each host has its own time: a silent one costs only that
    }
    // Runs before the write-back loop, so a command it finishes is completed in this round too.
    recheck_names();
    for (size_t i = 0; i < pending_.size();) {
        if (!pending_[i].done) {
            ++i;
            continue;
        }
        complete(pending_[i]);
        pending_.erase(pending_.begin() + static_cast<long>(i));
        any = true;
    }
    return any;
}

void NetAdapterImpl::forget(ULONG linear, ULONG size) {
    for (size_t i = 0; i < pending_.size();) {
        Pending& p = pending_[i];
        // The subtraction cannot wrap after the first test, while linear + size could. For a block
        // at 20000h of size 100h, an NCB at 200C0h is forgotten and one at 20100h stays.
        if (p.ncb >= linear && p.ncb - linear < size) {
            drop_call(p);
            pending_.erase(pending_.begin() + static_cast<long>(i));
        } else
            ++i;
    }
}

bool NetAdapterImpl::busy() const {
    return !pending_.empty() || !sessions_.empty() || !incoming_.empty();
}

bool NetAdapterImpl::keeps_time() const {
    constexpr int64_t kRetryPauseMs = 1000; // longer than the join's pause between calls
    // The zero test keeps "no CALL has failed" apart from a failure at a small clock value.
    if (call_failed_ms_ != 0 && net_now_ms() - call_failed_ms_ < kRetryPauseMs && holds_names())
        return true;
    return std::any_of(pending_.begin(), pending_.end(),
                       [](const Pending& p) { return (p.f.command & nb::kNoWait) != 0; });
}

// --- Sessions ------------------------------------------------------------------

UBYTE NetAdapterImpl::Session::end_code() const {
    // Meaningful once the session has ended; send() and receive() check for kOpen before asking.
    return end == End::kHungUp ? nb::kClosed : nb::kAborted;
}

// The session stays in the table with fd -1, so the program can still read its inbox and then
// learn how it ended. A null `why` prints nothing.
void NetAdapterImpl::break_session(Session& s, const char* why) {
    if (why)
        std::fprintf(stderr, "kalvorent: network: session with %s broken: %s\n",
                     unpadded(s.remote.data()).c_str(), why);
    if (s.fd >= 0) close(s.fd);
    s.fd = -1;
    // An end already recorded as a hang-up is kept, so the close that follows one does not turn it
    // into a death.
    if (s.end == Session::End::kOpen) s.end = Session::End::kDied;
}

// `s` must be an element of sessions_, as its index comes from its address, and it is gone on
// return. A session that has already ended is just removed.
void NetAdapterImpl::hang_up(Session& s) {
    if (s.fd >= 0) {
        std::vector<UBYTE> bye = wire_frame(kWireFrameHangUp, nullptr, 0);
        s.out.insert(s.out.end(), bye.begin(), bye.end());
        net_flush(s.fd, s.out);
        shutdown(s.fd, SHUT_WR);
        close(s.fd);
    }
    // Copied out because the erase invalidates `s`, and the waiting RECEIVEs are still to be found
    // by this number.
    const UBYTE lsn = s.lsn;
    sessions_.erase(sessions_.begin() + (&s - sessions_.data()));
    for (Pending& p : pending_)
        if (p.started && !p.done && p.command == nb::kReceive && p.f.lsn == lsn)
            finish(p, nb::kClosed);
}

void NetAdapterImpl::take_items(Session& s, std::vector<WireReader::Item>& items) {
    for (WireReader::Item& item : items) {
        if (item.kind == WireReader::Item::Kind::kHangUp) {
            s.end = Session::End::kHungUp;
            continue;
        }
        if (item.kind != WireReader::Item::Kind::kMessage) continue;
        s.inbox_bytes += item.data.size();
        s.inbox.push_back(std::move(item.data));
        // The count limit, 4 MiB / 64 = 65536 messages, also stops a flood of empty ones, which
        // add nothing to inbox_bytes.
        if (s.inbox_bytes > kInboxBytesLimit || s.inbox.size() > kInboxBytesLimit / 64) {
            break_session(s, "too much unread");
            return;
        }
    }
    items.clear();
}

// Reads until the socket has no more to give or the session ends. The session must have an open
// socket on entry.
void NetAdapterImpl::read_session(Session& s) {
    UBYTE buffer[16384];
    for (;;) {
        ssize_t n = recv(s.fd, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
        if (n <= 0) { // the other side is gone: after a hang-up that is the end, else a death
            break_session(s, nullptr);
            return;
        }
        std::vector<WireReader::Item> items;
        bool ok = s.reader.feed(buffer, static_cast<size_t>(n), items);
        // Items are taken before `ok` is looked at, so messages ahead of a bad frame still reach
        // the inbox.
        take_items(s, items);
        if (!ok) {
            break_session(s, s.reader.fault().c_str());
            return;
        }
        // take_items() may have broken the session and closed its socket.
        if (s.fd < 0) return;
        if (s.end == Session::End::kHungUp) {
            close(s.fd);
            s.fd = -1;
            return;
        }
    }
}
