// The headless back end: no window, no real time. Input comes from the input
// script; the run ends by itself after a bounded virtual time, so that a
// program that waits for input it will never get cannot hang a test.
#include "host/backend.h"

#include "host/machine_detail.h"
#include "host/script.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Enough for a whole intro and main's start after it.
constexpr uint64_t kRunWithoutScript = 240 * kPitHz;
constexpr uint64_t kRunAfterScript   = 10 * 60 * kPitHz; // ten after the last event
constexpr int kTimedOutCode          = 124;              // as timeout(1) reports it

struct RunLimit {
    uint64_t at         = UINT64_MAX;
    int code            = 0;
    const char* message = "";
};

RunLimit g_limit;

void limit_tick(uint64_t now) {
    if (now < g_limit.at) return;
    std::fprintf(stderr, "kalvorent: %s\n", g_limit.message);
    host_power_off(g_limit.code);
}

uint64_t limit_next(uint64_t) {
    return g_limit.at;
}

std::vector<ScriptEvent> load_script(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in) {
        std::fprintf(stderr, "kalvorent: cannot read the input script %s\n", path.c_str());
        std::exit(2);
    }
    std::vector<ScriptEvent> events;
    std::string error;
    if (!script_parse(text.str(), events, error)) {
        std::fprintf(stderr, "kalvorent: input script %s, %s\n", path.c_str(), error.c_str());
        std::exit(2);
    }
    return events;
}

class HeadlessBackend final : public Backend {
  public:
    HeadlessBackend(const std::string& script, bool run_limit, uint64_t first_event) {
        uint64_t last = 0;
        if (!script.empty()) last = script_start(load_script(script), first_event);
        if (!run_limit) return;
        if (script.empty())
            g_limit = {kRunWithoutScript, 0, "headless run ended after 240 virtual seconds"};
        else
            g_limit = {last + kRunAfterScript, kTimedOutCode,
                       "the program did not end within 10 virtual minutes after the input "
                       "script's last event"};
        host_add_device("run-limit", limit_tick, limit_next);
    }
    ~HeadlessBackend() override {
        script_stop();
        host_remove_device("run-limit");
        g_limit = RunLimit{};
    }
    bool realtime() const override { return false; }
    void wait(uint64_t, uint64_t) override {}
    void frame_ready() override {}
};

} // namespace

std::unique_ptr<Backend> backend_open_headless(const std::string& script, bool run_limit,
                                               uint64_t first_event) {
    return std::make_unique<HeadlessBackend>(script, run_limit, first_event);
}
