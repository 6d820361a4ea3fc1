// The launcher's setup file, whatever it holds: written to drive C and read
// back by the launcher's first mode. Either the file counts as absent (the
// launcher asks for everything) or it names main or morla in at most 39
// characters, and its words are what would reach that program.
#include "launcher/game.h"
#include "launcher/support.h"

#include "host/host.h"
#include "tests/support/temp_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const std::filesystem::path& drive_c() {
    static TempDir dir("fuzz_setup");
    static const bool ready = [] {
        if (dir.path().empty()) std::abort();
        host_reset(dir.path().string());
        return true;
    }();
    (void)ready;
    return dir.path();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path kalv = drive_c() / "KALV";
    std::filesystem::create_directories(kalv);
    write_file(kalv / "kalv.inf", data, size);
    launcher::reset_state();
    launcher::FN_init_setup();
    const size_t length = std::strlen(launcher::exe_string);
    if (length > 39) std::abort();
    if (launcher::mode == launcher::kModeInitSelect) {
        const int program = launcher::line_program(launcher::exe_string);
        if (program < 0 || launcher::auto_setup != 1) std::abort();
        const std::vector<std::string> words = launcher::command_words(launcher::exe_string);
        if (words.empty()) std::abort();
        for (const std::string& w : words)
            if (w.find_first_of(" \t\r\n") != std::string::npos) std::abort();
    } else if (launcher::mode != launcher::kModeInitTitle || launcher::auto_setup != 0) {
        std::abort();
    }
    return 0;
}

std::vector<std::vector<uint8_t>> kalv_fuzz_seeds() {
    auto bytes = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    return {
        bytes("main /c1 /iirq5 /idma1 /iio220"),
        bytes("morla /s"),
        bytes("MAIN /c2 /s\r\n"),
        bytes("main /c1 /iirq10 /idma3 /iio240 /xyz12345"),
        bytes("main $(touch x);`y` | z"),
        bytes("intro"),
        bytes(std::string("main\0 /c1", 9)),
        bytes(""),
        bytes(std::string(5000, 'm')),
    };
}
