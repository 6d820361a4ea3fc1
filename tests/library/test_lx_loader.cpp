// The LX loader: objects laid out in one block (writable ones on a 16-byte
// boundary), internal fix-ups written as linear addresses, and every module
// outside the supported subset or reaching outside its file refused.
#include "library/lx_loader.h"

#include "test_sound_support.h"
#include "tools/forge/drivers.h"

#include <functional>
#include <vector>

using namespace sound_test;

namespace {

// The odd code size makes the boundary visible: 13 rounds up to 16, so a three-byte gap must
// appear. The data object stores only 8 bytes but occupies 40, which leaves a tail to clear.
constexpr ULONG kCodeSize = 13, kDataVirtual = 40;

// A code object of odd length that points at the data object, and a data
// object that points back into the code.
LxModuleSpec two_objects() {
    // A fix-up lists the source object counted from 0, the source offset, the target object
    // counted from 1 and the target offset. So {0, 0, 2, 4} puts the address of the data's byte 4
    // into the first four bytes of the code.
    LxModuleSpec m;
    Bytes code(kCodeSize);
    for (ULONG i = 0; i < kCodeSize; i++)
        code[i] = UBYTE(0xA0 + i);
    m.objects.push_back({code, kCodeSize, 0x5});
    m.objects.push_back({Bytes(8, 0x11), kDataVirtual, 0x3});
    m.fixups.push_back({0, 0, 2, 4});
    m.fixups.push_back({1, 4, 1, 2});
    return m;
}

// Copying by memcpy lets a test read a fix-up at any offset, even one that is not a multiple of 4,
// such as byte 33 of an object.
ULONG at(const UBYTE* p) {
    ULONG v;
    std::memcpy(&v, p, 4);
    return v;
}

void put32(Bytes& b, size_t offset, ULONG v) {
    std::memcpy(&b[offset], &v, 4);
}
void put16(Bytes& b, size_t offset, UWORD v) {
    std::memcpy(&b[offset], &v, 2);
}

// With kLxAllocate the loader makes the block itself, so no destination is passed. A refused
// module gives null.
UBYTE* load(const Bytes& file) {
    return LoadLxImage({file.data(), ULONG(file.size())}, kLxFromMemory | kLxAllocate, nullptr);
}

class LxLoader : public SoundTest {};

} // namespace

TEST_F(LxLoader, AWritableObjectAfterOddCodeSitsOnABoundaryAndFixupsPointThere) {
    Bytes file = lx_write(two_objects());
    ULONG size = LxImageSize({file.data(), ULONG(file.size())}, kLxFromMemory);
    // The size allows the worst padding, 15 bytes, for the one writable object. Here that gives
    // 68, although the image uses only 16 + 40 = 56, because the padding depends on where the
    // block starts.
    EXPECT_EQ(size, kCodeSize + kDataVirtual + 15);

    UBYTE* image = load(file);
    ASSERT_NE(image, nullptr);
    const ULONG base = ptr_to_lin(image);
    // The offsets 16 and 20 below are counted from the start of the block, so they match boundary
    // addresses only if the block itself begins on one.
    ASSERT_EQ(base % 16, 0u);
    EXPECT_EQ(at(image), base + 16 + 4); // the data object starts at 16, not 13
    EXPECT_EQ(at(image + 16 + 4), base + 2);
    // Bytes 0 to 3 now hold the fixed-up address, so the stored code pattern is checked from byte
    // 4.
    for (ULONG i = 4; i < kCodeSize; i++)
        EXPECT_EQ(image[i], 0xA0 + i);
    for (ULONG i = kCodeSize; i < 16; i++)
        EXPECT_EQ(image[i], 0); // the gap
    EXPECT_EQ(image[16], 0x11);
    for (ULONG i = 16 + 8; i < 16 + kDataVirtual; i++)
        EXPECT_EQ(image[i], 0); // the tail

    // The same module read from its file into the caller's block.
    write("data/two.dll", file);
    UBYTE* dest = MyAlloc(size);
    // The block is filled with a value other than zero, so the zero found later in the gap at byte
    // 14 must have been written by the loader.
    std::memset(dest, 0xEE, size);
    ASSERT_EQ(LxImageSize({"data/two.dll", 0}, 0), size);
    ASSERT_EQ(LoadLxImage({"data/two.dll", 0}, 0, dest), dest);
    EXPECT_EQ(at(dest), ptr_to_lin(dest) + 20);
    EXPECT_EQ(at(dest + 20), ptr_to_lin(dest) + 2);
    EXPECT_EQ(dest[14], 0);
}

