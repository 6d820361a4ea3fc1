// The machine core: the host's settings, power-on and power-off, the clock,
// the device schedule and the point where interrupts are delivered.
//
// Everything runs on the program's own thread. The program enters the host
// often (every port access, every DOS or BIOS call); each entry moves the
// clock, lets the devices whose time has come act, and delivers the IRQs they
// raised. The common entry does one clock step and two compares.
#include "host/machine.h"

#include "host/backend.h"
#include "host/chain.h"
#include "host/dos.h"
#include "host/dpmi.h"
#include "host/keyboard.h"
#include "host/machine_detail.h"
#include "host/mouse.h"
#include "host/netbios.h"
#include "host/pic.h"
#include "host/pit.h"
#include "host/script.h"
#include "host/video.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>

CpuState g_cpu;

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr uint64_t kPollStep    = 1;      // virtual clocks per host entry (0.84 us)
constexpr uint64_t kIdleStep    = 12;     // the least a busy wait lets pass (10 us)
constexpr uint64_t kIdleMaxJump = kPitHz; // the most, when no device is due
constexpr uint64_t kNever       = UINT64_MAX;
constexpr int kMaxDevices       = 16;

struct Device {
    std::string name;
    DeviceTick tick = nullptr;
    DeviceNext next = nullptr;
    uint64_t due    = kNever;
};

struct Machine {
    bool ready    = false;
    bool realtime = false;
    bool ticking  = false;
    uint64_t now  = 0;
    // 0 until the host is started, so that the first entry starts it.
    uint64_t next_event = 0;
    SteadyClock::time_point start;
    std::array<Device, kMaxDevices> devices;
    int device_count = 0;
    std::unique_ptr<Backend> backend;
    VideoSource video      = nullptr;
    IdleWaiter waiter      = nullptr;
    bool own_device_polled = false; // since the last idle wait
    AudioPosition paused_audio;     // the WAV file's position while a child runs
    bool off_code_set = false;      // switched off: the chain ends with `off_code`
    int off_code      = 0;
};

Machine g;
HostSettings g_settings;
bool g_settings_read = false;

uint64_t real_clock() {
    auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now() - g.start).count();
    uint64_t n = ns < 0 ? 0 : static_cast<uint64_t>(ns);
    // Split so that the product cannot overflow however long the run.
    return n / 1000000000 * kPitHz + n % 1000000000 * kPitHz / 1000000000;
}

void recompute_next_event() {
    uint64_t soonest = kNever;
    for (int i = 0; i < g.device_count; ++i)
        soonest = std::min(soonest, g.devices[i].due);
    g.next_event = g.ready ? soonest : 0;
}

void run_devices() {
    if (g.ticking) return; // a device's own host entry
    g.ticking    = true;
    uint64_t now = g.now;
    for (int i = 0; i < g.device_count; ++i) {
        Device& d = g.devices[i];
        if (d.due > now) continue;
        if (d.tick) d.tick(now);
        d.due = d.next ? d.next(now) : kNever;
    }
    g.ticking = false;
    recompute_next_event();
}

void host_service() {
    if (!g.ready) host_init();
    if (g.now >= g.next_event) run_devices();
    if (g_cpu.pending) pic_deliver();
}

void make_drive_c(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec)
        std::fprintf(stderr, "kalvorent: cannot create the drive C directory %s: %s\n", dir.c_str(),
                     ec.message().c_str());
}

void shutdown_at_exit() {
    host_shutdown();
}

// Relative paths of the settings mean the first program's directory, in every
// program of a chain.
void resolve_paths(HostSettings& s) {
    const std::string& base = chain_base_directory();
    auto absolute           = [&base](std::string& path) {
        if (!path.empty() && path[0] != '/') path = base + "/" + path;
    };
    absolute(s.script);
    absolute(s.drive_c);
    if (s.audio.starts_with("wav:")) {
        std::string path = s.audio.substr(4);
        absolute(path);
        s.audio = "wav:" + path;
    }
}

