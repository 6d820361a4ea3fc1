// RNC method-1: our packer's output through the unpacker (separate buffer and
// in place), a stream assembled bit by bit, and damaged streams.
#include "library/rnc.h"
#include "tools/rnc_pack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// ---- Sample data -------------------------------------------------------------

struct Lcg {
    uint32_t state;
    uint32_t next() { return state = state * 1664525u + 1013904223u; }
};

Bytes noise(size_t n, uint32_t seed) {
    Lcg r{seed};
    Bytes b(n);
    for (auto& x : b)
        x = uint8_t(r.next() >> 24);
    return b;
}

Bytes text(size_t n, uint32_t seed) {
    static const char* words[] = {"the ",     "agent ",     "moves ",  "to ",    "a ",
                                  "city ",    "block ",     "and ",    "fires ", "at ",
                                  "target, ", "while ",     "police ", "cars ",  "patrol. ",
                                  "Mission ", "complete.\n"};
    Lcg r{seed};
    std::string s;
    while (s.size() < n)
        s += words[(r.next() >> 16) % 17];
    return Bytes(s.begin(), s.begin() + long(n));
}

// Planar-ish picture rows: short repeating patterns with some variation.
Bytes pixels(size_t n, uint32_t seed) {
    Lcg r{seed};
    Bytes b(n);
    for (size_t i = 0; i < n; i++)
        b[i] = uint8_t((i % 320) / 40 * 16 + ((r.next() >> 28) & 3));
    return b;
}

