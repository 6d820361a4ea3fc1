// The DOS stand-in: path mapping, file handles, the smaller services and the
// command interpreter, on a temporary drive C and working directory.
#include "host/dos.h"
#include "host/machine.h"
#include "host/pit.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class Dos : public ::testing::Test {
  protected:
    // root/c is drive C, root/work the working directory (not inside drive C).
    void SetUp() override {
        root = temp.path();
        ASSERT_FALSE(root.empty());
        old_cwd = fs::current_path();
        drive_c = root / "c";
        work    = root / "work";
        fs::create_directories(drive_c / "KALV" / "Save2");
        fs::create_directories(work / "DATA");
        // Two names that differ only in case, so the host file system must be case-sensitive. The
        // mapping test uses the pair to see which of them wins.
        fs::create_directories(work / "Both");
        fs::create_directories(work / "both");
        write_file(work / "DATA" / "Hpal01.dat", "palette");
        fs::current_path(work);
        // Must be read before host_reset puts the test's own drive in its place, or TearDown would
        // have nothing to restore.
        old_drive_c = host_settings().drive_c;
        host_reset(drive_c.string());
        // Comes after the change of directory: the interpreter tests expect their starting
        // directory to be `work`.
        dos_reset();
    }
    void TearDown() override {
        // Closes the handles a test left open, so that the next test starts with an empty table.
        dos_reset();
        host_reset(old_drive_c);
        // Leaves the temporary tree before `temp` is destroyed, which happens only after TearDown.
        fs::current_path(old_cwd);
    }

    // Names directly inside `dir`, without descending. A set makes the comparison independent of
    // the order in which the host lists them.
    static std::set<std::string> entries(const fs::path& dir) {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            names.insert(e.path().filename().string());
        return names;
    }
    // A copy of a host tool under another name, in `dir`.
    static void install_tool(const char* tool, const fs::path& dir, const char* name) {
        fs::copy_file(tool, dir / name, fs::copy_options::overwrite_existing);
        // The interpreter starts only executables, so the owner's execute bit is set whatever mode
        // the copied file came with.
        fs::permissions(dir / name, fs::perms::owner_all);
    }

    TempDir temp{"dos"};
    fs::path root, old_cwd, drive_c, work;
    std::string old_drive_c;
};

TEST_F(Dos, MapsDosPathsOntoTheHost) {
    struct Case {
        const char* dos;
        const char* host; // relative to root
    };
    // Components that exist take the host's spelling; from the first missing one on, the text
    // stays as given, so "NewDir/Sub/data" keeps its "data" although DATA exists in `work`. A ".."
    // cancels the name before it even if that name is missing. At the root of drive C it stays
    // put: in "C:\KALV\..\..\..\x" the first ".." reaches the root, the other two do nothing, and
    // c/x is left. An exact match beats one in another case, hence "both" and "bOtH" differ.
    const Case cases[] = {
        {"C:\\KALV\\SAVE2\\03.gam", "c/KALV/Save2/03.gam"},
        {"c:/kalv/save2", "c/KALV/Save2"},
        {"C:\\kalv/Save2\\", "c/KALV/Save2"},
        {"C:", "c"},
        {"\\KALV", "c/KALV"},
        {"/kalv//save2", "c/KALV/Save2"},
        {"C:\\..\\..\\KALV", "c/KALV"},
        {"C:\\KALV\\..\\..\\..\\x", "c/x"},
        {"data/HPAL01.DAT", "work/DATA/Hpal01.dat"},
        {"DATA\\hpal01.dat", "work/DATA/Hpal01.dat"},
        {"./data/../DATA/./hpal01.DAT", "work/DATA/Hpal01.dat"},
        {"data/NEW.Dat", "work/DATA/NEW.Dat"},
        {"NewDir/Sub/data", "work/NewDir/Sub/data"},
        {"missing/../data/hpal01.dat", "work/DATA/Hpal01.dat"},
        {"..\\WORK\\data", "work/DATA"},
        {"both", "work/both"},
        {"BOTH", "work/Both"},
        {"bOtH", "work/Both"},
    };
    for (const Case& c : cases) {
        std::string host;
        ASSERT_TRUE(dos_map_path(c.dos, host)) << c.dos;
        EXPECT_EQ(host, (root / c.host).string()) << c.dos;
    }
    // The empty name and every drive but C are refused, whether or not a slash follows the colon.
    for (const char* bad : {"", "D:\\KALV", "a:file", "Z:"}) {
        std::string host = "unchanged";
        EXPECT_FALSE(dos_map_path(bad, host)) << bad;
    }
}