// Power-on: the clock at 0 (or where the parent of a chain left it) and every
// device of the machine in its first state.
void power_on(std::unique_ptr<Backend> backend, const ChainPosition* inherited) {
    g.backend  = std::move(backend);
    g.realtime = g.backend && g.backend->realtime();
    g.start    = SteadyClock::now();
    g.now      = inherited && !g.realtime ? inherited->clock : 0;
    g_cpu      = CpuState{};
    pic_reset();
    pit_reset();
    kbd_reset();
    mouse_reset_device();
    vga_reset();
    netbios_power_off();
    netbios_power_on();
    host_reschedule();
}

} // namespace

bool parse_host_settings(EnvLookup env, HostSettings& out, std::string& error) {
    auto get = [env](const char* name) {
        const char* v = env(name);
        return std::string(v ? v : "");
    };
    HostSettings s;
    std::string video = get("KALV_VIDEO");
    if (video.empty())
        s.headless = get("DISPLAY").empty() && get("WAYLAND_DISPLAY").empty();
    else if (video == "sdl" || video == "headless") {
        s.headless    = video == "headless";
        s.video_given = true;
    } else {
        error = "KALV_VIDEO must be \"sdl\" or \"headless\", not \"" + video + "\"";
        return false;
    }
    s.audio = get("KALV_AUDIO");
    if (s.audio.empty())
        s.audio = s.headless ? "none" : "sdl";
    else if (s.audio != "sdl" && s.audio != "none" &&
             !(s.audio.starts_with("wav:") && s.audio.size() > 4)) {
        error = "KALV_AUDIO must be \"sdl\", \"none\" or \"wav:PATH\", not \"" + s.audio + "\"";
        return false;
    }
    s.script  = get("KALV_SCRIPT");
    s.drive_c = get("KALV_DRIVE_C");
    if (s.drive_c.empty()) {
        std::string home = get("HOME");
        if (home.empty()) {
            const passwd* pw = getpwuid(getuid());
            if (pw && pw->pw_dir) home = pw->pw_dir;
        }
        if (home.empty()) {
            error = "no home directory to hold drive C; set KALV_DRIVE_C";
            return false;
        }
        s.drive_c = home + "/.local/share/kalvorent/c";
    }
    s.net = get("KALV_NET");
    out   = s;
    return true;
}

const HostSettings& host_settings() {
    if (!g_settings_read) {
        g_settings_read = true;
        std::string error;
        EnvLookup env = [](const char* name) -> const char* { return std::getenv(name); };
        if (!parse_host_settings(env, g_settings, error)) {
            std::fprintf(stderr, "kalvorent: %s\n", error.c_str());
            std::exit(2);
        }
        resolve_paths(g_settings);
    }
    return g_settings;
}

void host_init() {
    if (g.ready) return;
    g.ready               = true; // the devices' resets below enter the host again
    const HostSettings& s = host_settings();
    make_drive_c(s.drive_c);
    std::unique_ptr<Backend> backend;
    if (!s.headless) {
        std::string error;
        backend = backend_open_sdl(error);
        if (!backend && s.video_given) {
            std::fprintf(stderr, "kalvorent: KALV_VIDEO=sdl, but no window can be opened (%s)\n",
                         error.c_str());
            std::exit(2);
        }
        if (!backend) {
            std::fprintf(stderr, "kalvorent: cannot open a window (%s); running headless\n",
                         error.c_str());
            g_settings.headless = true;
            const char* audio   = std::getenv("KALV_AUDIO");
            if (!audio || !*audio) g_settings.audio = "none";
        } else if (!s.script.empty()) {
            std::fprintf(stderr, "kalvorent: KALV_SCRIPT is read by headless runs only\n");
        }
    }
    const ChainPosition* inherited = chain_inherited();
    if (!backend)
        backend = backend_open_headless(s.script, true, inherited ? inherited->script_next : 0);
    power_on(std::move(backend), inherited);
    audio_out_configure(g_settings.audio);
    if (inherited) {
        pit_continue(inherited->bios_ticks);
        audio_out_resume(inherited->audio);
    }
    std::atexit(shutdown_at_exit);
}

