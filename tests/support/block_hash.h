// A 64-bit FNV-1a hash of the mission block (or any bytes), for the
// lockstep tests: two runs that end in equal blocks give equal hashes, and a
// recorded trace of hashes shows any change of the simulation's rules.
#pragma once

#include "mission/state.h"

#include <cstddef>
#include <cstdint>

constexpr uint64_t kFnvStart = 1469598103934665603ull;

inline uint64_t fnv(uint64_t h, const void* data, size_t n) {
    const auto* b = static_cast<const UBYTE*>(data);
    for (size_t i = 0; i < n; ++i)
        h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

inline uint64_t block_hash() {
    return fnv(kFnvStart, &mission_state, sizeof mission_state);
}
