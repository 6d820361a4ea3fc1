// Data files and memory: load tables over plain and packed files, the counting
// allocator, conventional DOS memory, single-file loads, the file wrappers and
// sprite relocation, on a temporary working directory.
#include "library/files.h"
#include "library/screen.h"
#include "library/sprite.h"
#include "tools/rnc_pack.h"

#include "host/dos.h"
#include "host/dpmi.h"
#include "host/machine.h"
#include "tests/support/program_end.h"
#include "tests/support/work_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<UBYTE>;

// Zeroed in SetUp, so a test reads how often the cleanup hook ran during its own body.
int cleanups_run = 0;
void count_cleanup() {
    ++cleanups_run;
}

// Data that packs well but is not all one value.
Bytes pattern(size_t n) {
    // The values stay between 0 and 14: i / 7 steps a level from 0 to 12 and i % 3 adds 0 to 2.
    // For i = 20 that is 2 + 2 = 4. The formula depends on i alone, so a shorter pattern is the
    // start of a longer one, and a test that compares contents must compare lengths too.
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<UBYTE>((i / 7) % 13 + i % 3);
    return b;
}

// LoadAllData over `table`: what it printed, and the code the program ended
// with (-1 when it went on).
std::pair<std::string, int> load_all(LoadFiles* table) {
    // The capture ends in the return line, which both ways out of the try block reach. If it
    // stayed open, the next CaptureStdout in the same test program would fail.
    testing::internal::CaptureStdout();
    int code = -1;
    try {
        LoadAllData(table);
    } catch (const ProgramEnded& end) {
        // SetUp installs throw_program_end, so ending the program arrives here as an exception and
        // the test can go on to look at the table.
        code = end.code;
    }
    return {testing::internal::GetCapturedStdout(), code};
}

class Files : public ::testing::Test {
  protected:
    void SetUp() override {
        // The working directory comes first, because the tests name their files relative to it. If
        // this assertion fails, googletest skips the test body but still calls TearDown.
        ASSERT_TRUE(dir.enter());
        dos_reset();
        dpmi_reset();
        // From here on a fatal load error throws ProgramEnded and leaves the test process running.
        // The EXPECT_THROW checks and load_all depend on it.
        SetProgramEnd(throw_program_end);
        SetFatalCleanup(count_cleanup);
        cleanups_run = 0;
    }
    void TearDown() override {
        // Both hooks are global, so they are taken out again before another fixture can run with
        // them.
        SetProgramEnd(nullptr);
        SetFatalCleanup(nullptr);
        dos_reset();
        dir.leave();
    }

    void write(const std::string& name, const Bytes& bytes) { dir.write(name, bytes); }
    void write_packed(const std::string& name, const Bytes& bytes) {
        const std::vector<uint8_t> packed = rnc_pack(bytes);
        // An ASSERT in a helper returns from the helper alone and the test carries on. A failed
        // pack therefore shows up first here and then again as a missing file.
        ASSERT_FALSE(packed.empty());
        // The packed form must be the shorter one, so that a load which reports the original
        // length has really unpacked the data and not just copied the file.
        ASSERT_LT(packed.size(), bytes.size());
        write(name, Bytes(packed.begin(), packed.end()));
    }
    // A file that claims to be packed with the given unpacked length.
    void write_bad_header(const std::string& name, ULONG unpacked) {
        // The 58 bytes are an 18-byte header and the 40 bytes of packed data it announces. What
        // the lines below don't set stays 0x5A, so the checksums and the stream are filler.
        Bytes b(58, 0x5A);
        std::memcpy(b.data(), "RNC\1", 4);
        for (int i = 0; i < 4; ++i) {
            // Both lengths are stored with the high byte first. An unpacked length of 4000, which
            // is 0x0FA0, becomes the bytes 00 00 0F A0.
            b[4 + i] = UBYTE(unpacked >> (24 - 8 * i)); // unpacked length
            b[8 + i] = i == 3 ? 40 : 0;                 // packed length
        }
        write(name, b);
    }

    HostWorkDir dir{"files"};
};