void host_shutdown() {
    ChainPosition at;
    at.clock       = g.now;
    at.bios_ticks  = bios_tick_count();
    at.script_next = script_position();
    at.audio       = audio_out_close();
    g.backend.reset();
    g.realtime = false;
    chain_hand_back(g.off_code_set, g.off_code, at);
}

void host_reset(const std::string& drive_c) {
    host_settings();
    if (!drive_c.empty()) g_settings.drive_c = drive_c;
    make_drive_c(g_settings.drive_c);
    g_settings.headless = true;
    g_settings.script.clear();
    g_settings.audio = "none";
    audio_out_close();
    g.backend.reset();
    if (!g.ready) {
        g.ready = true;
        std::atexit(shutdown_at_exit);
    }
    dpmi_reset();
    power_on(backend_open_headless("", false), nullptr);
    audio_out_configure("none");
    dos_reset();
    // The resets above entered the host; power-on is at clock 0 all the same.
    g.now               = 0;
    g.own_device_polled = false;
    host_reschedule();
}

[[noreturn]] void host_exit(int code) {
    host_shutdown();
    std::fflush(stdout);
    std::exit(code);
}

[[noreturn]] void host_power_off(int code) {
    g.off_code_set = true;
    g.off_code     = code;
    host_shutdown();
    std::fflush(stdout);
    std::exit(code);
}

// --- The clock -----------------------------------------------------------------

uint64_t host_clock() {
    return g.now;
}
bool host_realtime() {
    return g.realtime;
}

void host_poll() {
    g.now = g.realtime ? real_clock() : g.now + kPollStep;
    if (g.now >= g.next_event || g_cpu.pending) host_service();
}

IdleWaiter host_set_idle_waiter(IdleWaiter waiter) {
    return std::exchange(g.waiter, waiter);
}

void host_note_own_device_poll() {
    g.own_device_polled = true;
}

namespace {

// Headless: lets the clock run to `target`, serving every device event on
// the way, so that no tick is lost.
void run_clock_to(uint64_t target) {
    while (g.now < target) {
        g.now = std::min(std::max(g.next_event, g.now + 1), target);
        host_service();
    }
}

// Headless: the network's wait in place of the jump to the next event, or
// false when it has nothing to wait for.
bool wait_on_the_world() {
    if (!g.waiter || g.next_event <= g.now) return false;
    const uint64_t gap                   = std::min(g.next_event - g.now, kIdleMaxJump);
    const SteadyClock::time_point before = SteadyClock::now();
    switch (g.waiter(gap)) {
    case IdleWait::kNothing: return false;
    case IdleWait::kStands: host_service(); return true;
    case IdleWait::kFollows: break;
    }
    // Every bit of the real time is credited, a sleep longer than asked
    // included, or a limit timed on this clock would come late.
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now() - before).count();
    const uint64_t passed = static_cast<uint64_t>(std::max<int64_t>(ns, 0)) * kPitHz / 1000000000;
    run_clock_to(g.now + std::max(passed, kIdleStep));
    return true;
}

} // namespace

void host_idle() {
    if (!g.ready) host_init();
    // A program spinning on the retrace bit waits for the display, whose time
    // is the machine's own even while the network has work.
    const bool own_device = std::exchange(g.own_device_polled, false);
    if (g.realtime) {
        uint64_t now = real_clock();
        // Sockets are looked at every millisecond at least while the network
        // has work; the back end's own pump runs as a device meanwhile.
        if (now < g.next_event &&
            !(g.waiter &&
              g.waiter(std::min(g.next_event - now, kPitHz / 1000)) != IdleWait::kNothing) &&
            g.backend)
            g.backend->wait(now, g.next_event);
        g.now = real_clock();
        host_service();
        return;
    }
    if (!own_device && wait_on_the_world()) return; // served on the way
    uint64_t target = std::min(g.next_event, g.now + kIdleMaxJump);
    g.now           = std::max(target, g.now + kIdleStep);
    host_service();
}

