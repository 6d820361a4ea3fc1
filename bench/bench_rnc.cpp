// Unpacking speed (MB/s of output) on a 1.5 MB file of mixed contents packed
// by our packer, into a separate buffer and in place; and the packer itself.
#include "library/rnc.h"
#include "tools/rnc_pack.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Text, planar pixel rows, runs and noise in 64 KiB stretches, about as a
// data set mixes them.
const Bytes& mixed_file() {
    // Built on the first call and kept. The fixed seed gives the same bytes in every run, so
    // speeds and ratios can be compared.
    static const Bytes data = [] {
        static const char* words[] = {"agent ",   "city ",   "police ", "the ",
                                      "moves ",   "block ",  "and ",    "target ",
                                      "mission ", "weapon ", "\n"};
        Bytes b;
        uint32_t s = 12345;
        // A linear congruential generator that wraps at 32 bits. Its low bits repeat after short
        // periods, so the callers take the high ones by shifting.
        auto next  = [&] { return s = s * 1664525u + 1013904223u; };
        while (b.size() < 1536 * 1024) {
            // The size so far picks the contents: at 200,000 bytes, 200000 / 65536 is 3, which
            // means text. A case appends a whole batch before the size is looked at again, so a
            // stretch can run somewhat past its 64 KiB. The full file holds 24 stretches, four
            // rounds of the six cases.
            switch (b.size() / 65536 % 6) {
            case 0:
            case 3:
                for (int i = 0; i < 4096; i++) {
                    const char* w = words[(next() >> 16) % 11];
                    b.insert(b.end(), w, w + std::strlen(w));
                }
                break;
            case 1:
            case 4:
                // The low four bits step through 0 to 15 along a 320-byte row, 20 bytes each, and
                // two random bits go above them. At i = 50 the step is 2, and with random bits 3
                // the byte is 2 + 48 = 50.
                for (int i = 0; i < 16384; i++)
                    b.push_back(uint8_t((i % 320) / 20 + ((next() >> 30) << 4)));
                break;
            case 2: b.insert(b.end(), 16384, uint8_t(next() >> 24)); break;
            default:
                for (int i = 0; i < 16384; i++)
                    b.push_back(uint8_t(next() >> 24));
                break;
            }
        }
        // Cuts off what the last batch added beyond 1.5 MB, so the size is exact.
        b.resize(1536 * 1024);
        return b;
    }();
    return data;
}

// Packed once. Benchmarks call this before their loops, which keeps both the making and the
// packing of the data out of the timing.
const Bytes& packed_file() {
    static const Bytes packed = rnc_pack(mixed_file());
    return packed;
}

void BM_UnpackM1(benchmark::State& state) {
    const Bytes& packed = packed_file();
    Bytes out(mixed_file().size());
    for (auto _ : state) {
        SLONG n = UnpackM1(packed.data(), out.data(), ULONG(out.size()), ULONG(packed.size()));
        benchmark::DoNotOptimize(n);
    }
    // Compared after the loop so that the check isn't timed. Every round writes the same buffer,
    // so this sees the last round's output.
    if (out != mixed_file()) state.SkipWithError("unpacked bytes differ");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
    // Packed size over unpacked size: 0.4 would mean that the file shrank to 40%, so lower is
    // better.
    state.counters["ratio"] = double(packed.size()) / double(out.size());
}
BENCHMARK(BM_UnpackM1)->Unit(benchmark::kMillisecond);

void BM_UnpackM1InPlace(benchmark::State& state) {
    const Bytes& packed = packed_file();
    Bytes buffer(mixed_file().size() + 256);
    for (auto _ : state) {
        // Unpacking overwrites its own input, so the packed bytes must be put back before every
        // round. This copy is part of the measured time.
        std::memcpy(buffer.data(), packed.data(), packed.size());
        SLONG n =
            UnpackM1(buffer.data(), buffer.data(), ULONG(buffer.size()), ULONG(packed.size()));
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(mixed_file().size()));
}
BENCHMARK(BM_UnpackM1InPlace)->Unit(benchmark::kMillisecond);

void BM_RncPack(benchmark::State& state) {
    const Bytes& data = mixed_file();
    for (auto _ : state)
        benchmark::DoNotOptimize(rnc_pack(data));
    // The rate counts bytes read by the packer, not the packed bytes it returns.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_RncPack)->Unit(benchmark::kMillisecond);

} // namespace
