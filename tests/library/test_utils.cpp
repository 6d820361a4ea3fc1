// Buffers, directions, square roots, the sine tables, numbers as text, the
// table of opaque block parts and reading a key without waiting.
#include "library/blocks.h"
#include "library/utils.h"

#include "host/keyboard.h"
#include "host/machine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace {

// Checks the library's helpers against values worked out beforehand and against the C++ maths
// functions. Small wrappers turn results into text, so that one table can hold cases of unlike
// kinds, and guard bytes behind the buffers show a write past the given count. The opaque-part
// tests build a block file in memory and publish it through global pointers; the last test feeds
// scan codes to the host keyboard.
std::string str(long v) {
    return std::to_string(v);
}

// Copies `count` bytes between blocks with guard bytes around them and tells
// whether exactly those bytes arrived.
bool copies_exactly(ULONG count) {
    std::vector<UBYTE> src(count), dst(count + 8, 0xEE);
    std::iota(src.begin(), src.end(), UBYTE(1));
    CopyBuffer(src.data(), dst.data() + 4, count);
    return std::memcmp(dst.data() + 4, src.data(), count) == 0 && dst[3] == 0xEE &&
           dst[count + 4] == 0xEE;
}

// The byte at index count must keep its own block's filling. count must be at least 1: with 0 the
// marker would overwrite that guard and the answer would be false.
bool exchanges_exactly(ULONG count) {
    std::vector<UBYTE> a(count + 1, 0xAA), b(count + 1, 0xBB);
    a[0] = 1;
    b[0] = 2;
    ExchangeBuffers(a.data(), b.data(), count);
    bool ok = a[0] == 2 && b[0] == 1 && a[count] == 0xAA && b[count] == 0xBB;
    for (ULONG i = 1; i < count; i++)
        ok = ok && a[i] == 0xBB && b[i] == 0xAA;
    return ok;
}

std::string to_string_of(ULONG v) {
    char buffer[16];
    // The buffer starts without a zero byte, so NumberToString must write the terminator itself:
    // 1000 without one would read on as 1000xxxx.
    std::memset(buffer, 'x', sizeof buffer);
    NumberToString(buffer, v);
    return buffer;
}

std::string digits_of(ULONG v) {
    char buffer[12] = {};
    NumberToDigits(buffer, v);
    // Ten digits are enough for the largest 32-bit number, 4294967295; a nonzero eleventh byte
    // spoils the text and fails the comparison.
    return std::string(buffer, 10) + (buffer[10] == 0 ? "" : "+overrun");
}

std::string hex_of(ULONG v) {
    char buffer[10] = {};
    NumberToHex(buffer, v);
    return std::string(buffer, 8) + (buffer[8] == 0 ? "" : "+overrun");
}