void host_advance(uint64_t clocks) {
    if (!g.ready) host_init();
    uint64_t target = g.now + clocks;
    if (g.realtime) {
        while (real_clock() < target)
            host_idle();
        return;
    }
    run_clock_to(target);
}

// --- A child of the chain ---------------------------------------------------------

ChainPosition host_chain_pause() {
    host_poll();
    ChainPosition at;
    at.clock       = g.now;
    at.bios_ticks  = bios_tick_count();
    at.script_next = script_position();
    at.audio       = audio_out_suspend();
    g.paused_audio = at.audio;
    if (g.backend) g.backend->child_running(true);
    return at;
}

void host_chain_resume(const ChainPosition* back) {
    if (g.backend) g.backend->child_running(false);
    if (back == nullptr) {
        audio_out_resume(g.paused_audio);
        return;
    }
    if (!g.realtime) g.now = std::max(g.now, back->clock);
    pit_continue(back->bios_ticks);
    script_seek(back->script_next);
    audio_out_resume(back->audio.rate ? back->audio : g.paused_audio);
    host_reschedule();
}

// --- Interrupt flag and handlers -------------------------------------------------

bool host_disable_interrupts() {
    bool was      = g_cpu.if_flag;
    g_cpu.if_flag = false;
    return was;
}

void host_restore_interrupts(bool enabled) {
    g_cpu.if_flag = enabled;
    if (enabled && g_cpu.pending) host_poll();
}

bool host_interrupts_enabled() {
    return g_cpu.if_flag;
}

void host_run_handler(void (*fn)()) {
    bool was      = g_cpu.if_flag;
    g_cpu.if_flag = false;
    ++g_cpu.depth;
    if (fn) fn();
    --g_cpu.depth;
    g_cpu.if_flag = was;
}

// --- Devices ---------------------------------------------------------------------

void host_add_device(const char* name, DeviceTick tick, DeviceNext next) {
    int i = 0;
    while (i < g.device_count && g.devices[i].name != name)
        ++i;
    if (i == g.device_count) {
        if (g.device_count == kMaxDevices) {
            std::fprintf(stderr, "kalvorent: too many host devices (%s)\n", name);
            std::abort();
        }
        ++g.device_count;
    }
    g.devices[i] = Device{name, tick, next, kNever};
    host_reschedule();
}

void host_remove_device(const char* name) {
    for (int i = 0; i < g.device_count; ++i) {
        if (g.devices[i].name != name) continue;
        for (int j = i + 1; j < g.device_count; ++j)
            g.devices[j - 1] = std::move(g.devices[j]);
        g.devices[--g.device_count] = Device{};
        break;
    }
    host_reschedule();
}

void host_reschedule() {
    for (int i = 0; i < g.device_count; ++i) {
        Device& d = g.devices[i];
        d.due     = d.next ? d.next(g.now) : kNever;
    }
    recompute_next_event();
}

// --- Picture -------------------------------------------------------------------------

void host_set_video_source(VideoSource source) {
    g.video = source;
}
VideoSource host_video_source() {
    return g.video;
}

void host_frame_ready() {
    if (g.backend) g.backend->frame_ready();
}

bool host_grab_picture(std::vector<uint32_t>& pixels, int& width, int& height) {
    if (g.video && g.video(pixels, width, height) && width > 0 && height > 0 && width <= 4096 &&
        height <= 4096 && pixels.size() >= static_cast<size_t>(width) * static_cast<size_t>(height))
        return true;
    width  = 640;
    height = 480;
    pixels.assign(static_cast<size_t>(width) * height, 0xFF000000u);
    return false;
}
