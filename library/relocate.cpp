// Sprite tables are stored with Data as an offset into their data file; once
// both are loaded the offsets become linear addresses.
#include "library/files.h"
#include "library/screen.h"
#include "library/sprite.h"

#include <cstddef>

namespace {

// Whole entries between first and end: a table file whose length is not a
// multiple of an entry ends with a fragment that is no sprite.
size_t entries_between(const Sprite* first, const Sprite* end) {
    if (first == nullptr || end == nullptr) return 0;
    const auto* from = reinterpret_cast<const UBYTE*>(first);
    const auto* to   = reinterpret_cast<const UBYTE*>(end);
    return to > from ? static_cast<size_t>(to - from) / sizeof(Sprite) : 0;
}

constexpr ULONG kPointerHeaderBytes = 20;
constexpr UBYTE kPointerHeight      = 32;

} // namespace

void RelocateSprites(Sprite* first, Sprite* end, ULONG base) {
    const size_t count = entries_between(first, end);
    for (size_t i = 0; i < count; ++i)
        first[i].Data += base;
}

void RelocatePointerSprites(Sprite* first, Sprite* end, ULONG base) {
    if (!(ScreenMode & (kScreenHires | kScreenLowres))) return;
    const size_t count = entries_between(first, end);
    for (size_t i = 0; i < count; ++i) {
        first[i].Data += base + kPointerHeaderBytes;
        first[i].SHeight = kPointerHeight;
    }
}

void RelocateDoubledSprites(Sprite* first, Sprite* end, ULONG base) {
    RelocateSprites(first, end, base);
    const size_t count = entries_between(first, end);
    for (size_t i = 0; i < count; ++i) {
        Sprite& s = first[i];
        // A picture over 127 pixels cannot be told in a doubled byte: it is
        // emptied rather than wrapped.
        if (s.SWidth > 127 || s.SHeight > 127) s.SWidth = s.SHeight = 0;
        s.SWidth  = UBYTE(s.SWidth * 2);
        s.SHeight = UBYTE(s.SHeight * 2);
    }
}