TEST_F(Files, TableWithNullFirstStartLoadsAndPrintsNothing) {
    // A row with a null start pointer ends the table. Here it is the first row, so neither call
    // has an entry to work on.
    LoadFiles table[]  = {{}};
    const ULONG before = TotalAllocation;
    testing::internal::CaptureStdout();
    LoadAllData(table);
    FreeAllData(table);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(TotalAllocation, before);
}

TEST_F(Files, PlainAndPackedFilesLoadAsTheirContentsWithEndPointers) {
    const Bytes plain  = pattern(1000);
    const Bytes source = pattern(9000);
    write("data/plain.dat", plain);
    write_packed("data/packed.dat", source);
    UBYTE *a = nullptr, *a_end = nullptr, *b = nullptr, *b_end = nullptr;
    // The second row spells its path in capitals with a backslash, while the file was written in
    // lower case with a slash, so the loader has to match DOS spelling. Both lengths start at 0
    // and are filled in by the load.
    LoadFiles table[] = {
        {"data/plain.dat", &a, &a_end, 0, 0, 0},
        {"DATA\\PACKED.DAT", &b, &b_end, 0, 0, 0},
        {},
    };
    const ULONG before = TotalAllocation;
    LoadAllData(table);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(table[0].SLength, plain.size());
    // For a packed file the table gets the unpacked length, 9000 here, not the size on disk.
    EXPECT_EQ(table[1].SLength, source.size());
    EXPECT_EQ(a_end, a + plain.size());
    EXPECT_EQ(b_end, b + source.size());
    EXPECT_EQ(Bytes(a, a_end), plain);
    EXPECT_EQ(Bytes(b, b_end), source);
    // The counter grows by the lengths of the contents, 1000 + 9000. Room taken on top of that for
    // unpacking must not show in it.
    EXPECT_EQ(TotalAllocation, before + plain.size() + source.size());
    // A second load of the same table frees the old blocks first.
    LoadAllData(table);
    EXPECT_EQ(TotalAllocation, before + plain.size() + source.size());
    // Also when the file has another length since: each block is freed with
    // the length it was loaded with.
    const Bytes longer = pattern(1500);
    write("data/plain.dat", longer);
    LoadAllData(table);
    EXPECT_EQ(table[0].SLength, longer.size());
    EXPECT_EQ(Bytes(a, a_end), longer);
    // Now 1500 + 9000. Freeing the old plain block with the new length would leave the counter 500
    // too low.
    EXPECT_EQ(TotalAllocation, before + longer.size() + source.size());
    FreeAllData(table);
    // The caller's own variables are cleared through the table, so they don't keep pointing at
    // freed blocks.
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(TotalAllocation, before);
    EXPECT_EQ(cleanups_run, 0);
}

// A name that starts with a star stands for an empty block: no file is opened, the text after the
// star plays no part, and the size is the length given in the row.
TEST_F(Files, StarEntriesAreZeroedBlocksInEitherMemory) {
    UBYTE *heap = nullptr, *dos = nullptr, *dos_end = nullptr;
    LoadFiles table[] = {
        {"*no such file", &heap, nullptr, 5000, 0, 0},
        {"*", &dos, &dos_end, 3000, kLoadDosMemory, 0},
        {},
    };
    // Conventional memory is followed by its free paragraphs, units of 16 bytes, read before the
    // load so that the block's cost and its return can both be checked.
    const ULONG free_paragraphs = dpmi_dos_free_paragraphs();
    LoadAllData(table);
    ASSERT_NE(heap, nullptr);
    ASSERT_NE(dos, nullptr);
    EXPECT_EQ(Bytes(heap, heap + 5000), Bytes(5000, 0));
    EXPECT_EQ(Bytes(dos, dos + 3000), Bytes(3000, 0));
    EXPECT_EQ(dos_end, dos + 3000);
    // A DOS block lies in conventional memory at segment x 16.
    const ULONG linear = ptr_to_lin(dos);
    EXPECT_EQ(linear % 16, 0u);
    EXPECT_LT(linear + 3000, kConventionalTop);
    // The field went in as 0, and loading into DOS memory leaves a nonzero value there. A caller
    // should not clear it between the load and FreeAllData.
    EXPECT_NE(table[1].Spare, 0);
    // 3016 / 16 rounds down to 188 paragraphs, or 3008 bytes, enough for the 3000 asked for. The
    // 5000-byte block must not take part in this sum, which shows that it came from other memory.
    EXPECT_EQ(dpmi_dos_free_paragraphs(), free_paragraphs - (3000 + 16) / 16);
    FreeAllData(table);
    EXPECT_EQ(dpmi_dos_free_paragraphs(), free_paragraphs);
    EXPECT_EQ(dos, nullptr);
}

