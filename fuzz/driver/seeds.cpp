/*
 * Writes each of a target's seeds to a file named by a hash of its contents when the command line
 * asks for it, and gives the caller the exit code to end with.
 */
#include "seeds.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

// Weak, so a target's own definition replaces it at link time; without one the list is empty and
// writing ends with code 1.
__attribute__((weak)) Seeds kalv_fuzz_seeds() {
    return {};
}

namespace {

// FNV-1a of the bytes: a file name that follows the contents.
uint64_t content_hash(const std::vector<uint8_t>& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : bytes)
        h = (h ^ b) * 1099511628211ull;
    return h;
}

} // namespace

// exit_code is set only when the result is true.
bool kalv_write_seeds(int argc, char** argv, int& exit_code) {
    if (argc != 3 || std::strcmp(argv[1], "-seeds") != 0) return false;
    const std::filesystem::path dir = argv[2];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "cannot make the corpus directory %s: %s\n", argv[2],
                     ec.message().c_str());
        exit_code = 2;
        return true;
    }
    const Seeds seeds = kalv_fuzz_seeds();
    for (const auto& seed : seeds) {
        // Equal seeds get the same name and share one file, though the printed count includes
        // both.
        char name[32];
        std::snprintf(name, sizeof name, "seed-%016llx",
                      static_cast<unsigned long long>(content_hash(seed)));
        std::ofstream out(dir / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(seed.data()), std::streamsize(seed.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", (dir / name).c_str());
            exit_code = 2;
            return true;
        }
    }
    std::printf("%zu seeds in %s\n", seeds.size(), argv[2]);
    exit_code = seeds.empty() ? 1 : 0;
    return true;
}
