// The game program's entry: the command line, and start-up and shut-down run
// in-process on a small display set of our own making.
#include "frontend/entry.h"
#include "frontend/load_tables.h"
#include "library/files.h"
#include "library/input.h"
#include "library/music.h"
#include "library/pointer.h"
#include "library/screen.h"
#include "library/sound.h"
#include "library/utils.h"

#include "host/dos.h"
#include "host/dpmi.h"
#include "host/machine.h"
#include "host/mouse.h"
#include "host/pic.h"
#include "host/pit.h"
#include "host/video.h"
#include "tests/support/program_end.h"
#include "tests/support/work_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Tests the program's entry at two levels. The option tests feed command lines to the parser and
// compare the global settings it leaves with a table. The Entry tests run the whole main function
// in a working directory of their own, where the fixture writes just enough display files for
// start-up, and a hook turns the program's end into an exception that the run helper catches. They
// then compare the printed text, the allocation total and the machine's vectors, timer and video
// mode with the state before the run.
struct Settings {
    UBYTE language;
    UBYTE screen_mode;
    UWORD irq, dma, io;
    UBYTE effects, music, chain;
    const char* prefix;
};

// One command line without the program's name. A null bad means the reported option is not
// checked. The settings are compared for each result, including Invalid and Help, so they also
// show how far the parser got.
struct OptionCase {
    std::vector<std::string> args;
    OptionsResult result;
    const char* bad;
    Settings settings;
};

constexpr Settings kDefault = {0, kScreenHires, 0, 0, 0, 1, 1, 0, "KALVORENT"};

// Works on its own copy, so kDefault stays untouched and a row spells out only what differs from
// it. The lambdas passed in capture nothing, which lets them convert to a plain function pointer.
Settings with(Settings s, void (*change)(Settings&)) {
    change(s);
    return s;
}

TEST(Options, CommandLinesGiveTheirSettings) {
    // Options are read from left to right, and a later one wins: /iirq7 then /iirq5 leaves 5. The
    // language is held to a byte before its range is judged, so 258 becomes 2 while 3 is refused
    // and the default stays. A net prefix is cut to 14 characters. Reading stops at the first
    // unknown option or at the help option: /s before /? still takes effect, but /s after /x does
    // not. Words without a leading / or - are passed over.
    const OptionCase cases[] = {
        {{}, OptionsResult::Run, nullptr, kDefault},
        {{"/C3"}, OptionsResult::Run, nullptr, kDefault},
        {{"/c"}, OptionsResult::Run, nullptr, kDefault},
        {{"-c2"}, OptionsResult::Run, nullptr, with(kDefault, [](Settings& s) { s.language = 2; })},
        {{"/c1", "extra", "/c258"},
         OptionsResult::Run,
         nullptr,
         with(kDefault, [](Settings& s) { s.language = 2; })},
        {{"-S"},
         OptionsResult::Run,
         nullptr,
         with(kDefault, [](Settings& s) { s.effects = s.music = 0; })},
        {{"/sound"},
         OptionsResult::Run,
         nullptr,
         with(kDefault, [](Settings& s) { s.effects = s.music = 0; })},
        {{"/iio0x220"},
         OptionsResult::Run,
         nullptr,
         with(kDefault, [](Settings& s) { s.io = 0x220; })},
        {{"/iio220"},
         OptionsResult::Run,
         nullptr,
         with(kDefault, [](Settings& s) { s.io = 0x220; })},
        {{"/iio22a"},
         OptionsResult::Run,
         nullptr,
         with(kDefault, [](Settings& s) { s.io = 0x220; })},
        {{"/iioxyz"}, OptionsResult::Run, nullptr, kDefault},
        {{"/iirq7", "/iirq5", "/idma1", "/ifoo"},
         OptionsResult::Run,
         nullptr,
         with(kDefault, [](Settings& s) { s.irq = 5, s.dma = 1; })},
        {{"/l"},
         OptionsResult::Run,
         nullptr,
         with(kDefault, [](Settings& s) { s.screen_mode = kScreenLowres; })},
        {{"/L", "/H"}, OptionsResult::Run, nullptr, kDefault},
        {{"/d", "/p9"},
         OptionsResult::Run,
         nullptr,
         with(kDefault, [](Settings& s) { s.chain = 1; })},
        {{"/nLAN"},
         OptionsResult::Run,
         nullptr,
         with(kDefault, [](Settings& s) { s.prefix = "LAN"; })},
        {{"/nABCDEFGHIJKLMNOPQRSTUVWXYZ"},
         OptionsResult::Run,
         nullptr,
         with(kDefault, [](Settings& s) { s.prefix = "ABCDEFGHIJKLMN"; })},
        {{"plain", "/x", "/s"}, OptionsResult::Invalid, "x", kDefault},
        {{"/xyz"}, OptionsResult::Invalid, "xyz", kDefault},
        {{"/"}, OptionsResult::Invalid, "", kDefault},
        {{"/s", "/?", "/x"},
         OptionsResult::Help,
         "?",
         with(kDefault, [](Settings& s) { s.effects = s.music = 0; })},
    };
    for (const OptionCase& c : cases) {
        std::string line;
        for (const std::string& a : c.args)
            line += a + " ";
        SCOPED_TRACE(line);
        // The argument vector only borrows the strings of the table row, which outlive the call.
        // Entry 0 stands for the program's name, so the options start at index 1.
        std::vector<char*> argv = {const_cast<char*>("main")};
        for (const std::string& a : c.args)
            argv.push_back(const_cast<char*>(a.c_str()));
        // The settings are globals, so without this a row would inherit what the previous command
        // line changed.
        set_defaults();
        const char* bad = nullptr;
        EXPECT_EQ(read_options(static_cast<int>(argv.size()), argv.data(), &bad), c.result);
        if (c.bad != nullptr) {
            ASSERT_NE(bad, nullptr);
            EXPECT_STREQ(bad, c.bad);
        }
        const Settings& s = c.settings;
        EXPECT_EQ(language, s.language);
        EXPECT_EQ(ScreenMode, s.screen_mode);
        EXPECT_EQ(sound_irq, s.irq);
        EXPECT_EQ(sound_dma, s.dma);
        EXPECT_EQ(sound_io, s.io);
        EXPECT_EQ(effects_available, s.effects);
        EXPECT_EQ(music_available, s.music);
        EXPECT_EQ(chain_keys, s.chain);
        EXPECT_STREQ(net_prefix, s.prefix);
    }
    // Puts the defaults back for whichever test runs next in this process.
    set_defaults();
}