// Unpacking has to work when the destination is a conventional block as well. The free count is
// compared with earlier readings and not with a computed size, so the test doesn't fix how many
// paragraphs such a load takes.
TEST_F(Files, PackedFileInDosMemoryUnpacks) {
    const Bytes source = pattern(20000);
    write_packed("data/bank.dat", source);
    UBYTE* bank                 = nullptr;
    LoadFiles table[]           = {{"data/bank.dat", &bank, nullptr, 0, kLoadDosMemory, 0}, {}};
    const ULONG free_paragraphs = dpmi_dos_free_paragraphs();
    LoadAllData(table);
    ASSERT_NE(bank, nullptr);
    EXPECT_LT(ptr_to_lin(bank), kConventionalTop);
    EXPECT_EQ(Bytes(bank, bank + source.size()), source);
    // A second load gives the old conventional block back first.
    const ULONG loaded_once = dpmi_dos_free_paragraphs();
    LoadAllData(table);
    EXPECT_EQ(dpmi_dos_free_paragraphs(), loaded_once);
    EXPECT_EQ(Bytes(bank, bank + source.size()), source);
    FreeAllData(table);
    EXPECT_EQ(dpmi_dos_free_paragraphs(), free_paragraphs);
}

TEST_F(Files, EveryFailingEntryIsReportedThenTheProgramEnds) {
    write("data/here.dat", pattern(64));
    UBYTE *a = nullptr, *b = nullptr, *c = nullptr;
    // The good file stands between two missing ones, to show both that a failure doesn't stop the
    // loop and that a success doesn't reset the error count.
    LoadFiles table[] = {
        {"data/gone1.dat", &a, nullptr, 0, 0, 0},
        {"data/here.dat", &b, nullptr, 0, 0, 0},
        {"data/gone2.dat", &c, nullptr, 0, 0, 0},
        {},
    };
    const auto [out, code] = load_all(table);
    EXPECT_EQ(out, "data/gone1.dat not found\ndata/gone2.dat not found\n"
                   "2 error(s) occured.exiting.\n");
    EXPECT_EQ(code, 1);
    // The cleanup runs once for the program's end, not once for each failed entry.
    EXPECT_EQ(cleanups_run, 1);
    EXPECT_NE(b, nullptr); // loading went on after the first failure
    // The program end was only an exception here, so the block that did load is still held and
    // must be freed.
    FreeAllData(table);
}

TEST_F(Files, AFifoOrADirectoryInADataFilesPlaceIsNotFoundAndNotWaitedFor) {
    // Opening a FIFO for reading normally blocks until a writer opens it, and no writer ever does
    // here. A loader that simply opened the path would hang the test instead of failing it.
    ASSERT_EQ(mkfifo((dir.work() / "data" / "hpal01.dat").c_str(), 0666), 0);
    // A directory exists under the right name but holds no file data, so a check for mere
    // existence would not be enough.
    fs::create_directories(dir.work() / "data" / "hblk01.dat");
    UBYTE *a = nullptr, *b = nullptr;
    LoadFiles table[] = {
        {"data/hpal01.dat", &a, nullptr, 0, 0, 0},
        {"data/hblk01.dat", &b, nullptr, 0, 0, 0},
        {},
    };
    const auto [out, code] = load_all(table);
    EXPECT_EQ(out, "data/hpal01.dat not found\ndata/hblk01.dat not found\n"
                   "2 error(s) occured.exiting.\n");
    EXPECT_EQ(code, 1);
}