TEST_F(Dos, DotDotStopsAtDriveCRootWhenTheWorkingDirectoryIsOnIt) {
    // Save2 lies two levels below the root of drive C. Two of the four ".." reach the root and the
    // other two must stay there; climbing on would end outside the drive and miss KALV.
    fs::current_path(drive_c / "KALV" / "Save2");
    std::string host;
    ASSERT_TRUE(dos_map_path("..\\..\\..\\..\\kalv", host));
    EXPECT_EQ(host, (drive_c / "KALV").string());
}

TEST_F(Dos, DriveCIsMadeWhenItsDirectoryIsMissing) {
    // Neither "new" nor "drive" exists yet. dos_mkdir makes a single level, so it can succeed here
    // only if the drive's own directory has been made by then.
    fs::path fresh = root / "new" / "drive";
    host_reset(fresh.string());
    EXPECT_EQ(dos_mkdir("C:\\KALV"), 0);
    EXPECT_TRUE(fs::is_directory(fresh / "KALV"));
}

TEST_F(Dos, FilesReadWriteSeekAndLength) {
    int h = dos_open("data/save.dat", kOpenCreate);
    // Numbers 0 to 4 belong to the standard devices in DOS, so files start at 5.
    ASSERT_GE(h, 5);
    EXPECT_EQ(dos_write(h, "hello world", 11), 11);
    EXPECT_EQ(dos_tell(h), 11);
    EXPECT_EQ(dos_filelength(h), 11);
    EXPECT_EQ(dos_seek(h, 6, kSeekSet), 6);
    char buf[16] = {};
    // From offset 6 only 11 - 6 = 5 bytes are left, so a request for 16 returns 5. The zeroed
    // buffer supplies the terminator for the string comparison.
    EXPECT_EQ(dos_read(h, buf, 16), 5);
    EXPECT_STREQ(buf, "world");
    // Offsets from the end and from the current position may be negative: 11 - 5 = 6, then 6 - 6 =
    // 0.
    EXPECT_EQ(dos_seek(h, -5, kSeekEnd), 6);
    EXPECT_EQ(dos_seek(h, -6, kSeekCur), 0);
    // Writing in the middle replaces bytes in place, so the length stays 11.
    EXPECT_EQ(dos_write(h, "HELLO", 5), 5);
    EXPECT_EQ(dos_filelength(h), 11);
    EXPECT_EQ(dos_seek(h, 0, kSeekEnd), 11);
    // Reading at the end gives 0 bytes, which callers must tell apart from the -1 of a failure.
    EXPECT_EQ(dos_read(h, buf, 4), 0);
    // A position before the start and an unknown origin are both refused.
    EXPECT_EQ(dos_seek(h, -1, kSeekSet), -1);
    EXPECT_EQ(dos_seek(h, 0, 7), -1);
    EXPECT_EQ(dos_close(h), 0);
    EXPECT_EQ(read_file_text(work / "DATA" / "save.dat"), "HELLO world");

    // Read-write keeps the contents; create truncates, by either call.
    h = dos_open("DATA\\SAVE.DAT", kOpenRdWr);
    ASSERT_GE(h, 5);
    EXPECT_EQ(dos_write(h, "J", 1), 1);
    EXPECT_EQ(dos_close(h), 0);
    EXPECT_EQ(read_file_text(work / "DATA" / "save.dat"), "JELLO world");
    h = dos_open("data/save.dat", kOpenCreate);
    EXPECT_EQ(dos_filelength(h), 0);
    EXPECT_EQ(dos_close(h), 0);
    write_file(work / "DATA" / "save.dat", "old");
    h = dos_create("DATA/Save.dat");
    EXPECT_EQ(dos_filelength(h), 0);
    EXPECT_EQ(dos_close(h), 0);
    // The file was opened under several spellings; a single save.dat shows that they all reached
    // the same one and none made a second.
    EXPECT_EQ(entries(work / "DATA"), (std::set<std::string>{"Hpal01.dat", "save.dat"}));
}

