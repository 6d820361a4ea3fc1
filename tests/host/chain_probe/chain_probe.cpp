// A program on the host for the tests of the chain of programs: it reports
// what the machine shows it, one line each, so that a test can tell which
// program of a chain saw which event at what time.
//
//   chain_probe NAME SAMPLE [[DIR/]CHILD ARGS...]
//
// It starts the machine, feeds the WAV file SAMPLE in every sample, reads keys
// for 30 ticks, runs CHILD (when given) through the command interpreter (in
// DIR as the launcher does it: "cd DIR", the program, "cd .."), reads keys for
// 30 ticks more and ends with code 0. A probe named "quitter" ends at once
// with code 7 through host_exit, as a program's fatal end does.
#include "host/host.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string g_name;
int16_t g_sample = 0;

uint64_t tick() {
    return host_clock() * 72 / kPitHz;
}

void fill(int16_t* out, int frames) {
    for (int i = 0; i < 2 * frames; ++i)
        out[i] = g_sample;
}

void say(const std::string& what) {
    std::printf("%s %s %llu %lu\n", g_name.c_str(), what.c_str(),
                static_cast<unsigned long long>(tick()),
                static_cast<unsigned long>(bios_tick_count()));
    std::fflush(stdout);
}

void read_keys_for(uint64_t ticks) {
    const uint64_t until = tick() + ticks;
    while (tick() < until) {
        UWORD key = 0;
        if (bios_peek_key_ext(&key)) {
            bios_get_key_ext();
            say("key-" + std::to_string(key >> 8));
        }
        host_idle();
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    g_name   = argv[1];
    g_sample = static_cast<int16_t>(std::atoi(argv[2]));
    host_init();
    host_set_audio_source(fill, 11025);
    say("start");
    if (g_name == "quitter") host_exit(7);
    read_keys_for(30);
    if (argc > 3) {
        std::vector<std::string> args(argv + 4, argv + argc);
        std::string child  = argv[3];
        const size_t slash = child.find('/');
        if (slash != std::string::npos) {
            dos_command(("cd " + child.substr(0, slash)).c_str());
            child = child.substr(slash + 1);
        }
        const int code = dos_run(child.c_str(), args, false);
        if (slash != std::string::npos) dos_command("cd ..");
        say("back-" + std::to_string(code));
    }
    read_keys_for(30);
    say("end");
    return 0;
}