// Each character shifts the value by four bits, even one that is no digit and counts as 0. So 22a
// gives 2, 2, 0 = 0x220, and the x of 0x220 does no harm behind a leading zero. Only capital A to
// F count as digits, as 22A shows.
TEST(Options, HexToInt) {
    const struct {
        const char* text;
        ULONG value;
    } cases[] = {
        {"", 0},
        {"220", 0x220},
        {"0x220", 0x220},
        {"22a", 0x220},
        {"22A", 0x22A},
        {"FFFF", 0xFFFF},
        {"x", 0},
        {"12345678", 0x12345678},
        {"912345678", 0x12345678}, // a ninth digit lies past bit 31
    };
    for (const auto& c : cases)
        EXPECT_EQ(hex_to_int(c.text), c.value) << c.text;
}

TEST(Options, HelpText) {
    // The output is captured so that the text can be compared as a whole, column spacing included.
    testing::internal::CaptureStdout();
    print_help();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Kalvorent Help options:\n"
                                                      "    /iirq(n)        set sound irq=n.\n"
                                                      "    /idma(n)        set sound dma=n.\n"
                                                      "    /iio(n)         set sound io=n.\n"
                                                      "    /s              no sound.\n");
}

// kalv_main in-process, in a working directory with a display set of our own.
class Entry : public ::testing::Test {
  protected:
    void SetUp() override {
        // Has to succeed before the writes below, which belong in the test's own directory; the
        // assertion ends the set-up otherwise.
        ASSERT_TRUE(dir.enter());
        dos_reset();
        dpmi_reset();
        mouse_set_present(true);
        // From here on the program's end throws instead of ending the test process, and run()
        // catches it.
        SetProgramEnd(throw_program_end);
        // 768 bytes are 256 colours of three components each.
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
        // The hooks are process-wide. Left in place, the throwing one could fire in a later test
        // that has no handler around it.
        SetProgramEnd(nullptr);
        SetFatalCleanup(nullptr);
        dos_reset();
        host_reset();
        dir.leave();
    }
    void write(const std::string& name, const std::vector<UBYTE>& bytes) { dir.write(name, bytes); }
    // Tells two ways of finishing apart: a plain return gives the entry function's own value, and
    // an end through the hook gives 100 plus its code. So 101 is a fatal end with code 1, and 1 is
    // an ordinary return. The arguments are taken by value because argv needs writable strings
    // that live through the call.
    int run(std::vector<std::string> args) {
        // Must come before the pointers are collected, since inserting at the front moves the
        // strings and would leave earlier pointers dangling.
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
        // Interrupts 8 and 9 are the PC's timer and keyboard. A handler still installed after the
        // program ended would point into a game that has shut down.
        EXPECT_EQ(dos_get_vector(8), bios_vector(8));
        EXPECT_EQ(dos_get_vector(9), bios_vector(9));
        // A divisor of 0 is the timer chip's slowest rate, the one the BIOS uses, so a faster rate
        // left by the game would show here.
        EXPECT_EQ(pit_divisor(), 0u);
        EXPECT_EQ(bios_get_video_mode(), video_mode);
    }