TEST_F(Dos, ReadOnlyFilesAndFailures) {
    int h = dos_open("Data/HPal01.DAT", kOpenRead);
    ASSERT_GE(h, 5);
    char buf[8] = {};
    EXPECT_EQ(dos_read(h, buf, sizeof buf), 7);
    EXPECT_STREQ(buf, "palette");
    // The handle's mode decides, not the file's permissions: the fixture made this file writable.
    EXPECT_EQ(dos_write(h, "x", 1), -1);
    EXPECT_EQ(dos_close(h), 0);
    EXPECT_EQ(read_file_text(work / "DATA" / "Hpal01.dat"), "palette");

    // Opens that must fail, leaving nothing behind.
    struct Open {
        const char* path;
        UWORD mode;
    };
    // Read and read-write never create a file, a directory does not open, and create does not make
    // missing parent directories. The 0x201 case names an existing file, so the mode alone causes
    // its refusal.
    for (Open o :
         {Open{"data/none.dat", kOpenRead}, Open{"data/none.dat", kOpenRdWr},
          Open{"data", kOpenRead}, Open{"data", kOpenCreate}, Open{"nodir/x.dat", kOpenCreate},
          Open{"data/hpal01.dat", 0x201}, Open{"D:\\x", kOpenCreate}})
        EXPECT_EQ(dos_open(o.path, o.mode), -1) << o.path << " " << o.mode;
    EXPECT_EQ(dos_create("nodir/x.dat"), -1);
    EXPECT_FALSE(fs::exists(work / "DATA" / "none.dat"));

    // Handles that are not open, including one just closed.
    for (int bad : {-1, 0, 1, 4, h, 1000}) {
        // `h` was closed above, so its number must be as dead as those never given out.
        EXPECT_EQ(dos_read(bad, buf, 1), -1);
        EXPECT_EQ(dos_write(bad, buf, 1), -1);
        EXPECT_EQ(dos_seek(bad, 0, kSeekSet), -1);
        EXPECT_EQ(dos_tell(bad), -1);
        EXPECT_EQ(dos_filelength(bad), -1);
        EXPECT_EQ(dos_close(bad), -1);
    }
}