// A `period`-byte pattern repeated.
Bytes pattern(size_t n, size_t period) {
    Bytes b(n);
    for (size_t i = 0; i < n; i++)
        b[i] = uint8_t(i % period * 7 + 1);
    return b;
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

struct Sample {
    const char* name;
    Bytes data;
    bool packs; // our packer makes it shorter
};

std::vector<Sample> samples() {
    return {
        {"empty", {}, false},
        {"one_byte", {0x42}, false},
        {"short_noise", noise(2000, 1), false},
        {"run", Bytes(5000, 0xAA), true},
        {"long_run", Bytes(200000, 0), true},
        {"text", text(30000, 2), true},
        {"pixels", pixels(40000, 3), true},
        {"mixed", concat({text(20000, 4), noise(9000, 5), Bytes(3000, 7), pixels(20000, 6)}), true},
        // Saves much early, then loses a little: in place needs a leeway.
        {"saving_then_noise", concat({Bytes(60000, 1), noise(70000, 8)}), true},
        // The same with matches 24 bytes back, copied eight bytes at a time:
        // in place, the last copy must not run on into the input still unread.
        {"pattern_then_noise", concat({pattern(60000, 24), noise(70000, 18)}), true},
        {"multi_chunk",
         concat({text(90000, 9), pixels(90000, 10), noise(40000, 11), text(50000, 12)}), true},
    };
}

Sample sample(const std::string& name) {
    for (Sample& s : samples())
        if (name == s.name) return s;
    return {};
}

ULONG header_long(const Bytes& file, size_t at) {
    return read_long(file.data() + at);
}

// Unpacks in place in a buffer of `capacity` bytes, as the loaders do.
Bytes unpack_in_place(const Bytes& file, size_t capacity, SLONG* result) {
    Bytes buffer(capacity);
    std::memcpy(buffer.data(), file.data(), std::min(capacity, file.size()));
    *result = UnpackM1(buffer.data(), buffer.data(), ULONG(capacity), ULONG(file.size()));
    if (*result > 0) buffer.resize(size_t(*result));
    return buffer;
}

TEST(RncRoundTrip, PackerOutputUnpacksSeparatelyAndInPlace) {
    for (const Sample& s : samples()) {
        SCOPED_TRACE(s.name);
        const Bytes file = rnc_pack(s.data);
        ASSERT_EQ(!file.empty(), s.packs);
        if (file.empty()) continue;

        ASSERT_LT(file.size(), s.data.size());
        EXPECT_EQ(std::string(file.begin(), file.begin() + 3), "RNC");
        EXPECT_EQ(file[3], 1);
        EXPECT_EQ(header_long(file, 4), s.data.size());
        EXPECT_EQ(header_long(file, 8), file.size() - kRncHeaderSize);
        EXPECT_EQ((file[12] << 8) | file[13], rnc_crc16(s.data.data(), s.data.size()));
        EXPECT_EQ((file[14] << 8) | file[15], rnc_crc16(file.data() + 18, file.size() - 18));
        EXPECT_GE(file[17], 1);

        Bytes out(s.data.size());
        ASSERT_EQ(UnpackM1(file.data(), out.data(), ULONG(out.size()), ULONG(file.size())),
                  SLONG(s.data.size()));
        EXPECT_TRUE(out == s.data);

        // With the allocator's 256 bytes of slack, and with no more room than
        // the header's leeway asks for.
        const ULONG leeway = file[16];
        for (size_t capacity : {s.data.size() + 256, s.data.size() + leeway}) {
            SLONG result   = 0;
            Bytes in_place = unpack_in_place(file, capacity, &result);
            ASSERT_EQ(result, SLONG(s.data.size())) << "capacity " << capacity;
            EXPECT_TRUE(in_place == s.data) << "capacity " << capacity;
        }
    }
}

TEST(RncRoundTrip, LargeInputsUseSeveralChunks) {
    const Bytes data = concat({text(90000, 9), pixels(90000, 10)});
    const Bytes file = rnc_pack(data);
    ASSERT_FALSE(file.empty());
    EXPECT_GE(file[17], 2);
}

// The header counts chunks in one byte, modulo 256: a file of more chunks is
// read on until its output is whole, separately and in place.
TEST(RncRoundTrip, FilesOfMoreThan255ChunksUnpackWhole) {
    struct Case {
        const char* name;
        Bytes data;
        size_t chunk_bytes; // 0: the packer's own choice
    };
    const Case cases[] = {
        {"300 chunks", text(310000, 13), 1000},
        {"9 MB", concat({text(4000000, 14), pixels(3000000, 15), text(2000000, 16)}), 0},
        {"256 chunks: count byte 0", text(257000, 17), 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = rnc_pack(c.data.data(), c.data.size(), c.chunk_bytes);
        ASSERT_FALSE(file.empty());
        Bytes out(c.data.size());
        ASSERT_EQ(UnpackM1(file.data(), out.data(), ULONG(out.size()), ULONG(file.size())),
                  SLONG(c.data.size()));
        EXPECT_TRUE(out == c.data);
        SLONG result   = 0;
        Bytes in_place = unpack_in_place(file, c.data.size() + file[16], &result);
        ASSERT_EQ(result, SLONG(c.data.size()));
        EXPECT_TRUE(in_place == c.data);
        // Cut by one word, the stream ends before the output is whole.
        Bytes cut_file = file;
        cut_file.resize(file.size() - 2);
        const ULONG packed = ULONG(cut_file.size() - kRncHeaderSize); // the header says so too
        for (int i = 0; i < 4; ++i)
            cut_file[size_t(8 + i)] = uint8_t(packed >> (24 - 8 * i));
        Bytes short_out(c.data.size());
        EXPECT_LT(UnpackM1(cut_file.data(), short_out.data(), ULONG(short_out.size()),
                           ULONG(cut_file.size())),
                  0);
    }
}

// The leeway is the least that works: one byte less lets the output overwrite
// packed data before it is read.
TEST(RncRoundTrip, LeewayIsTheLeastThatWorksInPlace) {
    const Sample s   = sample("saving_then_noise");
    Bytes file       = rnc_pack(s.data);
    const int leeway = file[16];
    ASSERT_GT(leeway, 0);
    file[16]       = uint8_t(leeway - 1);
    SLONG result   = 0;
    Bytes in_place = unpack_in_place(file, s.data.size() + leeway - 1, &result);
    EXPECT_TRUE(result < 0 || in_place != s.data);
}

TEST(RncRoundTrip, PackingIsDeterministic) {
    const Bytes data = sample("mixed").data;
    EXPECT_TRUE(rnc_pack(data) == rnc_pack(data));
}

// ---- A stream assembled by hand ---------------------------------------------

// Bits in stream order, packed into 16-bit little-endian words from the least
// significant bit.
struct Bits {
    std::vector<int> bits;
    Bits& put(uint32_t value, int n) {
        for (int i = 0; i < n; i++)
            bits.push_back(int((value >> i) & 1));
        return *this;
    }
    Bytes words() const {
        Bytes out((bits.size() + 15) / 16 * 2);
        for (size_t i = 0; i < bits.size(); i++)
            out[i / 16 * 2 + (i % 16) / 8] |= uint8_t(bits[i] << (i % 8));
        return out;
    }
};

Bytes header(ULONG unpacked, ULONG packed, UBYTE leeway, UBYTE chunks) {
    Bytes h = {'R', 'N', 'C', 1};
    for (ULONG v : {unpacked, packed})
        for (int s = 24; s >= 0; s -= 8)
            h.push_back(uint8_t(v >> s));
    h.insert(h.end(), {0, 0, 0, 0, leeway, chunks});
    return h;
}

Bytes with_header(const Bytes& body, ULONG unpacked, UBYTE chunks) {
    return concat({header(unpacked, ULONG(body.size()), 0, chunks), body});
}

// Two chunks giving "ABCCCCCCXYZ":
//   chunk 1: literal table {0: "0", 2: "1"}, distance table {0: "0"}, length
//   table {2: "0"}; 2 steps: the literal run "ABC" (value 3 = symbol 2 + bit
//   1), a match at distance 1 of length 5 (value 3); then a run of 0.
//   chunk 2: all three tables kept (count 0); 1 step: the literal run "XYZ".
// 63 bits come before "ABC", so the unpacker has loaded words 0..4 and the
// literal bytes take the place of word 4 (offset 8). The 64th bit (the
// distance code) is the last of word 3; the rest follows "ABC" from offset 11;
// the unpacker has loaded words at 11, 13, 15 and 17 before "XYZ", which take
// the place of the last.
Bytes hand_stream(ULONG unpacked = 11) {
    Bits a;
    a.put(0, 2);                               // no lock, no key
    a.put(3, 5).put(1, 4).put(0, 4).put(1, 4); // literal-run table
    a.put(1, 5).put(1, 4);                     // distance table
    a.put(3, 5).put(0, 4).put(0, 4).put(1, 4); // length table
    a.put(2, 16);                              // steps
    a.put(1, 1).put(1, 1);                     // literal run 3
    a.put(0, 1);                               // distance value 0
    Bits b;
    b.put(0, 1).put(1, 1);           // length value 3
    b.put(0, 1);                     // literal run 0: chunk ends
    b.put(0, 5).put(0, 5).put(0, 5); // chunk 2 keeps the tables
    b.put(1, 16);                    // one step
    b.put(1, 1).put(1, 1);           // literal run 3
    const Bytes body = concat({a.words(), {'A', 'B', 'C'}, b.words(), {'X', 'Y', 'Z'}});
    return with_header(body, unpacked, 2);
}

TEST(RncHandStream, DecodesToItsKnownBytes) {
    const Bytes file = hand_stream();
    ASSERT_EQ(file.size(), 18u + 20u);
    Bytes out(11);
    ASSERT_EQ(UnpackM1(file.data(), out.data(), 11, ULONG(file.size())), 11);
    EXPECT_EQ(std::string(out.begin(), out.end()), "ABCCCCCCXYZ");
}

// Lengths 1, 2, ..., 9, 9 for symbols 0..9: canonical codes "0", "10",
// "110", ..., "111111110", "111111111" (first stream bit first), so the last
// two are longer than the unpacker's look-up and need its search.
TEST(RncHandStream, TableStepsAssignCanonicalCodes) {
    Bits bits;
    bits.put(10, 5);
    for (int s = 0; s < 9; s++)
        bits.put(uint32_t(s + 1), 4);
    bits.put(9, 4);
    bits.put(0x1FF, 9).put(0xA5, 8); // symbol 9: 2^8 + 0xA5
    bits.put(0x0FF, 9).put(0x00, 7); // symbol 8: 2^7 + 0
    bits.put(0b011, 3).put(1, 1);    // symbol 2: 2 + 1
    bits.put(0, 1);                  // symbol 0
    const Bytes data = concat({bits.words(), Bytes(4, 0)});

    RncBitStream bs;
    start_bits(bs, data.data(), ULONG(data.size()));
    RncHufTable table{};
    make_huftable(bs, table);
    ASSERT_EQ(table.Count, 10);
    const RncHufEntry expected[] = {{0x001, 0x000, 1, 0},
                                    {0x003, 0x001, 2, 1},
                                    {0x007, 0x003, 3, 2},
                                    {0x1FF, 0x0FF, 9, 8},
                                    {0x1FF, 0x1FF, 9, 9}};
    for (const RncHufEntry& e : expected) {
        const RncHufEntry& got = table.Entries[e.Symbol];
        EXPECT_EQ(got.Mask, e.Mask) << int(e.Symbol);
        EXPECT_EQ(got.Code, e.Code) << int(e.Symbol);
        EXPECT_EQ(got.Length, e.Length) << int(e.Symbol);
        EXPECT_EQ(got.Symbol, e.Symbol);
    }
    EXPECT_EQ(input_value(bs, table), 256u + 0xA5);
    EXPECT_EQ(input_value(bs, table), 128u);
    EXPECT_EQ(input_value(bs, table), 3u);
    EXPECT_EQ(input_value(bs, table), 0u);
    EXPECT_EQ(bs.Error, 0);
}

TEST(RncPlain, NotPackedReturnsZeroAndWritesNothing) {
    const std::vector<Bytes> plain = {{},
                                      {'R', 'N', 'C'},
                                      {'R', 'N', 'C', 2, 0, 0, 0, 1},
                                      {'R', 'N', 'X', 1, 0, 0, 0, 1},
                                      {'r', 'n', 'c', 1, 0, 0, 0, 1},
                                      Bytes(100, 0x55)};
    for (const Bytes& in : plain) {
        Bytes out(64, 0xEE);
        EXPECT_EQ(UnpackM1(in.data(), out.data(), 64, ULONG(in.size())), 0);
        EXPECT_TRUE(out == Bytes(64, 0xEE));
    }
}

// ---- Damaged streams ---------------------------------------------------------

// No literal runs: the bits are plain consecutive words.
Bytes bits_only(const Bits& bits, ULONG unpacked, UBYTE chunks = 1) {
    return with_header(bits.words(), unpacked, chunks);
}

Bits one_symbol_tables(int steps) {
    Bits b;
    b.put(0, 2);
    for (int t = 0; t < 3; t++)
        b.put(1, 5).put(1, 4); // each: symbol 0, code "0"
    b.put(uint32_t(steps), 16);
    return b;
}

Bytes set_long(Bytes file, size_t at, ULONG v) {
    for (int i = 0; i < 4; i++)
        file[at + i] = uint8_t(v >> (24 - 8 * i));
    return file;
}

Bytes cut(Bytes file, size_t size) {
    file.resize(size);
    return file;
}

TEST(RncDamaged, EndsWithNegativeResultInsideItsBuffers) {
    const Bytes good = hand_stream();
    // A match (distance 1, length 2) before any output.
    Bits match_first = one_symbol_tables(2);
    match_first.put(0, 1).put(0, 1).put(0, 1).put(0, 1);
    // Distance table left empty, then a match.
    Bits empty_table;
    empty_table.put(0, 2).put(1, 5).put(1, 4).put(0, 5).put(0, 5).put(2, 16).put(0, 1);
    // 17 symbols in a table.
    Bits too_many;
    too_many.put(0, 2).put(17, 5);
    // A single 2-bit code "00" and the bits "10" after it.
    Bits no_code;
    no_code.put(0, 2).put(1, 5).put(2, 4).put(0, 5).put(0, 5).put(1, 16).put(1, 2);
    // Tables that need more bits than the one word of data holds.
    Bytes one_word = one_symbol_tables(1).words();
    one_word.resize(2);

    struct Case {
        const char* name;
        Bytes file;
        ULONG dst_size;
        SLONG expected;
    };
    const Case cases[] = {
        {"header cut short", cut(good, 12), 11, kRncTruncated},
        {"file shorter than its packed length", cut(good, good.size() - 1), 11, kRncTruncated},
        {"literal run past the data", set_long(cut(good, good.size() - 1), 8, 19), 11,
         kRncTruncated},
        {"bits past the data", with_header(one_word, 100, 1), 100, kRncTruncated},
        {"destination smaller than the unpacked length", good, 10, kRncDestTooSmall},
        {"unpacked length of 2 GiB", set_long(good, 4, 0x80000000u), 11, kRncTooLong},
        {"more output than the unpacked length", hand_stream(7), 7, kRncOverrun},
        {"less output than the unpacked length", hand_stream(12), 12, kRncShortOutput},
        {"match before the start", bits_only(match_first, 2), 2, kRncBadDistance},
        {"empty table", bits_only(empty_table, 10), 10, kRncBadCode},
        {"no code matches", bits_only(no_code, 10), 10, kRncBadCode},
        {"17 symbols", bits_only(too_many, 10), 10, kRncBadTable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Exactly sized copies, so that the sanitizer sees any stray access.
        const Bytes src(c.file);
        Bytes dst(c.dst_size);
        EXPECT_EQ(UnpackM1(src.data(), dst.data(), c.dst_size, ULONG(src.size())), c.expected);
    }
}

TEST(RncDamaged, InPlaceWithoutRoomForTheLeeway) {
    const Sample s   = sample("saving_then_noise");
    const Bytes file = rnc_pack(s.data);
    ASSERT_GT(file[16], 0);
    SLONG result = 0;
    unpack_in_place(file, s.data.size() + file[16] - 1, &result);
    EXPECT_EQ(result, kRncDestTooSmall);
}

// Every corruption of a packed file unpacks into its buffer or fails; none
// reads or writes outside (the sanitizers watch).
TEST(RncDamaged, FlippedBitsStayInsideTheBuffers) {
    const Bytes file = rnc_pack(sample("text").data);
    const ULONG size = header_long(file, 4);
    Lcg r{99};
    for (int round = 0; round < 200; round++) {
        Bytes bad = file;
        for (int k = 0; k < 4; k++) {
            const size_t at = 16 + (r.next() >> 8) % (bad.size() - 16);
            bad[at] ^= uint8_t(1u << ((r.next() >> 29) & 7));
        }
        Bytes out(size);
        const SLONG got = UnpackM1(bad.data(), out.data(), size, ULONG(bad.size()));
        EXPECT_TRUE(got < 0 || got == SLONG(size));
        SLONG in_place = 0;
        unpack_in_place(bad, size + 256, &in_place);
        EXPECT_TRUE(in_place < 0 || in_place == SLONG(size));
    }
}

} // namespace
