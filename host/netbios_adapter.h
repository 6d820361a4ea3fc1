// The inside of one NetBIOS adapter of the stand-in (netbios.h has the
// interface). Only host/netbios*.cpp include this header.
#pragma once

#include "host/netbios.h"

#include <cstdio>
#include <deque>
#include <vector>

struct pollfd;
class NetAdapterImpl;

struct sockaddr_in;

int64_t net_now_ms(); // the steady clock, for the time-outs
sockaddr_in net_sockaddr(const NetEndpoint& at, uint16_t port);
// Writes what the socket takes now; false when the connection is broken.
bool net_flush(int fd, std::vector<UBYTE>& out);

// Every adapter of the process, driven together by NetAdapterImpl::pump_all.
std::vector<NetAdapterImpl*>& netbios_all_adapters();

// Connections in that have not yet proven the key: at most this many, the
// newest taking the place of one that has said least (see accept_calls).
constexpr size_t kMaxUnproven     = 64;
constexpr int64_t kHelloTimeoutMs = 10000; // the most a caller may take to prove the key
// A host has this long to take our connection: a connection to a queue that is
// full (a host under a flood) is asked again after 1 s and 3 s.
constexpr int64_t kConnectTimeoutMs = 4000;
// Once connected, a host has this long to prove the key; one that does not is
// no adapter of this game. Once proven, it has the longer time to answer.
constexpr int64_t kProveTimeoutMs = 1000;
constexpr int64_t kClaimTimeoutMs = 5000; // the most a proven peer may take to answer a claim
constexpr int64_t kCallTimeoutMs  = 2000; // the most a proven host may take to answer a call
// How often a name held without word from some listed host asks that host
// again, while a LISTEN or CALL under the name waits (see netbios_claim.cpp).
constexpr int64_t kRecheckMs = 1000;

class NetAdapterImpl {
  public:
    NetAdapterImpl();
    ~NetAdapterImpl();
    bool start(const NetSettings& settings, std::string& error);
    void stop();
    bool started() const { return listen_fd_ >= 0; }
    // Queues the NCB's command; false when refused. `wait_form` tells the caller
    // whether to wait for it.
    bool submit(ULONG linear, bool& wait_form);
    bool is_pending(ULONG linear) const;
    bool busy() const;
    bool holds_names() const { return !names_.empty(); }
    // True when the program may be waiting on the world outside with its own
    // clock: a no-wait command is pending (a join's CALL or LISTEN), or a CALL
    // failed a moment ago (a join tries again after a pause).
    bool keeps_time() const;
    // True when listed peers may ask this adapter about names.
    bool answers_peers() const { return started() && settings_.peers_given; }
    void forget(ULONG linear, ULONG size);
    NetEndpoint endpoint() const { return endpoint_; }

    // One round over every adapter of the process: wait up to `wait_ms` for a
    // socket (no wait when a command can complete now), read, step, complete.
    static void pump_all(int wait_ms);