// What may stand where the game looks for a file: only a regular file opens.
// A FIFO with no writer would hold a plain open() for good, so each of these
// must be refused at once, as a missing file is, and left as it was.
TEST_F(Dos, OnlyARegularFileOpensAndNothingInItsPlaceIsWaitedFor) {
    enum Kind { kFifo, kDirectory, kDevice, kLinkLoop };
    struct Case {
        const char* what;
        Kind kind;
        fs::path host;        // where it stands
        const char* dos_path; // how the game names it
        DosEntry entry;
    };
    const Case cases[] = {
        {"a save slot as a FIFO", kFifo, drive_c / "KALV" / "Save2" / "00.gam",
         "c:/kalv/save2/00.gam", DosEntry::other},
        {"a data file as a FIFO", kFifo, work / "DATA" / "hpal02.dat", "data/hpal02.dat",
         DosEntry::other},
        {"the setup file as a FIFO", kFifo, drive_c / "KALV" / "kalv.inf", "c:/kalv/kalv.inf",
         DosEntry::other},
        {"a save slot as a directory", kDirectory, drive_c / "KALV" / "Save2" / "01.gam",
         "c:/kalv/save2/01.gam", DosEntry::directory},
        {"a data file as a device", kDevice, work / "DATA" / "hpal03.dat", "data/hpal03.dat",
         DosEntry::other},
        {"a save slot as a link loop", kLinkLoop, drive_c / "KALV" / "Save2" / "02.gam",
         "c:/kalv/save2/02.gam", DosEntry::unreachable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        switch (c.kind) {
        case kFifo: ASSERT_EQ(mkfifo(c.host.c_str(), 0666), 0); break;
        case kDirectory: fs::create_directory(c.host); break;
        // A link to a device needs no privileges, unlike making a device node. The entry is
        // expected to be `other`, so the link is followed to its target.
        case kDevice: fs::create_symlink("/dev/zero", c.host); break;
        // The link's target is its own name, so following it never arrives anywhere.
        case kLinkLoop: fs::create_symlink(c.host.filename(), c.host); break;
        }
        // symlink_status looks at the link itself. Following it would report the device instead of
        // the link, and fail on the loop.
        const auto type = fs::symlink_status(c.host).type();
        // Create is tried as well, since it could otherwise truncate or replace what stands there.
        // An open that waited on the FIFO would hang the test here.
        for (UWORD mode : {kOpenRead, kOpenRdWr, kOpenCreate})
            EXPECT_EQ(dos_open(c.dos_path, mode), -1) << mode;
        EXPECT_EQ(dos_create(c.dos_path), -1);
        EXPECT_EQ(fs::symlink_status(c.host).type(), type); // nothing made in its place
        EXPECT_EQ(dos_entry(c.dos_path), c.entry);
    }
    EXPECT_EQ(dos_entry("data/hpal01.dat"), DosEntry::file);
    EXPECT_EQ(dos_entry("data/none.dat"), DosEntry::missing);
    // A name below a regular file counts as missing, not as unreachable.
    EXPECT_EQ(dos_entry("data/hpal01.dat/x"), DosEntry::missing);
    EXPECT_EQ(dos_entry("c:/kalv"), DosEntry::directory);
    // A regular file still reads and writes in full after the refusals.
    const int h = dos_open("data/hpal01.dat", kOpenRdWr);
    ASSERT_GE(h, 5);
    char buf[8] = {};
    EXPECT_EQ(dos_read(h, buf, 7), 7);
    EXPECT_EQ(dos_close(h), 0);
}

TEST_F(Dos, HandleTableFillsAndFreesAndResetClosesAll) {
    std::set<int> handles;
    int h = 0;
    // The bound of 1000 ends the loop should opening never fail; the check after it then reports
    // the wrong count.
    while ((h = dos_open("data/hpal01.dat", kOpenRead)) >= 0 && handles.size() < 1000)
        handles.insert(h);
    EXPECT_EQ(handles.size(), 64u);
    EXPECT_EQ(*handles.begin(), 5);
    // With the table full, the handle closed here is the only free one, so the next open must
    // return the same number.
    int one = *handles.rbegin();
    EXPECT_EQ(dos_close(one), 0);
    EXPECT_EQ(dos_open("data/hpal01.dat", kOpenRead), one);
    dos_reset();
    EXPECT_EQ(dos_close(one), -1);
    // Getting 5 again shows that reset freed the whole table, not just the handle tried above.
    EXPECT_EQ(dos_open("data/hpal01.dat", kOpenRead), 5);
}

TEST_F(Dos, MakeDirectoryAccessAndDelete) {
    // Save2 exists but must not pass for SAVE: names match in full, apart from case.
    EXPECT_EQ(dos_access("C:\\KALV\\SAVE", 0), -1);
    EXPECT_EQ(dos_mkdir("C:\\KALV/SAVE"), 0);
    EXPECT_TRUE(fs::is_directory(drive_c / "KALV" / "SAVE"));
    EXPECT_EQ(dos_mkdir("c:\\kalv/save"), -1); // exists, in another case
    EXPECT_EQ(dos_mkdir("C:\\NONE\\SUB"), -1);
    EXPECT_EQ(dos_mkdir("E:\\KALV"), -1);
    // The DOS access modes: 0 asks for existence, 2 for writing, 4 for reading and 6 for both.
    for (int mode : {0, 2, 4, 6}) {
        EXPECT_EQ(dos_access("c:\\kalv\\save", mode), 0) << mode;
        EXPECT_EQ(dos_access("data/HPAL01.dat", mode), 0) << mode;
        EXPECT_EQ(dos_access("data/none.dat", mode), -1) << mode;
    }
    if (geteuid() != 0) { // the super-user may write anything
        fs::permissions(work / "DATA" / "Hpal01.dat", fs::perms::owner_read);
        EXPECT_EQ(dos_access("data/hpal01.dat", 4), 0);
        EXPECT_EQ(dos_access("data/hpal01.dat", 2), -1);
        // Given back so that the deletion below meets a writable file.
        fs::permissions(work / "DATA" / "Hpal01.dat", fs::perms::owner_all);
    }

    EXPECT_EQ(dos_delete("DATA\\HPAL01.DAT"), 0);
    EXPECT_FALSE(fs::exists(work / "DATA" / "Hpal01.dat"));
    EXPECT_EQ(dos_delete("data/hpal01.dat"), -1);
    EXPECT_EQ(dos_delete("C:\\KALV\\SAVE"), -1); // a directory is no file
    EXPECT_TRUE(fs::is_directory(drive_c / "KALV" / "SAVE"));
}

TEST_F(Dos, FreeSpace) {
    ULONG free_c = dos_free_space("C:\\KALV");
    EXPECT_GT(free_c, 0u);
    // The figure must fit a signed 32-bit number however large the host's disk is.
    EXPECT_LE(free_c, 0x7FFFFFFFu);
    // A path that does not exist yet still gets an answer, so space can be asked for before a save
    // is made.
    EXPECT_GT(dos_free_space("C:\\KALV\\not-yet\\file.gam"), 0u);
    EXPECT_EQ(dos_free_space("D:\\"), 0u);
    // Drives are counted from 1 for A, so 3 is C, and 0 means the default drive. The others tried
    // below are A, B, D and Z.
    EXPECT_GT(dos_disk_free(3), 0);
    EXPECT_GT(dos_disk_free(0), 0);
    for (UBYTE other : {1, 2, 4, 26})
        EXPECT_EQ(dos_disk_free(other), -1) << int(other);
}

TEST_F(Dos, TimeOfDayFollowsTheBiosClockInItsSteps) {
    const ULONG start = dos_time_hundredths();
    // The clock counts in PIT cycles, so kPitHz of them make one second.
    host_advance(kPitHz * 10);
    const ULONG later = dos_time_hundredths();
    // Ten seconds are 182 BIOS ticks: 999 hundredths, give or take one tick.
    EXPECT_NEAR(double(later - start), 1000.0, 6.0);
    EXPECT_GT(bios_tick_count(), 0u);
    // Over a few ticks, read often: the time stands still between ticks and
    // moves by one tick's 5.49 hundredths (5 or 6 after truncation) at each.
    ULONG previous = later;
    int steps      = 0;
    for (int i = 0; i < 200; ++i) {
        host_advance(1000);
        ULONG now = dos_time_hundredths();
        // The difference is unsigned: a step backwards would wrap to a huge value and fail too.
        EXPECT_TRUE(now - previous == 0 || now - previous == 5 || now - previous == 6)
            << previous << " -> " << now;
        steps += now != previous;
        previous = now;
    }
    // The loop passes 200 * 1000 = 200000 cycles. A BIOS tick takes 65536, so about three ticks
    // fall into it; two are required.
    EXPECT_GE(steps, 2);
}

class Interpreter : public Dos {
  protected:
    void SetUp() override {
        // Runs first because it sets `work` and creates the tree used below.
        Dos::SetUp();
        game = work / "kalvoren";
        fs::create_directories(game);
        // The capital lets the tests find the program as "toucher" and "TOUCHER", so programs are
        // looked up regardless of case.
        install_tool("/usr/bin/touch", game, "Toucher");
        install_tool("/usr/bin/printenv", game, "printenv");
        install_tool("/bin/false", game, "failer");
        write_file(game / "readme.txt", "not a program");
        // Without an execute bit, the file must be refused as a program although it stands in the
        // right directory.
        fs::permissions(game / "readme.txt", fs::perms::owner_read | fs::perms::owner_write);
        // The same tool in the working directory is not in the game's.
        install_tool("/usr/bin/touch", work, "workonly");
    }

    // Runs `line` with the program's standard output caught in a file.
    std::string output_of(const char* line, int* code = nullptr) {
        fs::path out = root / "stdout.txt";
        // Empties the buffer while descriptor 1 still leads to the old output; text printed
        // earlier would otherwise land in the file.
        std::fflush(stdout);
        int saved = dup(STDOUT_FILENO);
        int fd    = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The redirection is done on the descriptor because a started program inherits that, not
        // this process's stdout stream.
        dup2(fd, STDOUT_FILENO);
        close(fd);
        int result = dos_command(line);
        // Anything this process printed meanwhile belongs in the file, so it goes out before the
        // descriptor is put back.
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);
        if (code) *code = result;
        return read_file_text(out);
    }

    fs::path game;
};

