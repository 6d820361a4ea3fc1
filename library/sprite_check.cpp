// Sprite tables come from files: an entry whose pixel data run outside the
// data block it belongs to is emptied once, after loading, so that no blitter
// ever follows it.
#include "library/sprite.h"

#include "host/dpmi.h"

#include <cstdio>
#include <string>

namespace {

bool planar_ok(const Sprite& s, ULONG start, ULONG end) {
    ULONG size = 5 * ((s.SWidth + 7u) / 8u) * s.SHeight;
    return s.Data >= start && s.Data <= end && size <= end - s.Data;
}

// Every row of codes must end (code 0) inside the block and describe no more
// pixels than the sprite is wide, so the blitter stays on its row.
bool row_coded_ok(const Sprite& s, ULONG start, ULONG end) {
    if (s.Data < start || s.Data >= end) return false;
    const UBYTE* p     = lin_to_ptr(s.Data);
    const UBYTE* limit = p + (end - s.Data);
    const SLONG width  = s.SWidth / 2;
    for (int r = 0; r < s.SHeight / 2; ++r) {
        SLONG used = 0;
        for (;;) {
            if (p >= limit) return false;
            SBYTE n = SBYTE(*p++);
            if (n == 0) break;
            used += n < 0 ? -n : n;
            if (used > width) return false;
            if (n > 0) {
                if (limit - p < n) return false;
                p += n;
            }
        }
    }
    return true;
}

} // namespace

int CheckSprites(Sprite* first, const Sprite* end, const UBYTE* data, const UBYTE* data_end,
                 SpriteCoding coding) {
    if (first == nullptr || end == nullptr) return 0;
    ULONG start = ptr_to_lin(data), stop = ptr_to_lin(data_end);
    if (start == 0 || stop < start) stop = start = 0;
    // A table file whose length is no multiple of 6 ends with a part-entry that
    // is not an entry.
    auto bytes  = reinterpret_cast<const UBYTE*>(end) - reinterpret_cast<const UBYTE*>(first);
    int emptied = 0;
    for (Sprite* s = first; bytes >= SLONG(sizeof(Sprite)); ++s, bytes -= sizeof(Sprite)) {
        // An entry with no area draws nothing; the row-coded blitter would
        // still follow the codes of a zero-width one, so it is emptied whole.
        if (s->SWidth == 0 || s->SHeight == 0) {
            s->SWidth = s->SHeight = 0;
            continue;
        }
        bool ok = start != 0 && (coding == SpriteCoding::Planar ? planar_ok(*s, start, stop)
                                                                : row_coded_ok(*s, start, stop));
        if (!ok) {
            s->SWidth = s->SHeight = 0;
            ++emptied;
        }
    }
    return emptied;
}

size_t SpriteCount(const Sprite* first, const Sprite* end) {
    if (first == nullptr || end == nullptr || end < first) return 0;
    auto bytes = reinterpret_cast<const UBYTE*>(end) - reinterpret_cast<const UBYTE*>(first);
    return size_t(bytes) / sizeof(Sprite);
}

namespace {

// 1280 as "1,280".
std::string grouped(size_t n) {
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

} // namespace

void ReportDamagedEntries(const char* file, int damaged, size_t entries, const char* what_happens) {
    if (damaged <= 0) return;
    std::fprintf(stderr, "%s: %s of %s entries damaged, %s\n", file,
                 grouped(size_t(damaged)).c_str(), grouped(entries).c_str(), what_happens);
}

bool ReportSpriteTable(const char* table_file, const char* data_file, const Sprite* first,
                       const Sprite* end, int damaged, const char* what_happens) {
    const size_t entries = SpriteCount(first, end);
    size_t pictures      = 0;
    for (size_t i = 0; i < entries; ++i)
        pictures += first[i].SWidth != 0 && first[i].SHeight != 0;
    if (entries == 0 || pictures > 0) {
        ReportDamagedEntries(table_file, damaged, entries, what_happens);
        return true;
    }
    std::printf("%s is damaged: no picture among its %s entries lies inside %s\n", table_file,
                grouped(entries).c_str(), data_file);
    return false;
}