    HostWorkDir dir{"entry"};
};

TEST_F(Entry, FatalErrorInTheGameLoopUndoesEveryThingStartUpInstalled) {
    // Everything is installed when the front end's files turn out to be
    // missing.
    const UBYTE mode   = bios_get_video_mode();
    // Taken before the run, so that the comparison afterwards finds a block that shut-down forgot,
    // whatever earlier tests had allocated.
    const ULONG memory = TotalAllocation;
    testing::internal::CaptureStdout();
    EXPECT_EQ(run({"/s", "/d"}), 101);
    // The seven files are named together before the program ends: loading goes on past a missing
    // file and counts the errors.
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

TEST_F(Entry, MissingDisplayFilesEndTheProgramWithEverythingUndone) {
    // Takes away two of the files the fixture wrote, so the failure comes while the display set is
    // loading, earlier than in the test above.
    fs::remove(dir.work() / "data" / "hpointer.dat");
    fs::remove(dir.work() / "data" / "hreq.dat");
    const UBYTE mode   = bios_get_video_mode();
    const ULONG memory = TotalAllocation;
    testing::internal::CaptureStdout();
    EXPECT_EQ(run({}), 101);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "data/hpointer.dat not found\ndata/hreq.dat not found\n"
              "2 error(s) occured.exiting.\n");
    expect_machine_restored(mode);
    EXPECT_EQ(TotalAllocation, memory); // the part of the set that did load is freed
    EXPECT_EQ(WScreen, nullptr);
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
        // Overwriting is needed because the same name is copied again for each case, over whatever
        // the last one left.
        fs::copy_file(forged / name, dir.work() / name, fs::copy_options::overwrite_existing);
        const SLONG length = RncFileLength(name);
        // A length of zero or less still gives a buffer of kAllocSlack bytes. After loading it is
        // cut to the bytes really read, so a failed load yields an empty vector, which the
        // assertion in the loop catches for the file about to be damaged.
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
    // The sprite .dat rows expect the .tab to be named: a damaged picture file is reported under
    // the table that describes it.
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
    // Read once, before the loop, so each case has to end in the same video mode.
    const UBYTE mode = bios_get_video_mode();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << " damage " << int(c.damage));
        // Restores the full set first, since the previous case left one file damaged and its error
        // would mix with this one's.
        for (const char* name : files)
            write(name, unpacked(name));
        // Copies the forged file into place again as a side effect, so the damaged version has to
        // be written after this line.
        const std::vector<UBYTE> whole = unpacked(c.file);
        ASSERT_FALSE(whole.empty());
        // Half rounds down for an odd size. Garbage keeps the file's length, so only its contents
        // can give it away.
        write(c.file, c.damage == kEmpty     ? std::vector<UBYTE>{}
                      : c.damage == kOneByte ? std::vector<UBYTE>{whole[0]}
                      : c.damage == kHalf
                          ? std::vector<UBYTE>(whole.begin(), whole.begin() + whole.size() / 2)
                          : std::vector<UBYTE>(whole.size(), 0xA5));
        const ULONG memory = TotalAllocation;
        testing::internal::CaptureStdout();
        EXPECT_EQ(run({"/s"}), 101);
        const std::string out = testing::internal::GetCapturedStdout();
        // Only the name and the start of the message are fixed here; the reason that follows may
        // be reworded.
        EXPECT_NE(out.find(std::string(c.named) + " is damaged: "), std::string::npos) << out;
        expect_machine_restored(mode);
        EXPECT_EQ(TotalAllocation, memory);
    }
}

// Both runs give 1 and not 101, so the entry function returned by itself without going through the
// program-end hook.
TEST_F(Entry, HelpAndBadOptionsEndBeforeAnythingIsInstalled) {
    const UBYTE mode = bios_get_video_mode();
    testing::internal::CaptureStdout();
    EXPECT_EQ(run({"/?"}), 1);
    const std::string help = testing::internal::GetCapturedStdout();
    // Searching backwards from position 0 finds a match only at the very start, so this tests a
    // prefix.
    EXPECT_EQ(help.rfind("Kalvorent Help options:\n", 0), 0u);
    testing::internal::CaptureStdout();
    // The valid /c1 is accepted silently, and only the text after the slash of the bad option is
    // printed.
    EXPECT_EQ(run({"/c1", "/xray"}), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Invalid option[xray].\n");
    expect_machine_restored(mode);
    EXPECT_EQ(WScreen, nullptr);
}

} // namespace