TEST_F(Interpreter, CdIsKeptAcrossCommands) {
    EXPECT_EQ(dos_command_directory(), work.string());
    EXPECT_EQ(dos_command("cd KALVOREN"), 0);
    EXPECT_EQ(dos_command_directory(), game.string());
    // A failed cd, to a missing name or to a file, leaves the current directory as it was.
    EXPECT_EQ(dos_command("cd nowhere"), -1);
    EXPECT_EQ(dos_command("cd readme.txt"), -1);
    EXPECT_EQ(dos_command_directory(), game.string());
    EXPECT_EQ(dos_command("cd .."), 0);
    EXPECT_EQ(dos_command_directory(), work.string());
    // A tab separates as a blank does, and "cd.." and "cd\" need no separator at all.
    EXPECT_EQ(dos_command("CD\tkalvoren"), 0);
    EXPECT_EQ(dos_command("cd.."), 0);
    EXPECT_EQ(dos_command_directory(), work.string());
    // A leading backslash means the root of drive C, even while the current directory lies outside
    // the drive.
    EXPECT_EQ(dos_command("cd \\kalv"), 0);
    EXPECT_EQ(dos_command_directory(), (drive_c / "KALV").string());
    EXPECT_EQ(dos_command("cd\\"), 0);
    EXPECT_EQ(dos_command_directory(), drive_c.string());
    // Its directory is its own: the process's stays, and reset returns to it.
    EXPECT_EQ(fs::current_path(), work);
    dos_reset();
    EXPECT_EQ(dos_command_directory(), work.string());
}

