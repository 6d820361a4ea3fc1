// The launcher's allocator and load tables: the heap first, conventional
// memory when the heap has none, the messages of each failure, and the count.
#include "tests/launcher/launcher_fixture.h"

#include <cstdio>

namespace {

using namespace launcher;

// Runs the launcher's allocator and its load tables against a simulated heap and conventional
// memory. A request goes to the heap first and to DPMI when the heap has none, so a test that
// wants the second path must exhaust the heap beforehand. LoadData turns one table entry into a
// block, LoadAllData and FreeAllData walk a whole table, and TotalAllocation is the shared count
// that allocation raises and release lowers. Armed DPMI failures then drive the error messages,
// result codes and the ending of the program.
class Memory : public LauncherTest {
  protected:
    // Takes the whole heap, so that MyAlloc falls back to conventional memory.
    void exhaust_heap() {
        // Each size is asked for until refused, then halved, so the large blocks go first and the
        // smaller requests fill the gaps. It stops below 16 bytes, far less than the requests the
        // tests make afterwards.
        for (size_t size = kArenaSize; size >= 16; size /= 2)
            while (void* p = arena_alloc(size))
                held.push_back(p);
    }
    void TearDown() override {
        for (void* p : held)
            arena_free(p);
        LauncherTest::TearDown();
    }
    std::vector<void*> held;
};

TEST_F(Memory, BuffersComeAndGoAndTheCountReturnsToZero) {
    // The count is in bytes asked for, so it can be compared with the plain sum of the buffer
    // sizes.
    EXPECT_EQ(launcher::TotalAllocation, 768u + 64000u + kBscreenBytes + kLightBytes + 2 * 768u);
    reset_game();
    reset_host();
    EXPECT_EQ(launcher::TotalAllocation, 0u);
    EXPECT_EQ(palette, nullptr);
    // Puts back what the two resets took away, so the test ends in the state it began in.
    setup_host();
    setup_game();
}

TEST_F(Memory, HeapRefusedGivesAConventionalBlockFreedByItsSelector) {
    exhaust_heap();
    const ULONG free_before = dpmi_dos_free_paragraphs();
    const ULONG before      = launcher::TotalAllocation;
    UBYTE* block            = launcher::MyAlloc(1000);
    ASSERT_NE(block, nullptr);
    EXPECT_LT(ptr_to_lin(block), kConventionalTop);
    // The last byte is read to show that the block is cleared to its end.
    EXPECT_EQ(block[999], 0);
    // The count rises by the 1000 bytes asked for, although DOS memory is handed out in paragraphs
    // of 16 bytes and 1000 bytes occupy 63 of them, or 1008 bytes.
    EXPECT_EQ(launcher::TotalAllocation, before + 1000);
    EXPECT_LT(dpmi_dos_free_paragraphs(), free_before);
    launcher::MyFree(block, 1000);
    EXPECT_EQ(dpmi_dos_free_paragraphs(), free_before);
    EXPECT_EQ(launcher::TotalAllocation, before);
}

TEST_F(Memory, EachFailureHasItsMessage) {
    exhaust_heap();
    struct Case {
        UWORD code; // 0: no failure provoked
        ULONG size;
        const char* message;
    };
    // An unlisted code such as 0x0123 falls through to the general message. In the size cases,
    // 0x100000 bytes are 65536 paragraphs, which would become 0 in 16 bits, and rounding
    // 0xFFFFFFF5 up by adding 15 would wrap to 4 in 32 bits.
    const Case cases[] = {
        {kDpmiNoMemory, 100, "failed Low mem Alloc\n"},
        {kDpmiNoDescriptor, 100, "failed Low mem Alloc\n"},
        {kDpmiMcbDamaged, 100, "failed Low mem Alloc"},
        {0x0123, 100, "Failed Alloc of 100 bytes, total alloc = 0\n"},
        // More than a DOS block can hold is refused, not cut to 16 bits.
        {0, 0x100000, "Failed Alloc of 1048576 bytes, total alloc = 0\n"},
        {0, 0xFFFFFFF5u, "Failed Alloc of 4294967285 bytes, total alloc = 0\n"},
    };
    // The general message prints the running total, so it must start from a known 0.
    launcher::TotalAllocation = 0;
    for (const Case& c : cases) {
        if (c.code) dpmi_fail_next_alloc(c.code);
        testing::internal::CaptureStdout();
        EXPECT_EQ(launcher::MyAlloc(c.size), nullptr) << c.message;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
        EXPECT_EQ(launcher::TotalAllocation, 0u);
    }
}

TEST_F(Memory, OnlyItsOwnConventionalBlocksGoBackThroughDpmi) {
    UWORD segment = 0, selector = 0;
    // Taken straight from DPMI and not through MyAlloc, so the launcher has no record of this
    // block's selector. Four paragraphs are the 64 bytes passed to MyFree below.
    ASSERT_EQ(dpmi_alloc_dos(4, &segment, &selector), 0);
    const ULONG free_before = dpmi_dos_free_paragraphs();
    testing::internal::CaptureStdout();
    launcher::MyFree(lin_to_ptr(ULONG{segment} * 16), 64);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n Invalid Memory Segment");
    EXPECT_EQ(dpmi_dos_free_paragraphs(), free_before); // still allocated
    EXPECT_EQ(dpmi_free_dos(selector), 0);
}

TEST_F(Memory, LoadDataResultsForEachDpmiFailure) {
    UBYTE* block    = nullptr;
    // The entry asks for conventional memory itself, so this test needs no exhausted heap.
    LoadFiles entry = {"*DOS", &block, nullptr, 4096, kLoadDosMemory, 0};
    struct Case {
        UWORD code;
        SWORD result;
    };
    const Case cases[] = {{kDpmiNoMemory, kLoadNoMemory},
                          {kDpmiMcbDamaged, kLoadMcbDamaged},
                          {kDpmiNoDescriptor, kLoadNoDescriptor},
                          {0x0042, kLoadUnknownError}};
    for (const Case& c : cases) {
        dpmi_fail_next_alloc(c.code);
        EXPECT_EQ(launcher::LoadData(&entry), c.result) << c.code;
        EXPECT_EQ(block, nullptr);
    }
    // The same entry succeeds once no failure is armed, so the refusals above left nothing behind
    // in it.
    EXPECT_EQ(launcher::LoadData(&entry), kLoaded);
    EXPECT_LT(ptr_to_lin(block), kConventionalTop);
    // An empty entry ends the table.
    LoadFiles table[] = {entry, {}};
    launcher::FreeAllData(table);
    EXPECT_EQ(block, nullptr);
}

TEST_F(Memory, AFileEntryCarriesRoomToUnpackAndIsCountedBack) {
    write_file(temp.path() / "data" / "f.dat", std::string(1000, 'x'));
    UBYTE* block       = nullptr;
    UBYTE* end         = nullptr;
    LoadFiles table[]  = {{"data/f.dat", &block, &end, 0, 0, 0}, {}};
    const ULONG before = launcher::TotalAllocation;
    EXPECT_EQ(launcher::LoadAllData(table), 0);
    EXPECT_EQ(table[0].SLength, 1000u);
    // The end pointer marks the end of the file's data, not of the block, which is 256 bytes
    // longer.
    EXPECT_EQ(end, block + 1000);
    EXPECT_EQ(block[999], 'x');
    EXPECT_EQ(launcher::TotalAllocation, before + 1000 + 256);
    launcher::FreeAllData(table);
    EXPECT_EQ(launcher::TotalAllocation, before);
}

TEST_F(Memory, AFailedTableWaitsForOneLineThenEndsWithCodeOne) {
    struct Case {
        const char* typed;
        long read_to; // where the answer input stands afterwards
    };
    // Only the first line may be consumed: "yes" and its line end are 4 characters. End of input
    // also counts as an answer, at once for the empty text and after 11 characters for the last
    // one.
    const Case cases[] = {{"yes\nnext line\n", 4}, {"", 0}, {"no line end", 11}};
    for (const Case& c : cases) {
        std::FILE* answer = std::tmpfile();
        std::fputs(c.typed, answer);
        std::rewind(answer);
        set_answer_input(answer);
        UBYTE* a          = nullptr;
        UBYTE* b          = nullptr;
        LoadFiles table[] = {{"*A", &a, nullptr, 16, kLoadDosMemory, 0},
                             {"data/missing.dat", &b, nullptr, 0, 0, 0},
                             {}};
        // Armed for one allocation, so *A fails in DPMI and the second entry fails because its
        // file is missing. Loading goes on after the first failure, which is how the total reaches
        // 2.
        dpmi_fail_next_alloc(0x0777);
        OldVideoMode = 3; // the launcher had changed the mode
        testing::internal::CaptureStdout();
        // Stays 0 if LoadAllData returns normally, so the check for 1 also proves that the program
        // was ended.
        int code = 0;
        try {
            launcher::LoadAllData(table);
        } catch (const ProgramEnded& e) {
            code = e.code;
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Unknown Error *A\nPress return to continue\ndata/missing.dat not found\n"
                  "2 error(s) occured.exiting.\n");
        EXPECT_EQ(code, 1);
        EXPECT_EQ(bios_get_video_mode(), 3);
        EXPECT_EQ(std::ftell(answer), c.read_to) << c.typed;
        // Detached before the stream is closed, so the launcher does not keep a closed file as its
        // input.
        set_answer_input(nullptr);
        std::fclose(answer);
    }
}

} // namespace