// Small pages: each object spans several, stored on 16-byte boundaries of the
// file (a page offset shift of 4), with fix-ups on later pages of an object.
TEST_F(LxLoader, ObjectsOfManyPagesAreReadThroughTheShiftAndFixedUpPageByPage) {
    // With 16-byte pages the code takes three (16 + 16 + 5 bytes) and the data two (16 + 5), so
    // the data's pages are the fourth and fifth of the module.
    LxModuleSpec m;
    m.page_size  = 16;
    m.page_shift = 4;
    Bytes code(37), data(21);
    for (size_t i = 0; i < code.size(); i++)
        code[i] = UBYTE(0x40 + i);
    for (size_t i = 0; i < data.size(); i++)
        data[i] = UBYTE(0x90 + i);
    m.objects.push_back({code, 37, 0x5});
    m.objects.push_back({data, 30, 0x3});
    // Source offset 20 is byte 4 of the second page, since 20 = 16 + 4. The fix-up at 33 covers
    // bytes 33 to 36 and so ends exactly with the 37-byte code.
    m.fixups.push_back({0, 20, 2, 3});  // page 2 of the code: the data's byte 3
    m.fixups.push_back({0, 33, 1, 7});  // page 3: the code's own byte 7
    m.fixups.push_back({1, 17, 1, 36}); // page 2 of the data, the module's fifth
    const Bytes file = lx_write(m);
    UBYTE* image     = load(file);
    ASSERT_NE(image, nullptr);
    const ULONG base = ptr_to_lin(image);
    std::vector<UBYTE> want(code.begin(), code.end());
    // The expected image is built independently of the loader: the code padded from 37 to the next
    // boundary at 48, then the data's 21 bytes padded to its size of 30.
    want.resize(48, 0);
    want.insert(want.end(), data.begin(), data.end());
    want.resize(48 + 30, 0);
    auto put = [&](size_t at, ULONG v) { std::memcpy(&want[at], &v, 4); };
    put(20, base + 48 + 3);
    put(33, base + 7);
    put(48 + 17, base + 36);
    EXPECT_EQ(std::vector<UBYTE>(image, image + want.size()), want);
}

TEST_F(LxLoader, PagesWithoutRecordsAndRecordsPastThePageSizeChangeNothing) {
    LxModuleSpec m = two_objects();
    m.fixups.clear();
    UBYTE* plain = load(lx_write(m));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain[0], 0xA0);
    EXPECT_EQ(plain[16 + 4], 0x11);

    LxLayout layout;
    Bytes file = lx_write(two_objects(), &layout);
    // The source offset is a word that follows the record's two leading bytes. Only this record is
    // spoiled, so the second one must still be applied, which shows that the loader steps over a
    // bad offset and goes on.
    put16(file, layout.fixup_records + 2, 4097); // the first record's source offset
    UBYTE* image = load(file);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image[0], 0xA0); // skipped
    EXPECT_EQ(at(image + 20), ptr_to_lin(image) + 2);
}