TEST_F(Files, MemoryFailuresHaveTheirOwnMessages) {
    struct Case {
        UWORD dpmi_error;
        SWORD result;
        const char* message;
    };
    const Case cases[] = {
        {kDpmiNoMemory, kLoadNoMemory, "not enough memory to allocate *\n"},
        {kDpmiMcbDamaged, kLoadMcbDamaged, "memory control blocks damaged *\n"},
        {kDpmiNoDescriptor, kLoadNoDescriptor, "descriptors unavailiable *\n"},
    };
    for (const Case& c : cases) {
        UBYTE* block      = nullptr;
        LoadFiles table[] = {{"*", &block, nullptr, 100, kLoadDosMemory, 0}, {}};
        // The forced error is spent on one allocation, so it is armed here for LoadData and again
        // below for LoadAllData.
        dpmi_fail_next_alloc(c.dpmi_error);
        // LoadData called directly gives the result code. The second pass through LoadAllData
        // shows the message made from that code, with the row's name, the star, at its end.
        EXPECT_EQ(LoadData(&table[0]), c.result);
        EXPECT_EQ(block, nullptr);
        dpmi_fail_next_alloc(c.dpmi_error);
        testing::internal::CaptureStdout();
        EXPECT_THROW(LoadAllData(table), ProgramEnded);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  std::string(c.message) + "1 error(s) occured.exiting.\n");
    }
}

TEST_F(Files, DamagedOrImpossiblePackedFilesAreNotUsed) {
    // A header that promises more than memory can hold is a memory failure; a
    // stream that does not unpack is reported as such. Neither leaves a block.
    write_bad_header("data/huge.dat", 0xFFFFFFF0u);
    // A length of 4000 is easy to allocate, so this file gets past the memory check and fails in
    // the stream itself.
    write_bad_header("data/bad.dat", 4000);
    const Bytes good            = pattern(3000);
    std::vector<uint8_t> packed = rnc_pack(good);
    // Cutting the end off keeps the true header, so the file still announces 3000 bytes that its
    // stream can no longer supply.
    packed.resize(packed.size() / 2); // truncated stream
    write("data/cut.dat", Bytes(packed.begin(), packed.end()));
    UBYTE *huge = nullptr, *bad = nullptr, *cut = nullptr;
    LoadFiles table[] = {
        {"data/huge.dat", &huge, nullptr, 0, 0, 0},
        {"data/bad.dat", &bad, nullptr, 0, 0, 0},
        {"data/cut.dat", &cut, nullptr, 0, 0, 0},
        {},
    };
    const ULONG before = TotalAllocation;
    // The first row is tried alone to see its result code, as LoadAllData turns the codes into
    // text.
    EXPECT_EQ(LoadData(&table[0]), kLoadNoMemory);
    testing::internal::CaptureStdout();
    EXPECT_THROW(LoadAllData(table), ProgramEnded);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "not enough memory to allocate data/huge.dat\n"
              "ERROR decompressing data/bad.dat\n"
              "ERROR decompressing data/cut.dat\n"
              "3 error(s) occured.exiting.\n");
    EXPECT_EQ(huge, nullptr);
    EXPECT_EQ(bad, nullptr);
    EXPECT_EQ(cut, nullptr);
    // Any block taken for the two damaged files before their streams failed has been given back
    // and taken off the counter.
    EXPECT_EQ(TotalAllocation, before);
}

