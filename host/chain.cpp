// One machine per chain of programs: the hand-down through the environment
// and the hand-back through a pipe.
#include "host/chain.h"

#include "host/machine.h"
#include "host/machine_detail.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

// Carries a machine's position from a parent program to its child and back. The parent opens a
// pipe, pauses its machine and builds an environment naming the pipe's writing end, the position
// and the base directory. The child parses that once, on first use, into a cached record which
// later calls share, and at its end writes one line to the pipe. The parent must close its own
// copy of the writing end after the start, then read the line and resume from it, or from its own
// state when no usable line came.
extern char** environ;

namespace {

constexpr const char* kChainVariable = "KALV_CHAIN";
constexpr size_t kMaxHandBack        = 512;

struct Inherited {
    bool read  = false;
    bool valid = false;
    ChainPosition position;
    int hand_back_fd = -1;
    std::string base;
};

Inherited& inherited() {
    static Inherited in;
    if (in.read) return in;
    // Set before parsing, so a damaged variable is reported once and later calls get the same
    // defaults.
    in.read          = true;
    const char* text = std::getenv(kChainVariable);
    if (text == nullptr || *text == '\0') return in;
    // "FD POSITION... DIRECTORY": the directory comes last, as it may hold blanks.
    std::string s = text;
    size_t fd_end = s.find(' ');
    int fd        = -1;
    size_t cut    = std::string::npos;
    if (fd_end != std::string::npos) {
        auto [p, ec] = std::from_chars(s.data(), s.data() + fd_end, fd);
        if (ec != std::errc() || p != s.data() + fd_end) fd = -1;
        // The position has six fields; the directory follows the sixth blank.
        cut = fd_end;
        // With "5 100 20 3 0 0 0 /my games", fd_end is 1 and six searches from there stop at the
        // blank before "/my games"; blanks inside the directory are never reached.
        for (int i = 0; i < 6 && cut != std::string::npos; ++i)
            cut = s.find(' ', cut + 1);
    }
    ChainPosition p;
    // The tests on fd and cut come first because the substr and s[cut + 1] after them need both
    // blanks found. Descriptors 0 to 2 are refused as the standard streams, and F_GETFD fails for
    // a number that is not open.
    if (fd < 3 || cut == std::string::npos ||
        !chain_parse(s.substr(fd_end + 1, cut - fd_end - 1), p) || s[cut + 1] != '/' ||
        fcntl(fd, F_GETFD) < 0) {
        std::fprintf(stderr, "kalvorent: %s is damaged; this program starts a machine of its own\n",
                     kChainVariable);
        return in;
    }
    // The pipe is this program's alone: its own children get pipes of their own.
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    in.valid        = true;
    in.position     = p;
    in.hand_back_fd = fd;
    in.base         = s.substr(cut + 1);
    return in;
}

// Takes one number off the front of s and leaves the blank after it for the next call. "12 7"
// gives 12 and leaves " 7"; "12x", an empty text or a value too large for T fails.
template <typename T> bool take_number(std::string_view& s, T& value) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || p == s.data()) return false;
    s.remove_prefix(static_cast<size_t>(p - s.data()));
    return s.empty() || s.front() == ' ';
}

bool is_setting(const std::string& entry) {
    for (const char* name :
         {"KALV_VIDEO=", "KALV_AUDIO=", "KALV_SCRIPT=", "KALV_DRIVE_C=", "KALV_CHAIN="})
        if (entry.starts_with(name)) return true;
    return false;
}

void write_all(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

// What the child wrote: "OFF CODE POSITION". False when nothing (or nothing
// readable) came back.
bool read_hand_back(int fd, bool& off, int& code, ChainPosition& p) {
    // Collects until end of file or a read error. The parent's end is non-blocking, so an empty
    // pipe whose writer is still open also ends the loop.
    std::string text;
    char buffer[256];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
        if (text.size() > kMaxHandBack) return false;
    }
    // The newline is written last, so its absence shows a line cut short.
    if (text.empty() || text.back() != '\n') return false;
    text.pop_back();
    std::string_view s = text;
    int off_value      = 0;
    if (!take_number(s, off_value) || off_value < 0 || off_value > 1 || !take_number(s, code))
        return false;
    off = off_value == 1;
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    return chain_parse(std::string(s), p);
}

} // namespace