  private:
    struct Session {
        enum class End { kOpen, kHungUp, kDied };
        UBYTE lsn = 0;
        WireName local{}, remote{};
        int fd = -1;
        WireReader reader{WireReader::Start::kReply};
        std::vector<UBYTE> out;
        std::deque<std::vector<UBYTE>> inbox;
        size_t inbox_bytes = 0;
        End end            = End::kOpen;
        UBYTE end_code() const;
    };
    // A connection this adapter opened to ask something (a CALL or a CLAIM):
    // it says its nonce, checks the other side's proof, then sends its request
    // with its own proof and reads the one-byte answer.
    struct Dial {
        enum class Step { kWaiting, kUnreachable, kNoAnswer, kNotOurs, kAnswered };
        int fd            = -1;
        bool connected    = false;
        bool proven       = false; // the other side proved the key; the request is sent
        int64_t deadline  = 0;     // to connect, to prove the key, then to answer
        int64_t answer_ms = 0;     // the time to answer once the key is proven
        std::vector<UBYTE> out;
        WireReader reader{WireReader::Start::kReply};
        WireBinding binding;
        std::vector<UBYTE> request; // its body
        NetEndpoint to;
    };
    // A listed peer asked whether a name may be ours. kUnsure: no word from
    // an adapter of ours (no proof came), so nothing is known.
    struct Ask {
        enum class Said { kWaiting, kFree, kTaken, kUnsure };
        Dial dial;
        Said said = Said::kWaiting;
        NetEndpoint peer;
    };
    struct Name {
        WireName name;
        UBYTE number;
        int lock_fd;
        // Listed hosts that did not prove the key when the name was claimed
        // (silent, closed, or not reached in time): one may be an adapter of
        // ours that holds the name too. Asked again while the name is used.
        std::vector<NetEndpoint> unsure;
        std::vector<Ask> checks;
        int64_t next_check = 0;
        bool clash         = false; // one of them holds it: LISTEN and CALL end with 19h
    };
    struct Pending {
        ULONG ncb = 0;
        NcbFields f{};
        UBYTE command = 0;
        bool started = false, done = false;
        UBYTE code       = 0;
        int64_t deadline = 0; // steady ms, 0 for none
        // A CALL under way: the adapters to ask in turn and the connection to one.
        std::vector<NetEndpoint> targets;
        size_t next = 0;
        Dial dial;
        // An ADD NAME asking the listed peers: the name's lock in the meeting
        // place, held meanwhile, and the peers' answers.
        int lock_fd = -1;
        std::vector<Ask> asks;
        bool outranked = false; // a peer that ranks first claims the name too
    };
    // A connection in, until it has proven the key and said its request.
    struct Incoming {
        int fd           = -1;
        int64_t deadline = 0;
        uint64_t order   = 0;     // of acceptance: the oldest is let go first
        bool opened      = false; // said a good opening and has our reply
        bool listed      = true;  // from a listed host (or no hosts are listed)
        WireReader reader{WireReader::Start::kOpening};
        WireBinding binding;
    };

    static NcbFields* ncb_at(ULONG linear);
    Name* find_name(const UBYTE* name);
    Session* find_session(UBYTE lsn);
    UBYTE new_lsn();
    void finish(Pending& p, UBYTE code);
    void begin(Pending& p);
    void send(Pending& p);
    void receive(Pending& p);
    void complete(const Pending& p);
    bool step_pending();
    void add_name(Pending& p, int lock_fd, std::vector<NetEndpoint> unsure = {});

    void break_session(Session& s, const char* why);
    void hang_up(Session& s);
    void take_items(Session& s, std::vector<WireReader::Item>& items);
    void read_session(Session& s);

    // netbios_connect.cpp: calls out, calls in.
    void call_targets(Pending& p);
    void next_target(Pending& p);
    void drop_call(Pending& p);
    void step_call(Pending& p, short revents);
    Dial::Step open_dial(Dial& d, const NetEndpoint& to, std::vector<UBYTE> request);
    Dial::Step step_dial(Dial& d, short revents, std::vector<WireReader::Item>& items);
    static void close_dial(Dial& d);
    void accept_calls();
    void make_room();
    void read_incoming(Incoming& in);
    bool take_hello(Incoming& in, const WireHello& hello);
    // Says `line` on stderr, once for each `about` (an address, a file).
    void note_once(const std::string& about, const std::string& line);
    void collect(std::vector<pollfd>& fds) const;
    void handle(const pollfd* fds, size_t count);
    void expire_incoming();

    // netbios_claim.cpp: names agreed with the listed peers.
    WireClaimant claimant() const;
    void start_claim(Pending& p, int lock_fd);
    void open_ask(Ask& a, const NetEndpoint& peer, const WireName& name);
    void step_ask(Ask& a, short revents);
    static void expire_ask(Ask& a);
    void settle_claim(Pending& p);
    UBYTE answer_claim(const WireHello& hello);
    void recheck_names();
    bool name_in_use(const Name& n) const;

    NetSettings settings_;
    NetRendezvous rendezvous_;
    NetEndpoint endpoint_;
    int listen_fd_  = -1;
    FILE* log_      = nullptr;
    UBYTE next_lsn_ = 0;
    std::vector<Name> names_;
    std::vector<Session> sessions_;
    std::vector<Pending> pending_;
    int64_t call_failed_ms_ = 0; // steady ms of the last CALL that failed, 0 for none
    std::vector<Incoming> incoming_;
    uint64_t accepted_ = 0;
    std::vector<std::string> noted_; // what the lines said once were about
};

namespace nb {
constexpr UBYTE kNoResource = 0x09;
}