TEST_F(Files, LoadFileAtStaysInsideItsDestination) {
    const Bytes source = pattern(4000);
    write_packed("data/packed.dat", source);
    write("data/plain.dat", pattern(300));
    write_bad_header("data/bad.dat", 1000);
    // The pattern's bytes go no higher than 14, so contents written past the destination can't
    // look like the guard.
    constexpr UBYTE kGuard = 0xEE;
    struct Case {
        const char* name;
        ULONG dest_size;
        SLONG result;
    };
    // Each good file is tried with enough room and with one byte less than its contents. The
    // packed file gets kAllocSlack on top of its 4000 bytes in the passing case, while the plain
    // one fits in exactly 300. The damaged file claims 1000 bytes and is given 2000, so its size
    // is no reason to refuse it.
    const Case cases[] = {
        {"data/packed.dat", 4000 + kAllocSlack, 4000},
        {"data/packed.dat", 3999, kFileTooLarge},
        {"data/plain.dat", 300, 300},
        {"data/plain.dat", 299, kFileTooLarge},
        {"data/missing.dat", 1000, kFileNotFound},
        {"data/bad.dat", 2000, kFileDamaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The function is told dest_size only; the 64 bytes behind it are the guard checked below,
        // for the failing cases too.
        Bytes buffer(c.dest_size + 64, kGuard);
        testing::internal::CaptureStdout();
        EXPECT_EQ(LoadFileAt(c.name, buffer.data(), c.dest_size), c.result);
        const std::string out = testing::internal::GetCapturedStdout();
        // Damage alone is reported in print. A missing file or one that is too large is told by
        // the result code and prints nothing.
        EXPECT_EQ(out, c.result == kFileDamaged
                           ? "ERROR decompressing " + std::string(c.name) + "\n"
                           : "");
        EXPECT_EQ(Bytes(buffer.begin() + c.dest_size, buffer.end()), Bytes(64, kGuard));
        if (c.result > 0 && std::string(c.name) == "data/packed.dat") {
            EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + c.result), source);
        }
    }
}