const ChainPosition* chain_inherited() {
    const Inherited& in = inherited();
    return in.valid ? &in.position : nullptr;
}

const std::string& chain_base_directory() {
    Inherited& in = inherited();
    // An inherited directory begins with '/', so an empty one means none came down. The working
    // directory is then fixed at the first call, and a later change of directory has no effect.
    if (in.base.empty()) {
        std::error_code ec;
        in.base = std::filesystem::current_path(ec).string();
        if (ec) in.base = "/";
    }
    return in.base;
}

std::string chain_format(const ChainPosition& p) {
    return std::to_string(p.clock) + ' ' + std::to_string(p.bios_ticks) + ' ' +
           std::to_string(p.script_next) + ' ' + std::to_string(p.audio.rate) + ' ' +
           std::to_string(p.audio.frames) + ' ' + std::to_string(p.audio.wav_bytes);
}

// Fills a local copy first, so p is unchanged on failure. Anything after the sixth number, even a
// blank, is refused.
bool chain_parse(const std::string& text, ChainPosition& p) {
    std::string_view s = text;
    ChainPosition q;
    if (!take_number(s, q.clock) || !take_number(s, q.bios_ticks) ||
        !take_number(s, q.script_next) || !take_number(s, q.audio.rate) ||
        !take_number(s, q.audio.frames) || !take_number(s, q.audio.wav_bytes) || !s.empty())
        return false;
    if (q.audio.rate < 0 || q.audio.rate > 192000) return false;
    p = q;
    return true;
}

bool chain_open_child(ChainChild& child) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    // The writing end alone goes to the child; reading never waits, as the
    // child has ended when the parent reads.
    fcntl(fds[1], F_SETFD, 0);
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    child.read_fd  = fds[0];
    child.write_fd = fds[1];

    const ChainPosition at = host_chain_pause();
    child.paused           = true;
    const HostSettings& s  = host_settings();
    child.env.clear();
    // Inherited settings are dropped before the current ones are added, so that no name appears
    // twice.
    for (char** e = environ; e && *e; ++e)
        if (!is_setting(*e)) child.env.emplace_back(*e);
    child.env.push_back(std::string("KALV_VIDEO=") + (s.headless ? "headless" : "sdl"));
    child.env.push_back("KALV_AUDIO=" + s.audio);
    child.env.push_back("KALV_SCRIPT=" + s.script);
    child.env.push_back("KALV_DRIVE_C=" + s.drive_c);
    child.env.push_back(std::string(kChainVariable) + '=' + std::to_string(child.write_fd) + ' ' +
                        chain_format(at) + ' ' + chain_base_directory());
    // Pointers are taken only once env is complete, since growing the vector may move its strings.
    child.envp.clear();
    for (std::string& e : child.env)
        child.envp.push_back(e.data());
    child.envp.push_back(nullptr);
    return true;
}

void chain_child_started(ChainChild& child) {
    if (child.write_fd >= 0) close(child.write_fd);
    child.write_fd = -1;
}

// Also serves when the child never started: the empty pipe yields no position and the machine
// resumes with null. Clearing paused makes a second call harmless.
void chain_close_child(ChainChild& child) {
    chain_child_started(child);
    if (!child.paused) return;
    child.paused = false;
    bool off     = false;
    int code     = 0;
    ChainPosition back;
    const bool handed = child.read_fd >= 0 && read_hand_back(child.read_fd, off, code, back);
    if (child.read_fd >= 0) close(child.read_fd);
    child.read_fd = -1;
    host_chain_resume(handed ? &back : nullptr);
    if (handed && off) host_power_off(code);
}

void chain_hand_back(bool off, int code, const ChainPosition& at) {
    Inherited& in = inherited();
    if (in.hand_back_fd < 0) return;
    write_all(in.hand_back_fd, std::to_string(off ? 1 : 0) + ' ' + std::to_string(code) + ' ' +
                                   chain_format(at) + '\n');
    close(in.hand_back_fd);
    in.hand_back_fd = -1;
}
