// Runs a fuzz target without libFuzzer: its seeds, then a fixed number of
// deterministic mutations of them, so that CI exercises every target under the
// sanitizers. Files named on the command line are run as they are;
// "-seeds DIR" writes the seeds as a corpus instead.
#include "seeds.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

static void run(const std::vector<uint8_t>& input) {
    LLVMFuzzerTestOneInput(input.data(), input.size());
}

static std::vector<uint8_t> mutate(std::vector<uint8_t> v, std::mt19937& rng) {
    int edits = 1 + rng() % 8;
    for (int i = 0; i < edits; i++) {
        switch (rng() % 5) {
        case 0: // flip a bit
            if (!v.empty()) v[rng() % v.size()] ^= uint8_t(1u << (rng() % 8));
            break;
        case 1: // set a byte to an extreme
            if (!v.empty()) v[rng() % v.size()] = (rng() & 1) ? 0xFF : 0x00;
            break;
        case 2: // truncate
            if (!v.empty()) v.resize(rng() % v.size());
            break;
        case 3: // insert a random byte
            v.insert(v.begin() + (v.empty() ? 0 : rng() % v.size()), uint8_t(rng()));
            break;
        default: // overwrite a byte
            if (!v.empty()) v[rng() % v.size()] = uint8_t(rng());
            break;
        }
    }
    return v;
}

int main(int argc, char** argv) {
    int code = 0;
    if (kalv_write_seeds(argc, argv, code)) return code;
    if (argc > 1) {
        for (int i = 1; i < argc; i++) {
            std::ifstream f(argv[i], std::ios::binary);
            run(std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {}));
        }
        return 0;
    }
    Seeds seeds = kalv_fuzz_seeds();
    for (auto& s : seeds)
        run(s);
    std::mt19937 rng(12345);
    const int rounds = 4000;
    for (int i = 0; i < rounds; i++) {
        std::vector<uint8_t> input;
        if (seeds.empty() || i % 10 == 0) {
            input.resize(rng() % 512);
            for (auto& b : input)
                b = uint8_t(rng());
        } else {
            input = mutate(seeds[rng() % seeds.size()], rng);
        }
        run(input);
    }
    std::printf("%d inputs run\n", rounds + int(seeds.size()));
    return 0;
}
