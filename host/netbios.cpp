// The NetBIOS stand-in as the machine offers it: the settings, the process's
// adapter behind interrupt 5Ch and vector 5Ch, and its share of the machine's
// idle waits (see netbios.h).
#include "host/netbios.h"

#include "host/chain.h"
#include "host/dpmi.h"
#include "host/machine.h"
#include "host/netbios_adapter.h"

#include <cstdio>
#include <cstring>

namespace {

// Where vector 5Ch points while NetBIOS is there (the address of a handler in
// the BIOS area; nothing runs there, the service answers in its place).
constexpr UWORD kVectorSegment = 0xF000;
constexpr UWORD kVectorOffset  = 0x5C00;

struct Process {
    bool installed  = false;
    bool configured = false; // a test gave the settings
    bool held       = false; // the program waits inside a wait-form command
    NetSettings settings;
    std::unique_ptr<NetAdapterImpl> adapter;
};

Process& process() {
    static Process p;
    return p;
}

void set_vector(bool present) {
    UBYTE* entry         = lin_to_ptr(ULONG(kNetbiosInterrupt) * 4);
    const UWORD words[2] = {present ? kVectorOffset : UWORD(0),
                            present ? kVectorSegment : UWORD(0)};
    std::memcpy(entry, words, sizeof words);
}

NetAdapterImpl* process_adapter() {
    Process& p = process();
    if (p.adapter) return p.adapter.get();
    auto adapter = std::make_unique<NetAdapterImpl>();
    std::string error;
    if (!adapter->start(p.settings, error)) {
        std::fprintf(stderr, "kalvorent: NetBIOS: %s\n", error.c_str());
        return nullptr;
    }
    p.adapter = std::move(adapter);
    return p.adapter.get();
}

// Interrupt 5Ch: ES:BX holds the NCB. A refused command fails the DPMI call.
bool serve_5c(RealModeRegs& regs) {
    NetAdapterImpl* adapter = process_adapter();
    const ULONG ncb         = ULONG(regs.es) * 16 + (regs.ebx & 0xFFFF);
    bool wait_form          = false;
    if (!adapter || !adapter->submit(ncb, wait_form)) return false;
    host_reschedule(); // the device below now has work (and, with peers, always has)
    if (wait_form) {
        Process& p = process();
        p.held     = true;
        while (adapter->is_pending(ncb))
            host_idle();
        p.held = false;
    }
    const UBYTE* fields = lin_to_ptr(ncb);
    regs.eax            = (regs.eax & ~0xFFu) | fields[offsetof(NcbFields, retcode)];
    return true;
}

// A pending command, an open connection or a name held (other machines may
// call it at any time): the device looks in every 2 ms of the machine's time.
// An adapter with peers is looked at as often even when idle, since the listed
// hosts ask it about names at any time.
//
// The machine's idle waits wait on the sockets too, where the program waits
// on the network. Headless, the machine's clock then follows the real time the
// network lives in, while a join's CALL or LISTEN is pending or it pauses
// between calls, so that its time limit is real; but it stands while the
// program is held in a wait-form command, whose own time-outs run on the real
// clock, so that a lockstep game headless plays the same frames at the same
// ticks however busy this machine is.
constexpr uint64_t kLookEvery = kPitHz / 500;

template <typename Test> bool any_adapter(Test test) {
    for (NetAdapterImpl* a : netbios_all_adapters())
        if (test(*a)) return true;
    return false;
}

bool adapters_busy() {
    return any_adapter([](const NetAdapterImpl& a) { return a.busy() || a.holds_names(); });
}

bool adapters_asked() {
    return any_adapter(
        [](const NetAdapterImpl& a) { return a.busy() || a.holds_names() || a.answers_peers(); });
}

void device_tick(uint64_t) {
    NetAdapterImpl::pump_all(0);
}

uint64_t device_next(uint64_t now) {
    return adapters_asked() ? now + kLookEvery : UINT64_MAX;
}

IdleWait idle_wait(uint64_t max_clocks) {
    if (!adapters_busy()) return IdleWait::kNothing;
    const bool held = process().held;
    if (!held && !host_realtime() &&
        !any_adapter([](const NetAdapterImpl& a) { return a.keeps_time(); }))
        return IdleWait::kNothing;
    // Rounded up: a wait shorter than a millisecond still sleeps in poll()
    // rather than returning at once and spinning.
    const uint64_t ms = std::min<uint64_t>((max_clocks * 1000 + kPitHz - 1) / kPitHz, 1000);
    NetAdapterImpl::pump_all(static_cast<int>(ms));
    return held ? IdleWait::kStands : IdleWait::kFollows;
}

void forget_block(ULONG linear, ULONG size) {
    for (NetAdapterImpl* a : netbios_all_adapters())
        a->forget(linear, size);
}

} // namespace

