// Buffers for the fuzz targets that must live in the DPMI arena (sprite Data
// fields are linear addresses; the game loads fonts and the work block there).
// The arena is one mapping, so the sanitizer would not notice an access that
// strays from one buffer into the next: every block here sits between fences of
// poisoned bytes, and a target may poison more of a block while it runs a
// routine that must stay out of that part. Without AddressSanitizer the fences
// cost nothing and check nothing.
#pragma once

#include "host/dpmi.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace fuzz {

inline void poison(const void* p, size_t n) {
    if (n > 0) ASAN_POISON_MEMORY_REGION(p, n);
}
inline void unpoison(const void* p, size_t n) {
    if (n > 0) ASAN_UNPOISON_MEMORY_REGION(p, n);
}

// An arena block of fixed capacity between two fences. What is placed in it
// ends right at the back fence, so that the first byte past it is poisoned (the
// front of the contents is fenced to the sanitizer's 8-byte granule). Blocks
// live as long as the process: the arena's bookkeeping may be gone by the time
// static destructors would give them back.
class FencedBlock {
  public:
    static constexpr size_t kFence = 64;

    explicit FencedBlock(size_t capacity)
        : capacity_((capacity + 15) & ~size_t(15)),
          base_(static_cast<UBYTE*>(arena_alloc(capacity_ + 2 * kFence))) {
        if (base_ == nullptr) std::abort();
        poison(base_, total());
    }
    FencedBlock(const FencedBlock&)            = delete;
    FencedBlock& operator=(const FencedBlock&) = delete;

    size_t capacity() const { return capacity_; }
    UBYTE* end() const { return base_ + kFence + capacity_; }

    // Copies n bytes (at most the capacity) in; everything else is fenced off.
    UBYTE* place(const void* src, size_t n) {
        UBYTE* at = open(n);
        if (n > 0) std::memcpy(at, src, n);
        return at;
    }
    // n zero bytes.
    UBYTE* zeroed(size_t n) {
        UBYTE* at = open(n);
        std::memset(at, 0, n);
        return at;
    }

  private:
    size_t total() const { return capacity_ + 2 * kFence; }
    UBYTE* open(size_t n) {
        if (n > capacity_) std::abort();
        unpoison(base_, total());
        UBYTE* at = end() - n;
        poison(base_, size_t(at - base_));
        poison(end(), kFence);
        return at;
    }

    size_t capacity_;
    UBYTE* base_;
};

// Bytes [from, to) of a buffer that a routine may touch.
struct Span {
    size_t from, to;
};

// The spans of one call, kept without allocating (the calls are many).
class Spans {
  public:
    static constexpr size_t kMax = 256;
    void add(size_t from, size_t to) {
        if (n_ == kMax) std::abort();
        if (to > from) spans_[n_++] = {from, to};
    }
    bool empty() const { return n_ == 0; }
    const Span* begin() const { return spans_.data(); }
    const Span* end() const { return spans_.data() + n_; }

  private:
    std::array<Span, kMax> spans_;
    size_t n_ = 0;
};

// For one call of a routine: poisons `band` bytes before and after each span
// of the buffer's first `size` bytes (all of them when no span is allowed),
// and lifts that again when it goes out of scope. Spans that touch or overlap
// win over the bands of their neighbours. The spans must lie within `size`
// and outlive the footprint.
class Footprint {
  public:
    Footprint(UBYTE* buffer, size_t size, const Spans& allowed, size_t band)
        : buffer_(buffer), size_(size), allowed_(allowed), band_(band) {
        if (allowed_.empty()) poison(buffer_, size_);
        for (const Span& s : allowed_) {
            if (s.to > size_) std::abort();
            poison(buffer_ + below(s), s.from - below(s));
            poison(buffer_ + s.to, above(s) - s.to);
        }
        for (const Span& s : allowed_)
            unpoison(buffer_ + s.from, s.to - s.from);
    }
    ~Footprint() {
        if (allowed_.empty()) unpoison(buffer_, size_);
        for (const Span& s : allowed_)
            unpoison(buffer_ + below(s), above(s) - below(s));
    }
    Footprint(const Footprint&)            = delete;
    Footprint& operator=(const Footprint&) = delete;

  private:
    size_t below(const Span& s) const { return s.from > band_ ? s.from - band_ : 0; }
    size_t above(const Span& s) const { return std::min(size_, s.to + band_); }

    UBYTE* buffer_;
    size_t size_;
    const Spans& allowed_;
    size_t band_;
};

// Poisons [from, to) of a buffer for as long as it lives.
class Fenced {
  public:
    Fenced(UBYTE* from, UBYTE* to) : from_(from), n_(size_t(to - from)) { poison(from_, n_); }
    ~Fenced() { unpoison(from_, n_); }
    Fenced(const Fenced&)            = delete;
    Fenced& operator=(const Fenced&) = delete;

  private:
    UBYTE* from_;
    size_t n_;
};

} // namespace fuzz
