// RNC method-1 unpacking: per chunk three Huffman tables (literal-run lengths,
// match distances, match lengths) and a count of steps; each step a literal run
// copied straight from the packed data and an LZ77 match.
//
// The data is outside input, so every length, distance and table is checked
// against the buffers before it is used; a damaged stream ends with a negative
// result rather than with a stray read or write.
#include "library/rnc.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

ULONG read_long(const UBYTE* p) {
    return (ULONG{p[0]} << 24) | (ULONG{p[1]} << 16) | (ULONG{p[2]} << 8) | ULONG{p[3]};
}

namespace {

// The window is fed zeros past the end of the data: it always runs one word
// ahead of the bits taken, so a sound stream may load a word beyond its end
// but never takes bits from it. Taking bits from such a word (noticed when the
// word after it is due) means the stream was cut short.
[[gnu::always_inline]] inline void load_word(RncBitStream& bs) {
    ULONG word = 0;
    if (bs.Next <= bs.End && bs.End - bs.Next >= 2) [[likely]] {
        word = ULONG{bs.Data[bs.Next]} | (ULONG{bs.Data[bs.Next + 1]} << 8);
        bs.Next += 2;
    } else if (bs.Next >= 2 && bs.Next - 2 >= bs.End) {
        if (bs.Error == 0) bs.Error = kRncTruncated;
    } else {
        if (bs.Next < bs.End) word = bs.Data[bs.Next];
        bs.Next += 2;
    }
    bs.Window |= word << bs.Bits;
    bs.Bits += 16;
}

[[gnu::always_inline]] inline void drop_bits(RncBitStream& bs, int n) {
    bs.Window >>= n;
    bs.Bits -= ULONG(n);
    if (bs.Bits < 16) load_word(bs);
}

UWORD reverse_bits(UWORD value, int length) {
    UWORD out = 0;
    for (int i = 0; i < length; i++) {
        out = UWORD((out << 1) | (value & 1));
        value >>= 1;
    }
    return out;
}

// The look-up by the next kRncFastBits bits: for every bit pattern, the first
// short entry (in table order) that matches it, as the search would find it.
void fill_fast_lookup(RncHufTable& table) {
    std::memset(table.Fast, 0, sizeof(table.Fast));
    table.FirstLong = table.Count;
    for (int i = 0; i < table.Count; i++) {
        const RncHufEntry& e = table.Entries[i];
        if (e.Length > kRncFastBits) {
            table.FirstLong = i;
            break;
        }
        for (ULONG high = 0; high < (1u << (kRncFastBits - e.Length)); high++) {
            UBYTE& slot = table.Fast[e.Code | (high << e.Length)];
            if (slot == 0) slot = UBYTE((e.Length << 4) | e.Symbol);
        }
    }
}

} // namespace

void start_bits(RncBitStream& bs, const UBYTE* data, ULONG size) {
    bs.Data   = data;
    bs.End    = size;
    bs.Next   = 0;
    bs.Window = 0;
    bs.Bits   = 0;
    bs.Error  = 0;
    load_word(bs);
}

ULONG input_bits(RncBitStream& bs, int n) {
    ULONG value = bs.Window & ((1u << n) - 1);
    drop_bits(bs, n);
    return value;
}

namespace {

// The search for codes longer than the look-up covers, in table order; -1
// when none matches.
[[gnu::noinline]] int search_long_code(ULONG window, const RncHufTable& table) {
    for (int i = table.FirstLong; i < table.Count; i++)
        if ((window & table.Entries[i].Mask) == table.Entries[i].Code) return i;
    return -1;
}

// input_value itself, inlined into the unpacking loop.
[[gnu::always_inline]] inline ULONG decode_value(RncBitStream& bs, const RncHufTable& table) {
    int length, symbol;
    UBYTE fast = table.Fast[bs.Window & ((1u << kRncFastBits) - 1)];
    if (fast != 0) {
        length = fast >> 4;
        symbol = fast & 15;
    } else {
        const int i = search_long_code(bs.Window, table);
        if (i < 0) {
            if (bs.Error == 0) bs.Error = kRncBadCode;
            return 0;
        }
        length = table.Entries[i].Length;
        symbol = table.Entries[i].Symbol;
    }
    drop_bits(bs, length);
    if (symbol < 2) return ULONG(symbol);
    const ULONG extra = bs.Window & ((1u << (symbol - 1)) - 1);
    drop_bits(bs, symbol - 1);
    return (1u << (symbol - 1)) | extra;
}

} // namespace

