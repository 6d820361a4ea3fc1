// The game program run as a player runs it: from a copy of its install
// directory in the forged world, headless, with an input script.
#include "tests/support/mission_road.h"
#include "tests/support/world_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class MainProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string why = world.make();
        ASSERT_TRUE(why.empty()) << why;
    }

    // Runs ./main (or another program) in the install directory.
    ProgramRun run(const std::vector<std::string>& args, const std::string& script = "",
                   const std::string& program = "main", const std::string& audio = "none") {
        return run_world_program(world, program, args, script, audio);
    }

    WorldCopy world{"main"};
    const fs::path install = world.install();
};

TEST_F(MainProgram, HelpOptionPrintsTheHelpTextAndEndsWithOne) {
    const ProgramRun r = run({"/?"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "Kalvorent Help options:\n"
                     "    /iirq(n)        set sound irq=n.\n"
                     "    /idma(n)        set sound dma=n.\n"
                     "    /iio(n)         set sound io=n.\n"
                     "    /s              no sound.\n");
}

TEST_F(MainProgram, BadOptionIsNamedFromItsSecondCharacter) {
    const ProgramRun r = run({"/c1", "-xylophone"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "Invalid option[xylophone].\n");
}

TEST_F(MainProgram, TheIntroRunsFirstWithEveryArgument) {
    // A stand-in intro that writes down its arguments and some output that
    // must not reach the screen.
    struct Case {
        const char* program;
        const char* intro;
    };
    for (const Case& c : {Case{"main", "intro"}, Case{"morla", "vestel"}}) {
        SCOPED_TRACE(c.program);
        const fs::path intro = install / c.intro;
        std::ofstream(intro) << "#!/bin/sh\necho noise\necho \"$@\" > intro_args.txt\n";
        fs::permissions(intro, fs::perms::owner_all);
        const ProgramRun r = run({"/c1", "plain", "-Q"}, "", c.program);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.out, "Invalid option[Q].\n");
        std::ifstream in(install / "intro_args.txt");
        std::string args;
        std::getline(in, args);
        EXPECT_EQ(args, "/c1 plain -Q");
        fs::remove(install / "intro_args.txt");
        fs::remove(intro);
    }
}

TEST_F(MainProgram, MissingDisplayFilesAreListedBeforeTheProgramEnds) {
    fs::remove(install / "data" / "hpal01.dat");
    fs::remove(install / "data" / "hreq.dat");
    const ProgramRun r = run({});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "data/hpal01.dat not found\ndata/hreq.dat not found\n"
                     "2 error(s) occured.exiting.\n");
    // The low-resolution set is a set of its own.
    fs::remove(install / "data" / "lpointer.tab");
    const ProgramRun low = run({"/l"});
    EXPECT_EQ(low.exit_code, 1);
    EXPECT_EQ(low.out, "data/lpointer.tab not found\n1 error(s) occured.exiting.\n");
}

TEST_F(MainProgram, StartsRunsAndShutsDownCleanly) {
    // F10 held drops a mission and, at the end of its result, quits.
    const ProgramRun r =
        run({"/s"}, through_mission_road("200 mouse 320 200\n210 button left down\n"
                                         "220 button left up\n400 key 44 down\n"));
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(r.out, "");
    const ProgramRun sound = run({}, through_mission_road("400 key 44 down\n"));
    EXPECT_EQ(sound.exit_code, 0) << sound.out;
}

// Peak of the 16-bit samples after the 44-byte header; 0 for a missing file.
int wav_peak(const fs::path& wav) {
    const std::vector<uint8_t> bytes = read_file_bytes(wav);
    int peak                         = 0;
    for (size_t i = 44; i + 1 < bytes.size(); i += 2) {
        const int v = int16_t(bytes[i] | bytes[i + 1] << 8);
        peak        = std::max(peak, std::abs(v));
    }
    return peak;
}

TEST_F(MainProgram, AMissionIsHeardUnlessSoundIsSwitchedOff) {
    // A click sends the first agent walking; its steps are heard.
    const std::string script = through_mission_road(
        "200 mouse 420 260\n210 button left down\n220 button left up\n700 key 44 down\n");
    const fs::path wav = world.root() / "sound.wav";
    const ProgramRun r = run({}, script, "main", "wav:" + wav.string());
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_GT(wav_peak(wav), 500);

    fs::remove(wav);
    const ProgramRun quiet = run({"/s"}, script, "main", "wav:" + wav.string());
    EXPECT_EQ(quiet.exit_code, 0) << quiet.out;
    EXPECT_EQ(wav_peak(wav), 0);
}

} // namespace
