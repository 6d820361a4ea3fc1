// The intro program as a whole, run in the test's own process on a headless
// machine with the forged files: the options that reach the driver, the
// console messages of missing or wrong drivers and music files, the fatal
// and the quiet ends, and a refused block.
#include "intro_fixture.h"

#include "host/script.h"
#include "host/sound_drivers.h"
#include "tests/support/program_end.h"
#include "tools/forge/drivers.h"
#include "tools/forge/music.h"
#include "tools/forge/sounds.h"

#include <filesystem>
#include <string>

namespace {

using namespace intro_test;

// Emptied by write_files and before the runs whose calls are counted, so its size is the number of
// detections made since then.
std::vector<std::vector<ULONG>> detections; // args of every digital detection
// Copies the arguments of a detection, then passes every call on unchanged, so the forged driver
// answers as it would without the spy.
ULONG digital_spy(UWORD routine, ULONG operand, const ULONG* args, int count) {
    if (routine == kFnDetect) detections.emplace_back(args, args + count);
    return digital_driver_routine(routine, operand, args, count);
}

class IntroProgram : public sound_test::SoundTest {
  protected:
    void SetUp() override {
        SoundTest::SetUp();
        host_register_driver_module(kModuleDigital, digital_spy);
        write_files();
        // A program end now throws instead of leaving the test process. run() catches it and takes
        // the exit code from it.
        SetProgramEnd(throw_program_end);
    }
    // Puts the whole set of good files in place. SetUp calls it once, and the tests that remove or
    // spoil a file call it again after each case, so that the next case starts with only its own
    // damage.
    void write_files() {
        detections.clear();
        const SpriteFile font = forge_caption_font();
        write("data/mfnt-0.dat", font.data);
        write("data/mfnt-0.tab", font.table);
        write("data/intro.dat", forged_movie());
        for (const char* stem : {"data/isnds-0", "data/isnds-1"}) {
            const SampleBank bank = forge_sample_bank(stem);
            write(std::string(stem) + ".dat", bank.data);
            write(std::string(stem) + ".tab", bank.table);
        }
        write("data/gamedg.dll", forge_digital_driver());
        write("data/gamefm.dll", forge_music_driver());
        write("data/intro.xmi", xmi_write(intro_music()));
        write(std::string("data/sample.") + kTimbreSuffix, timbre_library_write(forge_timbres()));
    }
    void TearDown() override {
        // What a run leaves loaded belongs to the machine that ends here.
        intro::FreeAllData(intro::intro_files);
        intro::FreeAllData(intro::intro_sample_files);
        script_stop();
        // Lifts the allocation limit here as well, so that a test left early can't pass its
        // refusals on to the next one in the same process.
        arena_fail_alloc_after(-1);
        SetProgramEnd(nullptr);
        SetFatalCleanup(nullptr);
        music_build = kGameMusic;
        host_register_driver_module(kModuleDigital, digital_driver_routine);
        SoundTest::TearDown();
    }

    void remove(const std::string& name) { std::filesystem::remove(dir.work() / name); }

