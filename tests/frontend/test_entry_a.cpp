// Edition A's own start-up: the file names of its fatal-error message.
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

} // namespace