TEST_F(LxLoader, ModulesOutsideTheSubsetOrTheirFileAreRefused) {
    using Change = std::function<void(LxModuleSpec&)>;
    using Patch  = std::function<void(Bytes&, const LxLayout&)>;
    // A case breaks the module either in its description, before the file is written, or in the
    // finished bytes, for damage the writer's description cannot express. A null function means
    // that stage is left alone.
    struct Case {
        const char* what;
        Change change;
        Patch patch;
    };
    // In the byte patches the object table starts at header + 0xAC with 24 bytes per object, so +
    // 24 reaches the second object and + 48 the page table. Two 8-byte page entries later comes
    // the fix-up page table, whose second entry is at + 4. A fix-up at kCodeSize - 3 = 10 covers
    // bytes 10 to 13, one more than the code has.
    const Case cases[] = {
        {"no LX signature", nullptr, [](Bytes& f, const LxLayout& l) { f[l.header + 1] = 'E'; }},
        {"header pointer past the file", nullptr,
         [](Bytes& f, const LxLayout&) { put32(f, 0x3C, ULONG(f.size()) - 4); }},
        {"source list", [](LxModuleSpec& m) { m.fixups[0].source_type = 0x27; }, nullptr},
        {"byte fix-up", [](LxModuleSpec& m) { m.fixups[0].source_type = 0x00; }, nullptr},
        {"self-relative fix-up", [](LxModuleSpec& m) { m.fixups[1].source_type = 0x08; }, nullptr},
        {"additive fix-up", [](LxModuleSpec& m) { m.fixups[0].target_flags = 0x04; }, nullptr},
        {"32-bit additive fix-up", [](LxModuleSpec& m) { m.fixups[0].target_flags = 0x24; },
         nullptr},
        {"import target", [](LxModuleSpec& m) { m.fixups[0].target_flags = 0x01; }, nullptr},
        {"entry-table target", [](LxModuleSpec& m) { m.fixups[0].target_flags = 0x03; }, nullptr},
        {"32-bit target offset", [](LxModuleSpec& m) { m.fixups[0].target_flags = 0x10; }, nullptr},
        {"16-bit object number", [](LxModuleSpec& m) { m.fixups[0].target_flags = 0x40; }, nullptr},
        {"no such object", [](LxModuleSpec& m) { m.fixups[0].target_object = 3; }, nullptr},
        {"object number 0", [](LxModuleSpec& m) { m.fixups[0].target_object = 0; }, nullptr},
        {"target past its object", [](LxModuleSpec& m) { m.fixups[0].target_offset = 41; },
         nullptr},
        {"four bytes past the object", [](LxModuleSpec& m) { m.fixups[0].offset = kCodeSize - 3; },
         nullptr},
        {"page data past the file", nullptr,
         [](Bytes& f, const LxLayout&) { f.resize(f.size() - 3); }},
        {"page index past the pages", nullptr,
         [](Bytes& f, const LxLayout& l) { put32(f, l.header + 0xAC + 24 + 12, 3); }},
        {"page offset past the file", nullptr,
         [](Bytes& f, const LxLayout& l) { put32(f, l.header + 0xAC + 48, 0x7FFFFFF0); }},
        {"fix-up records past the file", nullptr,
         [](Bytes& f, const LxLayout& l) { put32(f, l.header + 0x6C, 0x7FFFFFF0); }},
        {"fix-up page table backwards", nullptr,
         [](Bytes& f, const LxLayout& l) { put32(f, l.header + 0xAC + 48 + 16 + 4, 100); }},
        {"huge object", nullptr,
         [](Bytes& f, const LxLayout& l) { put32(f, l.header + 0xAC + 24, 0xFFFFFFF0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh good module, so a refusal can come only from that case's
        // single change.
        LxModuleSpec m = two_objects();
        if (c.change) c.change(m);
        LxLayout layout;
        Bytes file = lx_write(m, &layout);
        if (c.patch) c.patch(file, layout);
        // Some damage may show only after the block has been allocated, so the total is compared
        // to prove that a refusal also gives the memory back.
        const ULONG before = TotalAllocation;
        EXPECT_EQ(load(file), nullptr);
        EXPECT_EQ(TotalAllocation, before); // nothing kept
    }
    // A file that cannot be opened is reported as size 0 by the one call and as null by the other.
    EXPECT_EQ(LxImageSize({"data/missing.dll", 0}, 0), 0u);
    EXPECT_EQ(LoadLxImage({"data/missing.dll", 0}, kLxAllocate, nullptr), nullptr);
}

TEST_F(LxLoader, WholeFilesAndTheirSizes) {
    write("data/some.bin", Bytes{1, 2, 3, 4, 5});
    EXPECT_EQ(FileSize("data/some.bin"), 5);
    EXPECT_EQ(FileSize("data/none.bin"), -1);
    ULONG length = 0;
    // The name is given in DOS form, in capitals and with a backslash, and must still find the
    // file written as data/some.bin.
    UBYTE* bytes = LoadWholeFile("DATA\\SOME.BIN", &length);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(length, 5u);
    EXPECT_EQ(Bytes(bytes, bytes + 5), (Bytes{1, 2, 3, 4, 5}));
    // The caller owns the loaded bytes and frees them with the length that was reported.
    MyFree(bytes, length);
    EXPECT_EQ(LoadWholeFile("data/none.bin", &length), nullptr);
}

TEST_F(LxLoader, TheForgedDriversLoadAndBeginWithTheirHeader) {
    for (const Bytes& file : {forge_digital_driver(), forge_music_driver()}) {
        UBYTE* image = load(file);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(std::memcmp(image + 4, "Copy", 4), 0);
        // The image's first four bytes are a fixed-up pointer, so they hold a linear address that
        // is valid only for this load.
        ULONG list = at(image);
        EXPECT_TRUE(lin_range_ok(list, 8));
        EXPECT_EQ(list % 16, 0u); // the function list opens the writable object
    }
}