TEST_F(Files, RncFileLengthTellsTheContentsLength) {
    write_packed("data/packed.dat", pattern(7777));
    write("data/plain.dat", pattern(123));
    write_bad_header("data/huge.dat", 0x90000000u);
    EXPECT_EQ(RncFileLength("data/packed.dat"), 7777);
    EXPECT_EQ(RncFileLength("data/plain.dat"), 123);
    // The header's length has its top bit set and is too large for a positive signed 32-bit
    // result. The test asks for a negative value but for no particular one.
    EXPECT_LT(RncFileLength("data/huge.dat"), 0);
    testing::internal::CaptureStdout();
    // Unlike LoadFileAt, this call prints a message when the file is missing.
    EXPECT_EQ(RncFileLength("data/none.dat"), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR opening data/none.dat\n");
}

TEST_F(Files, AllocatorCountsOnlyWhatItHandsOut) {
    const ULONG before = TotalAllocation;
    UBYTE* block       = MyAlloc(1000);
    ASSERT_NE(block, nullptr);
    EXPECT_GE(ptr_to_lin(block), kHeapBase);
    EXPECT_EQ(TotalAllocation, before + 1000);
    // Adding even a little to this size in 32 bits would wrap round to a small number, and the
    // request would then seem to fit.
    EXPECT_EQ(MyAlloc(0xFFFFFFFFu), nullptr);
    // The 1000-byte block is still held, so the arena can't have its whole size free.
    EXPECT_EQ(MyAlloc(kArenaSize), nullptr);
    EXPECT_EQ(TotalAllocation, before + 1000);
    MyFree(block, 1000);
    // Freeing null must ignore the given length as well, or the counter would end 50 too low.
    MyFree(nullptr, 50);
    EXPECT_EQ(TotalAllocation, before);
}

TEST_F(Files, CreateModeEmptiesAnExistingFile) {
    write("save.gam", pattern(500));
    const int handle = MyOpen("save.gam", kOpenCreate);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(MyWrite(handle, "abc", 3), 3);
    MyClose(handle);
    EXPECT_EQ(fs::file_size(dir.work() / "save.gam"), 3u);
    const int again = MyOpen("SAVE.GAM", kOpenRead);
    ASSERT_GE(again, 0);
    // The buffer starts as zeros and the read returns 3 bytes, so the text is already terminated
    // for the comparison.
    char text[8] = {};
    EXPECT_EQ(MyRead(again, text, sizeof text), 3);
    EXPECT_STREQ(text, "abc");
    MyClose(again);
    EXPECT_EQ(MyOpen("nothing.gam", kOpenRead), -1);
}

TEST_F(Files, SpritesRelocateAndDoubleWholeEntriesOnly) {
    // Two entries and a 3-byte fragment: the fragment is no sprite.
    alignas(4) UBYTE table[6 * 2 + 3] = {};
    // An entry takes 6 bytes: a 4-byte offset, the width and the height. The table is therefore 15
    // bytes long, with the fragment at bytes 12 to 14.
    auto* sprites                     = reinterpret_cast<Sprite*>(table);
    sprites[0]                        = {0x10, 2, 5};
    sprites[1]                        = {0x40, 3, 7};
    std::memset(table + 12, 0x77, 3);
    // The end lies 3 bytes past the last whole entry. A loop that waited for its pointer to equal
    // the end would step over it and run on.
    auto* end = reinterpret_cast<Sprite*>(table + sizeof table);
    RelocateSprites(sprites, end, 0x100000);
    // The braces copy the field into a temporary. EXPECT_EQ takes its arguments by reference, and
    // the second entry's Data sits at offset 6, off a 4-byte boundary.
    EXPECT_EQ(ULONG{sprites[0].Data}, 0x100010u);
    EXPECT_EQ(ULONG{sprites[1].Data}, 0x100040u);
    EXPECT_EQ(table[12], 0x77);
    EXPECT_EQ(table[14], 0x77);

    // Doubled for the 640 x 400 units: a picture over 127 pixels is emptied,
    // and a 5-byte fragment keeps its would-be width byte, as the byte past
    // the table stays untouched.
    alignas(4) UBYTE doubled[6 * 2 + 5 + 1] = {};
    auto* pictures                          = reinterpret_cast<Sprite*>(doubled);
    pictures[0]                             = {0x10, 60, 5};
    // Twice 128 is 256, which a byte can't hold and would wrap to 0. The largest width that can be
    // doubled is 127, giving 254.
    pictures[1]                             = {0x40, 128, 7};
    doubled[16]                             = 0x11;
    doubled[17]                             = 0x22;
    RelocateDoubledSprites(pictures, reinterpret_cast<Sprite*>(doubled + 17), 0x100000);
    EXPECT_EQ(ULONG{pictures[0].Data}, 0x100010u);
    EXPECT_EQ(UBYTE{pictures[0].SWidth}, 120);
    EXPECT_EQ(UBYTE{pictures[0].SHeight}, 10);
    EXPECT_EQ(UBYTE{pictures[1].SWidth}, 0);
    EXPECT_EQ(UBYTE{pictures[1].SHeight}, 0);
    EXPECT_EQ(doubled[16], 0x11);
    EXPECT_EQ(doubled[17], 0x22);

    struct Case {
        UBYTE mode;
        ULONG data;
        UBYTE height;
    };
    // In the first two modes the entry ends at 16 + 8192 + 20 = 8228 with height 32, whatever
    // height it had. In the third, neither the base nor the new height is applied.
    const Case cases[]   = {{kScreenHires, 0x10 + 0x2000 + 20, 32},
                            {kScreenLowres, 0x10 + 0x2000 + 20, 32},
                            {kScreenMcga, 0x10, 5}};
    const UBYTE old_mode = ScreenMode;
    for (const Case& c : cases) {
        // The call changes the entry in place, so each mode needs a fresh one.
        sprites[0] = {0x10, 2, 5};
        ScreenMode = c.mode;
        RelocatePointerSprites(sprites, sprites + 1, 0x2000);
        EXPECT_EQ(ULONG{sprites[0].Data}, c.data);
        EXPECT_EQ(UBYTE{sprites[0].SHeight}, c.height);
        EXPECT_EQ(UBYTE{sprites[0].SWidth}, 2);
    }
    // ScreenMode is global and the fixture doesn't restore it. The checks in the loop are EXPECTs,
    // which don't return early, so this line is reached even when one fails.
    ScreenMode = old_mode;
}

} // namespace