TEST_F(Interpreter, ArgumentsReachTheProgramUnchangedAndNoShellRuns) {
    ASSERT_EQ(dos_command("cd kalvoren"), 0);
    // touch creates one file per argument, named exactly like it, so the directory listing shows
    // what the program received. A shell would have split, expanded or run these words. The
    // backslash in the last one must survive too: arguments are not mapped as paths.
    const std::vector<std::string> hostile = {"; touch pwned",
                                              "$(touch pwned2)",
                                              "`touch pwned3`",
                                              "a|b",
                                              "&&",
                                              "q'\"",
                                              ">out",
                                              "*",
                                              "$HOME",
                                              "x\\y"};
    EXPECT_EQ(dos_run("toucher", hostile, false), 0);
    // A line is split on blanks only; ">nul:" is the one word taken out of it.
    EXPECT_EQ(dos_command("TOUCHER ;rm $PATH >nul: >f <g 'q"), 0);

    std::set<std::string> expected = {"Toucher", "printenv", "failer", "readme.txt"};
    expected.insert(hostile.begin(), hostile.end());
    for (const char* w : {";rm", "$PATH", ">f", "<g", "'q"})
        expected.insert(w);
    EXPECT_EQ(entries(game), expected);
    // Nothing appeared where the program was not asked to write.
    EXPECT_EQ(entries(work),
              (std::set<std::string>{"DATA", "Both", "both", "kalvoren", "workonly"}));
}

TEST_F(Interpreter, OutputEnvironmentAndExitCode) {
    // Set in the test's own environment, so seeing it in printenv's output proves that the program
    // inherits it.
    ASSERT_EQ(setenv("KALV_DOS_TEST_MARK", "inherited", 1), 0);
    ASSERT_EQ(dos_command("cd kalvoren"), 0);
    // Neither a status used below nor the -1 of a failure, so a code left unset would show.
    int code = -2;
    EXPECT_EQ(output_of("printenv KALV_DOS_TEST_MARK", &code), "inherited\n");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(output_of("printenv KALV_DOS_TEST_MARK >NUL:", &code), "");
    EXPECT_EQ(code, 0);
    // The redirection may stand between other words and may lack its colon.
    EXPECT_EQ(output_of("printenv >nul KALV_DOS_TEST_MARK", &code), "");
    // printenv exits with 1 for a variable that is not set; that status comes back as the result,
    // distinct from the -1 for a program that was not started.
    EXPECT_EQ(dos_run("printenv", {"KALV_DOS_TEST_MARK_UNSET"}, false), 1);
    EXPECT_EQ(dos_command("failer"), 1);
    unsetenv("KALV_DOS_TEST_MARK");
}

// Lines that are empty, blank or hold only the redirection leave no program name and fail like an
// unknown one. After the cd the roles swap: "workonly" is now out of reach, because it stands in
// the directory above.
TEST_F(Interpreter, StartsOnlyExecutablesOfItsCurrentDirectory) {
    // In the working directory the game's programs are not found, nor are
    // programs of PATH; a path or drive in the name is refused.
    for (const char* line : {"toucher x", "ls", "kalvoren/toucher x", "kalvoren\\toucher x",
                             "c:toucher x", "./workonly_not_here", "", "   ", ">nul:"})
        EXPECT_EQ(dos_command(line), -1) << line;
    EXPECT_EQ(dos_run("/usr/bin/touch", {"x"}, false), -1);
    ASSERT_EQ(dos_command("cd kalvoren"), 0);
    for (const char* line : {"workonly y", "readme.txt", "..", ".", "../workonly y", "true"})
        EXPECT_EQ(dos_command(line), -1) << line;
    EXPECT_EQ(dos_run("", {}, false), -1);
    EXPECT_EQ(dos_run(nullptr, {}, false), -1);
    EXPECT_EQ(dos_command(nullptr), -1);
    // Had a touch copy been started by one of the refused lines, its argument would exist as a
    // file.
    EXPECT_FALSE(fs::exists(work / "x"));
    EXPECT_FALSE(fs::exists(game / "x"));
    EXPECT_FALSE(fs::exists(game / "y"));
}

} // namespace
