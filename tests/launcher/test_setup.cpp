// The setup file, the save directories and the modes around them.
#include "tests/launcher/launcher_fixture.h"

#include <sys/stat.h>

namespace {

using namespace launcher;

// Follows the command line that starts the main program from the chosen settings to the setup file
// and back. format_exe_string builds it in exe_string, line_program decides whether a stored line
// is acceptable, FN_init_setup reads the file and picks the next mode, and FN_write_setup saves
// the line. They share mode, auto_setup, exe_string and the setting variables. FN_init_setup has
// to run first, because whether it accepted a stored line decides if FN_write_setup writes
// anything.
TEST(SetupText, TheFourForms) {
    struct Case {
        UBYTE language, no_sound, irq, dma;
        UBYTE io;
        const char* text;
    };
    // Language 3 selects morla, which gets no /c option; the others give main with their number.
    // With no_sound set, /s replaces all three card options, whatever numbers are passed.
    const Case cases[] = {
        {1, 0, 5, 1, 220, "main /c1 /iirq5 /idma1 /iio220"},   {0, 1, 7, 1, 220, "main /c0 /s"},
        {2, 0, 10, 3, 240, "main /c2 /iirq10 /idma3 /iio240"}, {3, 1, 7, 1, 220, "morla /s"},
        {3, 0, 2, 0, 240, "morla /iirq2 /idma0 /iio240"},
    };
    for (const Case& c : cases) {
        format_exe_string(c.language, c.no_sound, c.irq, c.dma, c.io);
        EXPECT_STREQ(exe_string, c.text);
    }
    format_exe_string(1, 0, 5, 1, 220);
    EXPECT_EQ(std::strlen(exe_string), 30u);
}

TEST(SetupText, OnlyMainOrMorlaMayBeStarted) {
    struct Case {
        const char* line;
        int program;
    };
    // The result is 0 for main, 1 for morla and -1 for a refusal. Case and surrounding white space
    // do not matter, but the first word must match as a whole, so "mainx", "main;rm" and a name
    // with a path are refused.
    const Case cases[] = {
        {"main /c1", 0},   {"MORLA /s", 1}, {"\t Main\r\n", 0},    {"main;rm -rf x", -1},
        {"intro", -1},     {"cd ..", -1},   {"kalvoren/main", -1}, {"", -1},
        {"mainx /c1", -1}, {"morla", 1},    {"$(main)", -1},       {"\r\n", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(line_program(c.line), c.program) << c.line;
    // Runs of spaces and tabs separate words, and the line end belongs to none.
    EXPECT_EQ(command_words("main  /c1\t/s\r\n"), (std::vector<std::string>{"main", "/c1", "/s"}));
}

class SetupFile : public LauncherTest {};

TEST_F(SetupFile, FirstStartMakesTheDirectoriesAndAsks) {
    mode = kModeSetup;
    FN_init_setup();
    EXPECT_EQ(mode, kModeInitTitle);
    EXPECT_EQ(auto_setup, 0);
    EXPECT_TRUE(std::filesystem::is_directory(drive_c() / "KALV" / "SAVE"));
    EXPECT_TRUE(std::filesystem::is_directory(drive_c() / "KALV" / "SAVE2"));
}

TEST_F(SetupFile, AStoredLineLeadsToTheDirectoryScreen) {
    struct Case {
        std::string file;
        UWORD mode;
        std::string kept;
    };
    // This line has 45 characters and 39 are kept, so it is cut after "/extra1". The longest line
    // the launcher forms itself, with IRQ 10, has 31 and fits.
    const std::string long_line = "main /c1 /iirq10 /idma3 /iio240 /extra1234567";
    const Case cases[]          = {
                 {"main /c1 /iirq5 /idma1 /iio220", kModeInitSelect, "main /c1 /iirq5 /idma1 /iio220"},
                 {long_line, kModeInitSelect, long_line.substr(0, 39)},
                 {"main /c1\r\n", kModeInitSelect, "main /c1\r\n"},
                 {"intro /c1", kModeInitTitle, ""},
                 {"; main", kModeInitTitle, ""},
                 {"", kModeInitTitle, ""},
    };
    for (const Case& c : cases) {
        std::filesystem::create_directories(setup_file().parent_path());
        write_file(setup_file(), c.file);
        mode = kModeSetup;
        testing::internal::CaptureStdout();
        FN_init_setup();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(mode, c.mode) << c.file;
        EXPECT_EQ(auto_setup, c.mode == kModeInitSelect ? 1 : 0) << c.file;
        // An accepted line is kept as read, even with its line end; a refused one is reported with
        // the name of the setup file.
        if (c.mode == kModeInitSelect) {
            EXPECT_EQ(std::string(exe_string), c.kept);
        } else {
            EXPECT_NE(out.find("c:/kalv/kalv.inf"), std::string::npos);
        }
    }
}

TEST_F(SetupFile, ASetupFileThatIsNoFileIsAskedForAgainAndNotWaitedFor) {
    struct Case {
        const char* what;
        void (*make)(const std::filesystem::path&);
    };
    // Opening a FIFO for reading normally blocks until a writer appears, so a plain open would
    // hang the launcher here.
    const Case cases[] = {
        {"a FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0666), 0); }},
        {"a directory",
         [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::create_directories(setup_file().parent_path());
        // Clears what the previous case left, since neither kind can be made over an existing
        // entry.
        std::filesystem::remove_all(setup_file());
        c.make(setup_file());
        // Recorded to show at the end that the failed write neither replaced nor removed the
        // entry.
        const auto type = std::filesystem::symlink_status(setup_file()).type();
        mode            = kModeSetup;
        FN_init_setup();
        EXPECT_EQ(mode, kModeInitTitle);
        EXPECT_EQ(auto_setup, 0);
        language = 1, sound_irq = 5, sound_dma = 1, sound_io = 220;
        FN_write_setup(); // cannot be written either; main still starts with the line
        EXPECT_EQ(mode, kModeInitSelect);
        EXPECT_STREQ(exe_string, "main /c1 /iirq5 /idma1 /iio220");
        EXPECT_EQ(std::filesystem::symlink_status(setup_file()).type(), type);
    }
}

TEST_F(SetupFile, WrittenWithoutLineEndUnlessItWasRead) {
    language  = 1;
    sound_irq = 5, sound_dma = 1, sound_io = 220;
    // No file exists yet, so this start leaves auto_setup at 0 and the write below takes place.
    FN_init_setup();
    FN_write_setup();
    EXPECT_EQ(mode, kModeInitSelect);
    EXPECT_EQ(read_file_text(setup_file()), "main /c1 /iirq5 /idma1 /iio220");
    // A start that read the file leaves it as it is.
    write_file(setup_file(), std::string("main /c2 /s"));
    FN_init_setup();
    // A changed setting makes a rewrite visible: a newly formed line would say /c0, but both file
    // and exe_string keep /c2.
    language = 0;
    FN_write_setup();
    EXPECT_EQ(read_file_text(setup_file()), "main /c2 /s");
    EXPECT_STREQ(exe_string, "main /c2 /s");
}

TEST_F(SetupFile, ACutWriteLeavesNoFile) {
    FN_init_setup();
    language  = 1;
    sound_irq = 5, sound_dma = 1, sound_io = 220;
    {
        // The line has 30 characters, so a limit of 10 bytes breaks the write off partway. The
        // block ends the limit before the checks.
        const FileSizeLimit limit(10);
        FN_write_setup();
    }
    EXPECT_EQ(mode, kModeInitSelect);
    // A shortened line could still begin with main and be accepted at the next start, so the
    // partial file must go.
    EXPECT_FALSE(std::filesystem::exists(setup_file()));
    EXPECT_STREQ(exe_string, "main /c1 /iirq5 /idma1 /iio220"); // main still starts with it
}

TEST_F(SetupFile, KalvAFileMakesNothingAndTheLauncherGoesOn) {
    write_file(drive_c() / "KALV", std::string("not a directory"));
    // The result tells the failures apart: 2 on C, where a file stands in the directory's place,
    // and 1 for D.
    EXPECT_EQ(search_drive('C', "\\KALV", "SAVE"), 2);
    EXPECT_EQ(search_drive('D', "\\KALV", "SAVE"), 1);
    FN_init_setup();
    EXPECT_EQ(mode, kModeInitTitle);
    language = 3, no_sound = 1;
    FN_write_setup(); // cannot be created: nothing saved, the launcher goes on
    EXPECT_EQ(mode, kModeInitSelect);
    EXPECT_STREQ(exe_string, "morla /s");
    EXPECT_TRUE(std::filesystem::is_regular_file(drive_c() / "KALV"));
}

TEST_F(SetupFile, EscDeletesIt) {
    FN_init_setup();
    write_file(setup_file(), std::string("main /c0 /s"));
    FN_exit();
    EXPECT_FALSE(std::filesystem::exists(setup_file()));
    // Ending the launcher frees its buffers, so they are set up again for the fixture's TearDown.
    setup_game();
}

} // namespace