bool parse_net_settings(const std::string& text, NetSettings& out, std::string& error) {
    NetSettings s;
    if (text == "off") {
        s.enabled = false;
        out       = s;
        return true;
    }
    size_t start = 0;
    while (start <= text.size() && !text.empty()) {
        size_t end = text.find(';', start);
        std::string item =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? text.size() + 1 : end + 1;
        if (item.empty()) continue;
        size_t eq = item.find('=');
        if (eq == std::string::npos) {
            error = "KALV_NET: \"" + item + "\" is not NAME=VALUE";
            return false;
        }
        std::string key = item.substr(0, eq), value = item.substr(eq + 1);
        NetEndpoint at;
        if (key == "listen" && parse_endpoint(value, at))
            s.listen = at;
        else if (key == "peer" && parse_endpoint(value, at) && at.port != 0) {
            s.peers.push_back(at);
            s.peers_given = true;
        } else if (key == "dir" && !value.empty() && value[0] == '/')
            s.dir = value;
        else if (key == "log" && !value.empty())
            s.log = value;
        else {
            error = "KALV_NET: bad setting \"" + item +
                    "\" (listen=ADDR:PORT, peer=HOST:PORT, dir=/PATH, log=PATH)";
            return false;
        }
    }
    out = s;
    return true;
}

// --- The facade ------------------------------------------------------------------

NetAdapter::NetAdapter() : impl_(std::make_unique<NetAdapterImpl>()) {}
NetAdapter::~NetAdapter() = default;
bool NetAdapter::start(const NetSettings& settings, std::string& error) {
    return impl_->start(settings, error);
}
bool NetAdapter::started() const {
    return impl_->started();
}
bool NetAdapter::submit(ULONG ncb) {
    bool wait_form = false;
    if (!impl_->submit(ncb, wait_form)) return false;
    while (wait_form && impl_->is_pending(ncb))
        NetAdapterImpl::pump_all(20);
    return true;
}
void NetAdapter::pump(int wait_ms) {
    NetAdapterImpl::pump_all(wait_ms);
}
bool NetAdapter::busy() const {
    return impl_->busy();
}
void NetAdapter::forget(ULONG linear, ULONG size) {
    impl_->forget(linear, size);
}
NetEndpoint NetAdapter::endpoint() const {
    return impl_->endpoint();
}

// --- The process's adapter -----------------------------------------------------------

void netbios_power_on() {
    Process& p = process();
    if (!p.configured) {
        std::string error;
        if (!parse_net_settings(host_settings().net, p.settings, error)) {
            // Every program of a chain reads the same value: the first says
            // what is wrong with it, once.
            if (chain_inherited() == nullptr)
                std::fprintf(stderr, "kalvorent: %s; no NetBIOS\n", error.c_str());
            p.settings.enabled = false;
        }
    }
    p.installed = p.settings.enabled;
    set_vector(p.installed);
    dpmi_set_real_service(kNetbiosInterrupt, p.installed ? serve_5c : nullptr);
    dpmi_set_free_hook(forget_block);
    host_set_idle_waiter(idle_wait);
    host_add_device("netbios", device_tick, device_next);
}

void netbios_power_off() {
    Process& p = process();
    p.adapter.reset();
    p.installed = false;
    set_vector(false);
    dpmi_set_real_service(kNetbiosInterrupt, nullptr);
}

void netbios_use_settings(const NetSettings& settings) {
    netbios_power_off();
    Process& p   = process();
    p.configured = true;
    p.settings   = settings;
    netbios_power_on();
}