ULONG input_value(RncBitStream& bs, const RncHufTable& table) {
    return decode_value(bs, table);
}

void make_huftable(RncBitStream& bs, RncHufTable& table) {
    const ULONG count = input_bits(bs, 5);
    if (count == 0) return;
    if (count > 16) {
        if (bs.Error == 0) bs.Error = kRncBadTable;
        return;
    }
    UBYTE lengths[16];
    for (ULONG i = 0; i < count; i++)
        lengths[i] = UBYTE(input_bits(bs, 4));

    // Canonical codes, shortest first, symbols in ascending order within a
    // length; the stream holds them bit-reversed.
    table.Count     = 0;
    UWORD code      = 0;
    ULONG increment = 0x8000;
    for (int length = 1; length <= 16; length++) {
        for (ULONG symbol = 0; symbol < count; symbol++) {
            if (lengths[symbol] != length) continue;
            RncHufEntry& e = table.Entries[table.Count++];
            e.Mask         = UWORD((1u << length) - 1);
            e.Code         = reverse_bits(UWORD(code >> (16 - length)), length);
            e.Length       = UBYTE(length);
            e.Symbol       = UBYTE(symbol);
            code           = UWORD(code + increment);
        }
        increment >>= 1;
    }
    fill_fast_lookup(table);
}

namespace {

struct Output {
    UBYTE* start;
    UBYTE* at;
    UBYTE* end;
    bool apart; // the output does not share memory with the packed data
};

// Literal bytes begin at the word most recently loaded into the window; that
// word's bits are dropped and the window goes on after the run.
[[gnu::always_inline]] inline SLONG copy_literals(RncBitStream& bs, Output& out, ULONG count) {
    const ULONG from = bs.Next - 2;
    if (bs.Next < 2 || from > bs.End || count > bs.End - from) return kRncTruncated;
    if (count > ULONG(out.end - out.at)) return kRncOverrun;
    std::memmove(out.at, bs.Data + from, count); // in place the two may meet
    out.at += count;
    bs.Next = from + count;
    bs.Bits -= 16;
    bs.Window &= (1u << bs.Bits) - 1;
    load_word(bs);
    return 0;
}

[[gnu::always_inline]] inline SLONG copy_match(Output& out, const RncBitStream& bs, ULONG distance,
                                               ULONG length) {
    if (distance > ULONG(out.at - out.start)) return kRncBadDistance;
    if (length > ULONG(out.end - out.at)) return kRncOverrun;
    UBYTE* to         = out.at;
    const UBYTE* from = to - distance;
    if (distance == 1) {
        std::memset(to, *from, length);
        out.at += length;
        return 0;
    }
    // Eight bytes at a time while the source lies wholly behind. Up to 7
    // bytes past the match may be written too (the next steps overwrite
    // them) while they stay inside the output and, in place, below the
    // first byte of input still to be read.
    ULONG i = 0;
    if (distance >= 8) {
        uintptr_t limit = reinterpret_cast<uintptr_t>(out.end);
        if (!out.apart) limit = std::min(limit, reinterpret_cast<uintptr_t>(bs.Data) + bs.Next - 2);
        const uintptr_t at = reinterpret_cast<uintptr_t>(to);
        if (limit >= at && limit - at >= ((length + 7) & ~7u)) {
            for (; i < length; i += 8)
                std::memcpy(to + i, from + i, 8);
            out.at += length;
            return 0;
        }
        for (; i + 8 <= length; i += 8)
            std::memcpy(to + i, from + i, 8);
    }
    for (; i < length; i++)
        to[i] = from[i]; // a near source repeats its pattern
    out.at += length;
    return 0;
}

// The steps of one chunk. The window and the output position live in locals
// here, so that they stay in registers.
SLONG decode_steps(RncBitStream& stream, const RncHufTable (&tables)[3], Output& output,
                   SLONG steps) {
    RncBitStream bs = stream;
    Output out      = output;
    SLONG result    = 0;
    for (;;) {
        const ULONG literals = decode_value(bs, tables[0]);
        if ((result = bs.Error) != 0) break;
        if (literals != 0 && (result = copy_literals(bs, out, literals)) != 0) break;
        if (--steps <= 0) break;
        const ULONG distance = decode_value(bs, tables[1]) + 1;
        const ULONG length   = decode_value(bs, tables[2]) + 2;
        if ((result = bs.Error) != 0) break;
        if ((result = copy_match(out, bs, distance, length)) != 0) break;
    }
    stream = bs;
    output = out;
    return result;
}

SLONG unpack_chunk(RncBitStream& bs, RncHufTable (&tables)[3], Output& out) {
    for (RncHufTable& t : tables)
        make_huftable(bs, t);
    const SLONG steps = SLONG(input_bits(bs, 16));
    if (bs.Error) return bs.Error;
    return decode_steps(bs, tables, out, steps);
}

} // namespace