    // The code stays -1 until the intro returns or ends the program, so it can't be mistaken for
    // the 0 and 1 that the tests expect.
    struct Run {
        int code = -1;
        std::string out;
    };
    // Runs the intro with `args`; a key after `key_tick` 72 Hz ticks (0: none).
    Run run(std::vector<std::string> args, uint64_t key_tick = 40) {
        std::vector<ScriptEvent> events;
        // The key cuts a run short. With key_tick 0 no event is scripted and the intro plays to
        // its own end, which the tests that check the last frame need.
        if (key_tick) events.push_back({key_tick, ScriptKind::Key, 0x39, true, 0, 0, ""});
        script_start(events);
        // These globals outlive a run. Without the reset, a port or interrupt given in one case
        // could pass for the default in the next.
        intro::sound_irq = intro::sound_dma = intro::sound_io = 0;
        std::vector<char*> argv                               = {const_cast<char*>("intro")};
        for (std::string& a : args)
            argv.push_back(a.data());
        Run r;
        // Only one capture of standard output may be open at a time, so both ways out of the try
        // block must reach GetCapturedStdout below.
        testing::internal::CaptureStdout();
        try {
            r.code = intro::intro_main(int(argv.size()), argv.data());
        } catch (const ProgramEnded& end) {
            r.code = end.code;
        }
        r.out = testing::internal::GetCapturedStdout();
        return r;
    }
};

TEST_F(IntroProgram, SoundOptionsReachTheDriversDetection) {
    struct Case {
        std::vector<std::string> args;
        ULONG io, irq, dma;
        SWORD language;
    };
    // Both / and - introduce an option, and the port is read as hexadecimal. In 2x0 the x holds
    // its place as a zero digit, giving 0x200; stopping at it would give 2. /C1 doesn't set the
    // language, and its expected 0 after a row that left 1 shows that a run doesn't inherit the
    // old value. The numbers 7 and -1 also end as language 0.
    const Case cases[] = {
        {{"/c1", "/iirq5", "/idma1", "/iio220"}, 0x220, 5, 1, 1},
        {{"-iirq9", "/C1", "-iio2x0", "/idma3"}, 0x200, 9, 3, 0},
        {{"/iirq0", "/idma0", "/c7"}, 0x220, 7, 1, 0}, // the driver's defaults
        {{"/c-1", "main", "/x", "/iio22a"}, 0x220, 7, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        detections.clear();
        const Run r = run(c.args);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, "");
        // An assertion, because the lines below index the first detection.
        ASSERT_EQ(detections.size(), 1u);
        EXPECT_EQ(detections[0][1], c.io);
        EXPECT_EQ(detections[0][2], c.irq);
        EXPECT_EQ(detections[0][3], c.dma);
        EXPECT_EQ(intro::language, c.language);
    }
}

TEST_F(IntroProgram, AMissingOrWrongDriverOrMusicFileSaysWhyAndPlaysOn) {
    const Bytes digital = forge_digital_driver(), music = forge_music_driver();
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, const Bytes*>> files; // null: removed
        std::string out;
        UBYTE effects, tunes;
    };
    // The first half of a valid driver image, so the file exists and opens but is incomplete.
    const Bytes damaged(digital.begin(), digital.begin() + long(digital.size() / 2));
    // Effects and music fail separately: each row loses only the side whose file is bad. A missing
    // digital driver is silent, while a missing music driver is reported. Swapped drivers are both
    // found, and each is turned down for being of the wrong kind.
    const Case cases[] = {
        {"all there", {}, "", 1, 1},
        {"no digital driver", {{"data/gamedg.dll", nullptr}}, "", 0, 1},
        {"no music driver",
         {{"data/gamefm.dll", nullptr}},
         "Driver data/gamefm.dll not found\n",
         1,
         0},
        {"drivers swapped",
         {{"data/gamedg.dll", &music}, {"data/gamefm.dll", &digital}},
         "DRIVER is not a digital sound driver.\nDriver data/gamefm.dll not an XMIDI driver.\n",
         0,
         0},
        {"a damaged digital driver",
         {{"data/gamedg.dll", &damaged}},
         "Driver DRIVER not found\n",
         0,
         1},
        {"no music file",
         {{"data/intro.xmi", nullptr}},
         "Can't load XMIDI file data/intro.xmi.\n",
         1,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three files are written anew because the case before may have removed or replaced
        // any of them.
        write("data/gamedg.dll", digital);
        write("data/gamefm.dll", music);
        write("data/intro.xmi", xmi_write(intro_music()));
        for (const auto& [name, bytes] : c.files) {
            if (bytes)
                write(name, *bytes);
            else
                remove(name);
        }
        detections.clear();
        int played_to = 0;
        const Run r   = run({});
        played_to     = intro::FlicFrame;
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(effects_available, c.effects);
        EXPECT_EQ(music_available, c.tunes);
        EXPECT_GT(played_to, 0);
    }
}

TEST_F(IntroProgram, AMissingTimbreLibraryNamesTheFirstTimbreItLacks) {
    remove(std::string("data/sample.") + kTimbreSuffix);
    const Run r = run({});
    EXPECT_EQ(r.code, 0);
    // rfind with position 0 can match only at the start, so this checks the prefix. The text
    // between it and the tail names the timbre and is left open.
    EXPECT_EQ(r.out.rfind("Timbre bank ", 0), 0u) << r.out;
    const std::string tail =
        std::string(" not found in Global Timbre Library DATA/SAMPLE.") + kTimbreSuffix + "\n";
    // Must stop the test on failure: with a shorter output the subtraction below would wrap round
    // and substr would throw.
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
    EXPECT_EQ(music_available, 0);
    EXPECT_EQ(effects_available, 1);
}

TEST_F(IntroProgram, MissingFilesEndTheIntroFatallyOrQuietly) {
    struct Case {
        const char* what;
        const char* missing;
        std::vector<std::string> args;
        int code;
        std::string out;
        int last_frame;
    };
    // A missing font is fatal before playback, a missing animation ends quietly with code 0. The
    // second bank is missed only at frame 637, where the script's second E row asks for it. With
    // /s that load is not made and the intro reaches its last frame, 998.
    const Case cases[] = {
        {"no font",
         "data/mfnt-0.dat",
         {},
         1,
         "data/mfnt-0.dat not found\n1 error(s) occured.exiting.\n",
         0},
        {"no animation", "data/intro.dat", {}, 0, "", 0},
        {"no second bank",
         "data/isnds-1.dat",
         {},
         1,
         "data/isnds-1.dat not found\n1 error(s) occured.exiting.\n",
         637},
        {"no second bank, no sound", "data/isnds-1.dat", {"/s"}, 0, "", 998},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        remove(c.missing);
        // A run that ends before playback may leave this counter alone, and would then show the
        // frame of an earlier run.
        intro::FlicFrame = 0;
        const Run r      = run(c.args, 0);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(intro::FlicFrame, c.last_frame);
        // The handlers are given back on either road.
        EXPECT_NE(dos_get_vector(9), intro::KeyboardInterrupt);
        write_files();
    }
}

// A caption font file that is empty, cut or garbage is named with what is
// wrong before anything plays, and the intro ends as for a missing one.
TEST_F(IntroProgram, DamagedFontFilesEndTheIntroNamingThem) {
    const SpriteFile font = forge_caption_font();
    // The full table is 822 bytes, 137 entries of 6 bytes. Half of it is 411 bytes, which also
    // cuts an entry in two.
    const Bytes half_table(font.table.begin(), font.table.begin() + font.table.size() / 2);
    const Bytes half_data(font.data.begin(), font.data.begin() + font.data.size() / 2);
    struct Case {
        const char* file;
        Bytes bytes;
        std::string said;
    };
    // Expected when the table has its full length but none of its entries can be used with the
    // data file, whichever of the two is the bad one.
    const std::string no_picture = "data/mfnt-0.tab is damaged: no picture among its 137 "
                                   "entries lies inside data/mfnt-0.dat\n";
    // The braces in {7} make one byte of value 7, hence "1 bytes" in the message, while
    // Bytes(size, value) in parentheses fills a whole file. A table that is too short is reported
    // by its length, before its entries matter.
    const Case cases[]           = {
                  {"data/mfnt-0.tab", {}, "data/mfnt-0.tab is damaged: 0 bytes, fewer than 822\n"},
                  {"data/mfnt-0.tab", {7}, "data/mfnt-0.tab is damaged: 1 bytes, fewer than 822\n"},
                  {"data/mfnt-0.tab", half_table, "data/mfnt-0.tab is damaged: 411 bytes, fewer than 822\n"},
                  {"data/mfnt-0.tab", Bytes(font.table.size(), 0xA5), no_picture},
                  {"data/mfnt-0.dat", {}, no_picture},
                  {"data/mfnt-0.dat", {7}, no_picture},
                  {"data/mfnt-0.dat", Bytes(font.data.size(), 0x7F), no_picture},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        write(c.file, c.bytes);
        intro::FlicFrame = 0;
        const Run r      = run({}, 0);
        EXPECT_EQ(r.code, 1);
        // Only the beginning is compared, since the lines of the fatal end follow the message.
        EXPECT_EQ(r.out.substr(0, c.said.size()), c.said);
        EXPECT_EQ(intro::FlicFrame, 0);
        write_files();
    }
    // Half the pixel data: the glyphs that lie in it still draw, the others
    // are said on standard error and the intro plays on.
    write("data/mfnt-0.dat", half_data);
    // Standard error has a capture of its own, so it can stay open while run() captures standard
    // output.
    testing::internal::CaptureStderr();
    const Run r = run({}, 40);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(testing::internal::GetCapturedStderr().find("data/mfnt-0.tab: "), std::string::npos);
}

// Start-up takes the font, its table and the window, then the four blocks.
TEST_F(IntroProgram, ARefusedBlockSkipsSoundAndPlaybackAndEndsNormally) {
    // The first three allocations succeed, so 3 refuses the first of the four blocks and 6 the
    // last. With 7 all of them would be granted and nothing would be tested.
    for (int granted = 3; granted < 7; granted++) {
        SCOPED_TRACE(granted);
        intro::FlicFrame = 0;
        arena_fail_alloc_after(granted);
        const Run r = run({});
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(intro::FlicFrame, 0);
        EXPECT_EQ(detections.size(), 0u);
        // Holds for each refusal, including those that come after some of the blocks were granted.
        EXPECT_EQ(intro::work_screen, nullptr);
        arena_fail_alloc_after(-1);
    }
}

} // namespace