TEST(Utils, KnownValues) {
    struct Case {
        const char* what;
        std::function<std::string()> got;
        const char* expected;
    };
    // A full turn is 256 directions; the first argument acts as the sine, the second as the
    // cosine, so (5, 0) is a quarter turn, 64. Negating -32768 does not fit a signed 16-bit word,
    // yet the answer must be 128 + 32 = 160.
    const Case cases[] = {
        {"CopyBuffer of a player record", [] { return str(copies_exactly(1069)); }, "1"},
        {"ExchangeBuffers of 489 bytes", [] { return str(exchanges_exactly(489)); }, "1"},
        {"ArcTan(0, 5)", [] { return str(ArcTan(0, 5)); }, "0"},
        {"ArcTan(5, 0)", [] { return str(ArcTan(5, 0)); }, "64"},
        {"ArcTan(0, -5)", [] { return str(ArcTan(0, -5)); }, "128"},
        {"ArcTan(-5, 0)", [] { return str(ArcTan(-5, 0)); }, "192"},
        {"ArcTan(5, 5)", [] { return str(ArcTan(5, 5)); }, "32"},
        {"ArcTan(-5, 5)", [] { return str(ArcTan(-5, 5)); }, "224"},
        {"ArcTan(0, 0)", [] { return str(ArcTan(0, 0)); }, "0"},
        {"ArcTan(-32768, -32768)", [] { return str(ArcTan(-32768, -32768)); }, "160"},
        {"SquareRoot(2^32 - 1)", [] { return str(SquareRoot(0xFFFFFFFFu)); }, "65535"},
        {"SquareRoot(1)", [] { return str(SquareRoot(1)); }, "1"},
        {"SquareRoot(15)", [] { return str(SquareRoot(15)); }, "3"},
        {"SquareRoot(0)", [] { return str(SquareRoot(0)); }, "0"},
        {"NumberToString(0)", [] { return to_string_of(0); }, "0"},
        {"NumberToString(1000)", [] { return to_string_of(1000); }, "1000"},
        {"NumberToString(2^31 - 1)", [] { return to_string_of(0x7FFFFFFF); }, "2147483647"},
        {"NumberToDigits(42)", [] { return digits_of(42); }, "0000000042"},
        {"NumberToDigits(4000000000)", [] { return digits_of(4000000000u); }, "4000000000"},
        {"NumberToHex(0xDEADBEEF)", [] { return hex_of(0xDEADBEEF); }, "DEADBEEF"},
        {"NumberToHex(0x1A)", [] { return hex_of(0x1A); }, "0000001A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got(), c.expected) << c.what;
}

TEST(Utils, FillBufferRepeatsTheUnitOfItsCount) {
    struct Case {
        ULONG count;
        std::vector<UBYTE> expected;
    };
    // A count divisible by 4 repeats the whole value, lowest byte first; one divisible only by 2
    // repeats the low word, 0x2211; an odd one repeats the low byte, 0x11.
    const Case cases[] = {
        {8, {0x11, 0x22, 0x33, 0x44, 0x11, 0x22, 0x33, 0x44}},
        {6, {0x11, 0x22, 0x11, 0x22, 0x11, 0x22}},
        {5, {0x11, 0x11, 0x11, 0x11, 0x11}},
        {0, {}},
    };
    for (const Case& c : cases) {
        std::vector<UBYTE> buffer(c.count + 1, 0xEE);
        FillBuffer(buffer.data(), 0x44332211, c.count);
        std::vector<UBYTE> expected = c.expected;
        expected.push_back(0xEE);
        EXPECT_EQ(buffer, expected) << "count " << c.count;
    }
}

TEST(Utils, TablesHoldTheirValues) {
    EXPECT_EQ(sintable[0], 0);
    EXPECT_EQ(sintable[1], 6);
    EXPECT_EQ(sintable[32], 181);
    EXPECT_EQ(sintable[64], 256);
    EXPECT_EQ(sintable[128], 0);
    EXPECT_EQ(sintable[160], -181);
    EXPECT_EQ(sintable[192], -256);
    EXPECT_EQ(costable[0], 256);
    EXPECT_EQ(costable[64], 0);
    EXPECT_EQ(costable[96], -181);
    EXPECT_EQ(costable[128], -256);
    EXPECT_EQ(atan_table[0], 0);
    // Entry q is the angle whose tangent is q / 256, in 256ths of a turn: for one half, 26.57
    // degrees is 18.9, cut to 18.
    EXPECT_EQ(atan_table[128], 18);
    EXPECT_EQ(atan_table[255], 31);
    EXPECT_EQ(atan_table[256], 32);
    // Entry k is the whole part of the square root of 2^(k + 1): for k = 4 the root of 32 is 5.66,
    // giving 5. Entry 31 would be 65536, too large for a 16-bit word, so it is 65535.
    const UWORD seeds[] = {1, 2, 2, 4, 5, 8, 11, 16};
    for (int k = 0; k < 8; k++)
        EXPECT_EQ(sqrt_seeds[k], seeds[k]) << k;
    EXPECT_EQ(sqrt_seeds[30], 46340);
    EXPECT_EQ(sqrt_seeds[31], 65535);
    // Away from the quarter turns (checked above) no entry lies near a whole
    // number, so the library's trunc of the definition must match.
    for (int i = 0; i < 256; i++) {
        if (i % 64 == 0) continue;
        const long double a = 2 * 3.14159265358979323846264338327950288L * i / 256;
        EXPECT_EQ(sintable[i], SWORD(std::trunc(256 * std::sin(a)))) << i;
        EXPECT_EQ(costable[i], SWORD(std::trunc(256 * std::cos(a)))) << i;
    }
    for (int q = 1; q < 256; q++) {
        const long double t = std::atan(q / 256.0L) * 128 / 3.14159265358979323846264338327950288L;
        EXPECT_EQ(atan_table[q], UWORD(t)) << q;
    }
}

// Every direction of the circle comes back from its own sine and cosine, to
// within the tables' rounding.
TEST(Utils, ArcTanInvertsTheSineTables) {
    for (int d = 0; d < 256; d++) {
        const int got  = ArcTan(SWORD(sintable[d] * 100), SWORD(costable[d] * 100));
        // The difference is taken around the circle: 255 means one direction too low, as when
        // direction 0 comes back as 255.
        const int diff = (got - d + 256) % 256;
        EXPECT_TRUE(diff <= 1 || diff == 255) << "direction " << d << " gave " << got;
    }
}

TEST(Utils, SquareRootIsTheFloor) {
    std::vector<ULONG> values;
    for (ULONG n = 0; n < 70000; n++)
        values.push_back(n);
    // r * r + 2 * r is one below the next square, the last number whose root is still r: 9999 for
    // r = 99. The largest r here, 65477, keeps it within 32 bits.
    for (ULONG r = 2; r < 65536; r += 97)
        for (ULONG n : {r * r - 1, r * r, r * r + 1, r * r + 2 * r})
            values.push_back(n);
    for (int k = 0; k < 32; k++)
        for (ULONG n : {(1u << k) - 1, 1u << k, (1u << k) + 1})
            values.push_back(n);
    for (ULONG n : values) {
        // A double holds a 32-bit integer exactly, and its root is precise enough that cutting it
        // gives the true floor.
        const auto exact = ULONG(std::sqrt(double(n)));
        ASSERT_EQ(SquareRoot(n), exact) << n;
    }
}

// ---- Opaque block parts -------------------------------------------------------

class SolidParts : public ::testing::Test {
  protected:
    // The pointers lead into this fixture's vector, which goes away after the test.
    void TearDown() override {
        block_records     = nullptr;
        block_records_end = nullptr;
    }

    // The 256 records, then an opaque part and a part with one transparent
    // pixel (row 9, pixel 13).
    std::vector<UBYTE> file = std::vector<UBYTE>(kBlockRecordsSize + 2 * sizeof(BlockPart), 0x5A);
    const ULONG opaque      = kBlockRecordsSize;
    const ULONG holed       = kBlockRecordsSize + sizeof(BlockPart);

    void SetUp() override {
        std::memset(file.data(), 0, kBlockRecordsSize);
        for (ULONG at : {opaque, holed}) {
            auto* part = reinterpret_cast<BlockPart*>(file.data() + at);
            for (BlockPartRow& row : part->Rows)
                row.Mask = 0;
        }
        file[holed + 9 * sizeof(BlockPartRow) + 1] = 0x04; // byte 1, bit 2: pixel 13
        set_part(5, 0, opaque);
        set_part(5, 1, holed);
        set_part(5, 3, ULONG(file.size()));       // past the end
        // A part is 16 rows of 20 bytes, 320 in all, so this one lacks its last byte.
        set_part(5, 4, ULONG(file.size()) - 319); // runs over the end
        set_part(9, 5, opaque);
        set_part(255, 2, opaque);
    }
    void set_part(int block, int p, ULONG offset) {
        std::memcpy(file.data() + block * sizeof(BlockRecord) + p * 4, &offset, 4);
    }
    void load() {
        block_records     = file.data();
        block_records_end = file.data() + file.size();
    }
};

TEST_F(SolidParts, OnlyPartsWithoutTransparentPixelsAreSolid) {
    load();
    MakeSolidTable();
    for (int b = 0; b < 256; b++) {
        // Bit p stands for part p. Block 5 keeps only bit 0, since part 1 has a hole and parts 3
        // and 4 leave the file.
        const UBYTE expected = b == 5 ? 0x01 : b == 9 ? 0x20 : b == 255 ? 0x04 : 0;
        EXPECT_EQ(SolidTable[b], expected) << "block " << b;
    }
}

TEST_F(SolidParts, NothingIsSolidWithoutALoadedFile) {
    load();
    MakeSolidTable();
    block_records_end = block_records + kBlockRecordsSize - 1; // shorter than its records
    MakeSolidTable();
    for (int b = 0; b < 256; b++)
        EXPECT_EQ(SolidTable[b], 0) << b;
    block_records = block_records_end = nullptr;
    // The call before left zeros, so a stale value is planted to show that the table is cleared
    // without a file.
    SolidTable[5]                     = 0xFF;
    MakeSolidTable();
    EXPECT_EQ(SolidTable[5], 0);
}

// ---- ReadKey -------------------------------------------------------------------

TEST(ReadKeyTest, TakesAWaitingKeyWithoutWaiting) {
    host_reset();
    EXPECT_EQ(ReadKey(), 0);
    kbd_feed(0x1E); // "a" down
    kbd_feed(0x9E);
    host_poll();
    // The scan code is in the high byte and the character, 0x61, in the low one. The release,
    // 0x9E, leaves nothing for the next read.
    EXPECT_EQ(ReadKey(), 0x1E61);
    EXPECT_EQ(ReadKey(), 0);
    host_reset();
}

} // namespace