SLONG UnpackM1(const void* src, void* dst, ULONG dst_size, ULONG src_size) {
    const UBYTE* block = static_cast<const UBYTE*>(src);
    if (block == nullptr || src_size < 4 || std::memcmp(block, "RNC", 3) != 0 ||
        block[3] != kRncMethod1)
        return 0;
    if (src_size < kRncHeaderSize) return kRncTruncated;
    const ULONG unpacked = read_long(block + 4);
    const ULONG packed   = read_long(block + 8);
    const ULONG leeway   = block[16];
    const ULONG chunks   = block[17];
    if (packed > src_size - kRncHeaderSize) return kRncTruncated;
    if (unpacked > 0x7FFFFFFFu) return kRncTooLong;
    if (unpacked > dst_size || (unpacked != 0 && dst == nullptr)) return kRncDestTooSmall;

    // In place: move the packed data up so that it ends leeway bytes past the
    // end of the output; the output then stays behind the bits still unread.
    const UBYTE* data        = block + kRncHeaderSize;
    const uintptr_t out_base = reinterpret_cast<uintptr_t>(dst);
    const uintptr_t data_end = reinterpret_cast<uintptr_t>(data) + packed;
    const uint64_t out_end   = uint64_t(out_base) + unpacked + leeway;
    if (data_end > out_base && out_end > data_end) {
        if (uint64_t(unpacked) + leeway > dst_size || packed > unpacked + leeway)
            return kRncDestTooSmall;
        UBYTE* moved = static_cast<UBYTE*>(dst) + (unpacked + leeway - packed);
        std::memmove(moved, data, packed);
        data = moved;
    }

    Output out{static_cast<UBYTE*>(dst), static_cast<UBYTE*>(dst), nullptr, false};
    out.end   = out.start + unpacked;
    out.apart = reinterpret_cast<uintptr_t>(data) >= out_base + dst_size ||
                reinterpret_cast<uintptr_t>(data) + packed <= out_base;
    RncBitStream bs;
    start_bits(bs, data, packed);
    input_bits(bs, 2);
    RncHufTable tables[3];
    for (RncHufTable& t : tables) {
        t.Count     = 0;
        t.FirstLong = 0;
        std::memset(t.Fast, 0, sizeof(t.Fast));
    }
    // The header's count byte holds the number of chunks modulo 256, so a file
    // of more than 255 chunks goes on until its output is whole; a stream
    // that ends before then has less output than its header says.
    for (ULONG chunk = 0; chunk < chunks || out.at < out.end; chunk++) {
        const SLONG r = unpack_chunk(bs, tables, out);
        if (r == kRncTruncated && chunk >= chunks) return kRncShortOutput;
        if (r) return r;
    }
    if (out.at != out.end) return kRncShortOutput;
    return SLONG(unpacked);
}
