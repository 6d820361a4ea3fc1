// Edition A's own start-up: the file names of its fatal-error message, and
// its front end's files damaged.
#include "frontend/entry.h"
#include "frontend/load_tables.h"
#include "host/dos.h"
#include "host/dpmi.h"
#include "host/machine.h"
#include "host/mouse.h"
#include "host/pic.h"
#include "host/pit.h"
#include "host/video.h"
#include "library/files.h"
#include "library/input.h"
#include "library/music.h"
#include "library/pointer.h"
#include "library/screen.h"
#include "library/sound.h"
#include "library/utils.h"
#include "test_entry_fixture.h"
#include "tests/support/program_end.h"
#include "tests/support/work_dir.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

TEST_F(Entry, FatalErrorInTheGameLoopUndoesEveryThingStartUpInstalled) {
    // Everything is installed when the front end's files turn out to be
    // missing.
    const UBYTE mode   = bios_get_video_mode();
    const ULONG memory = TotalAllocation;
    testing::internal::CaptureStdout();
    EXPECT_EQ(run({"/s", "/d"}), 101);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "data/mspr-0-d.dat not found\ndata/mspr-0-d.tab not found\n"
              "data/mfnt-0.dat not found\ndata/mfnt-0.tab not found\n"
              "data/mlogos.dat not found\ndata/col01.dat not found\n"
              "data/mselect.pal not found\n7 error(s) occured.exiting.\n");
    expect_machine_restored(mode);
    EXPECT_EQ(TotalAllocation, memory);
    EXPECT_EQ(WScreen, nullptr);
    EXPECT_EQ(MouseOldData, nullptr);
    EXPECT_EQ(chain_keys, 1); // the options had been read
}

// A front-end file that is empty, cut or garbage is named with what is wrong
// as the front end loads, and the program ends with everything undone: no
// screen is drawn from past a file's end (a palette read 768 bytes long from
// an empty file) or without its pictures. The files are the forged world's,
// unpacked, with one damaged.
TEST_F(Entry, EmptyCutOrGarbageFrontEndFilesAreNamedAndEndTheProgram) {
    const fs::path forged = fs::path(KALV_BUILD_DIR) / "world" / "kalvoren";
    // The forged file copied in and read back unpacked, by its name there.
    auto unpacked = [&](const char* name) {
        fs::copy_file(forged / name, dir.work() / name, fs::copy_options::overwrite_existing);
        const SLONG length = RncFileLength(name);
        std::vector<UBYTE> bytes(size_t(length > 0 ? length : 0) + kAllocSlack);
        const SLONG got = LoadFileAt(name, bytes.data(), ULONG(bytes.size()));
        bytes.resize(size_t(got > 0 ? got : 0));
        return bytes;
    };
    const char* const files[] = {"data/mspr-0-d.dat", "data/mspr-0-d.tab", "data/mfnt-0.dat",
                                 "data/mfnt-0.tab",   "data/mlogos.dat",   "data/col01.dat",
                                 "data/mselect.pal"};
    enum Damage { kEmpty, kOneByte, kHalf, kGarbage };
    struct Case {
        const char* file;
        Damage damage;
        const char* named; // the file the line names
    };
    const Case cases[] = {
        {"data/mselect.pal", kEmpty, "data/mselect.pal"},
        {"data/mselect.pal", kOneByte, "data/mselect.pal"},
        {"data/mselect.pal", kHalf, "data/mselect.pal"},
        {"data/mspr-0-d.tab", kEmpty, "data/mspr-0-d.tab"},
        {"data/mspr-0-d.tab", kOneByte, "data/mspr-0-d.tab"},
        {"data/mspr-0-d.tab", kHalf, "data/mspr-0-d.tab"},
        {"data/mspr-0-d.tab", kGarbage, "data/mspr-0-d.tab"},
        {"data/mspr-0-d.dat", kEmpty, "data/mspr-0-d.tab"},
        {"data/mspr-0-d.dat", kOneByte, "data/mspr-0-d.tab"},
        {"data/mspr-0-d.dat", kGarbage, "data/mspr-0-d.tab"},
    };
    const UBYTE mode = bios_get_video_mode();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << " damage " << int(c.damage));
        for (const char* name : files)
            write(name, unpacked(name));
        const std::vector<UBYTE> whole = unpacked(c.file);
        ASSERT_FALSE(whole.empty());
        write(c.file, c.damage == kEmpty     ? std::vector<UBYTE>{}
                      : c.damage == kOneByte ? std::vector<UBYTE>{whole[0]}
                      : c.damage == kHalf
                          ? std::vector<UBYTE>(whole.begin(), whole.begin() + whole.size() / 2)
                          : std::vector<UBYTE>(whole.size(), 0xA5));
        const ULONG memory = TotalAllocation;
        testing::internal::CaptureStdout();
        EXPECT_EQ(run({"/s"}), 101);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(std::string(c.named) + " is damaged: "), std::string::npos) << out;
        expect_machine_restored(mode);
        EXPECT_EQ(TotalAllocation, memory);
    }
}

} // namespace
