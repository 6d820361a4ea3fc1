// The Entry fixture of test_entry.cpp and test_entry_a.cpp.
#pragma once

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
#include "tests/support/program_end.h"
#include "tests/support/work_dir.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// kalv_main in-process, in a working directory with a display set of our own.
class Entry : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.enter());
        dos_reset();
        dpmi_reset();
        mouse_set_present(true);
        SetProgramEnd(throw_program_end);
        write("data/hpal01.dat", std::vector<UBYTE>(768, 7));
        // The seven pointer shapes a mission sets, of 16 x 32 pixels, 4 planes
        // with a mask; shapes 2..6 repeat shape 0.
        std::vector<UBYTE> table = {0, 0, 0, 0, 2, 16, 40, 1, 0, 0, 2, 16};
        for (int shape = 2; shape < 7; ++shape)
            table.insert(table.end(), {0, 0, 0, 0, 2, 16});
        write("data/hpointer.tab", table);
        write("data/hpointer.dat", std::vector<UBYTE>(1000, 0));
        write("data/hreq.dat", std::vector<UBYTE>(10240, 0));
    }
    void TearDown() override {
        SetProgramEnd(nullptr);
        SetFatalCleanup(nullptr);
        dos_reset();
        host_reset();
        dir.leave();
    }
    void write(const std::string& name, const std::vector<UBYTE>& bytes) { dir.write(name, bytes); }
    int run(std::vector<std::string> args) {
        args.insert(args.begin(), "main");
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        try {
            return kalv_main(static_cast<int>(argv.size()), argv.data());
        } catch (const ProgramEnded& end) {
            return 100 + end.code;
        }
    }
    // Everything start-up installs is back as the machine had it.
    static void expect_machine_restored(UBYTE video_mode) {
        EXPECT_EQ(dos_get_vector(8), bios_vector(8));
        EXPECT_EQ(dos_get_vector(9), bios_vector(9));
        EXPECT_EQ(pit_divisor(), 0u);
        EXPECT_EQ(bios_get_video_mode(), video_mode);
    }

    HostWorkDir dir{"entry"};
};
