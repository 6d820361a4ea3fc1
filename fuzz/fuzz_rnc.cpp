// The unpacker on arbitrary input: into a separate bounded destination and in
// place in a buffer with the allocator's slack. Whatever the header and the
// stream say, nothing outside the buffers may be touched (the sanitizers
// watch) and a success must be exactly the announced length.
#include "library/rnc.h"
#include "tools/rnc_pack.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr ULONG kMaxOutput = 1 << 18; // bigger announced lengths meet a smaller buffer

ULONG announced_length(const uint8_t* data, size_t size) {
    return size >= 8 ? read_long(data + 4) : 0;
}

void check(SLONG result, ULONG announced, ULONG capacity) {
    if (result > 0 && (ULONG(result) != announced || ULONG(result) > capacity)) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ULONG announced = announced_length(data, size);
    const ULONG bounded   = std::min(announced, kMaxOutput);

    std::vector<uint8_t> out(bounded);
    check(UnpackM1(data, out.data(), bounded, ULONG(size)), announced, bounded);

    std::vector<uint8_t> buffer(std::max<size_t>(size, bounded + 256));
    if (size) std::memcpy(buffer.data(), data, size);
    check(UnpackM1(buffer.data(), buffer.data(), ULONG(buffer.size()), ULONG(size)), announced,
          ULONG(buffer.size()));
    return 0;
}

std::vector<std::vector<uint8_t>> kalv_fuzz_seeds() {
    std::string text;
    for (int i = 0; text.size() < 6000; i++)
        text +=
            "agent " + std::to_string(i % 7) + " reaches block " + std::to_string(i % 11) + ". ";
    std::vector<uint8_t> picture(4000);
    for (size_t i = 0; i < picture.size(); i++)
        picture[i] = uint8_t((i / 7) % 5 * 17);
    std::vector<uint8_t> mixed(text.begin(), text.begin() + 2000);
    uint32_t s = 1;
    for (int i = 0; i < 1500; i++)
        mixed.push_back(uint8_t((s = s * 1664525u + 1013904223u) >> 24));
    mixed.insert(mixed.end(), 3000, 0);

    std::vector<std::vector<uint8_t>> seeds;
    for (const auto& plain : {std::vector<uint8_t>(text.begin(), text.end()), picture, mixed,
                              std::vector<uint8_t>(40000, 9)})
        seeds.push_back(rnc_pack(plain));
    return seeds;
}
