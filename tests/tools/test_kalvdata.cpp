// kalvdata's pack, unpack and info commands, run in-process on files in a
// scratch directory.
#include "tests/support/temp_files.h"
#include "tools/kalvdata.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes  = std::vector<uint8_t>;

// A packed file that our packer would not write (two chunks, the second
// keeping the first's tables): "ABCCCCCCXYZ".
const Bytes kForeignPacked = {'R',  'N',  'C',  1,    0,    0,    0,   11,  0,    0,
                              0,    20,   0,    0,    0,    0,    0,   2,   0x8C, 0x80,
                              0x08, 0x31, 0x00, 0x42, 0x00, 0x60, 'A', 'B', 'C',  0x02,
                              0x00, 0x04, 0x00, 0x0C, 0x00, 'X',  'Y', 'Z'};

// One finished command: what kalvdata_main returned and everything it printed to each stream while
// it ran.
struct Outcome {
    int code;
    std::string out, err;
};

// gtest builds a new fixture for each test, so no test sees files that another one wrote.
class Kalvdata : public ::testing::Test {
  protected:
    // temp has to stay declared above dir: members are initialised in declaration order, and dir
    // is a reference obtained from temp.
    TempDir temp{"kalvdata"};
    const fs::path& dir = temp.path();

    // With an empty dir, path("out") would be plain "out" and the tests would write into the
    // working directory; a fatal failure here keeps the test body from running.
    void SetUp() override { ASSERT_FALSE(dir.empty()); }

    std::string path(const char* name) const { return (dir / name).string(); }

    void write(const char* name, const Bytes& bytes) const { write_file(path(name), bytes); }
    Bytes read(const char* name) const { return read_file_bytes(path(name)); }

    // args is taken by value because the program name goes in front and the command gets writable
    // pointers. The insertion comes before the pointers are collected, as it can move the strings
    // and leave earlier pointers dangling.
    Outcome run(std::vector<std::string> args) const {
        args.insert(args.begin(), "kalvdata");
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        // gtest allows one active capture per stream, so both are closed again before run returns;
        // otherwise the next call could not start its own.
        Outcome r;
        r.code = kalvdata_main(int(argv.size()), argv.data());
        r.out  = ::testing::internal::GetCapturedStdout();
        r.err  = ::testing::internal::GetCapturedStderr();
        return r;
    }
};

// Lines are 33 to 35 bytes long and the loop stops at the first one that reaches 100000, so the
// result has 100000 to 100034 bytes. The two counters together repeat only after 97 * 13 = 1261
// lines, while the wording between them repeats on every line.
Bytes sample_text() {
    std::string s;
    for (int i = 0; s.size() < 100000; i++)
        s += "line " + std::to_string(i % 97) + ": the agents cross block " +
             std::to_string(i % 13) + "\n";
    return Bytes(s.begin(), s.end());
}

TEST_F(Kalvdata, PackInfoUnpackRoundTrip) {
    const Bytes data = sample_text();
    write("in.txt", data);
    const Outcome pack = run({"pack", path("in.txt"), path("packed")});
    ASSERT_EQ(pack.code, 0) << pack.err;
    const Bytes packed = read("packed");
    // Exit code 0 does not prove that anything was packed, since pack also returns 0 when it keeps
    // a file plain. The smaller size does.
    ASSERT_LT(packed.size(), data.size());
    EXPECT_EQ(std::string(packed.begin(), packed.begin() + 3), "RNC");

    const Outcome info = run({"info", path("packed")});
    ASSERT_EQ(info.code, 0) << info.err;
    EXPECT_NE(info.out.find("packed (RNC method 1)"), std::string::npos) << info.out;
    // The prefix "100" fits every length that sample_text can end on, 100000 to 100034.
    EXPECT_NE(info.out.find("unpacked length 100"), std::string::npos) << info.out;
    // The reported packed length leaves out the 18 bytes of header, hence the subtraction from the
    // file size.
    EXPECT_NE(info.out.find("packed length   " + std::to_string(packed.size() - 18)),
              std::string::npos)
        << info.out;
    EXPECT_NE(info.out.find("leeway          " + std::to_string(packed[16])), std::string::npos);
    EXPECT_NE(info.out.find("chunks          " + std::to_string(packed[17])), std::string::npos);

    const Outcome unpack = run({"unpack", path("packed"), path("out.txt")});
    ASSERT_EQ(unpack.code, 0) << unpack.err;
    EXPECT_TRUE(read("out.txt") == data);
}

TEST_F(Kalvdata, UnpacksAFileFromAnotherPacker) {
    write("foreign", kForeignPacked);
    const Outcome r = run({"unpack", path("foreign"), path("out")});
    ASSERT_EQ(r.code, 0) << r.err;
    const Bytes out = read("out");
    EXPECT_EQ(std::string(out.begin(), out.end()), "ABCCCCCCXYZ");
    // The expected count is the header's own, byte 17 of kForeignPacked.
    const Outcome info = run({"info", path("foreign")});
    EXPECT_NE(info.out.find("chunks          2"), std::string::npos) << info.out;
}

TEST_F(Kalvdata, DataThatDoesNotShrinkStaysPlain) {
    Bytes noise(5000);
    uint32_t s = 7;
    // A fixed seed gives the same bytes on every run. The arithmetic wraps at 32 bits and the top
    // byte is kept, because the low bits of such a generator repeat quickly; the first step gives
    // 1025555898, whose top byte is 61.
    for (auto& b : noise)
        b = uint8_t((s = s * 1664525u + 1013904223u) >> 24);
    write("noise", noise);
    const Outcome pack = run({"pack", path("noise"), path("out")});
    ASSERT_EQ(pack.code, 0) << pack.err;
    EXPECT_NE(pack.out.find("kept plain"), std::string::npos) << pack.out;
    EXPECT_TRUE(read("out") == noise);

    // A file kept plain must remain usable by the other commands: info describes it and unpack
    // copies it through unchanged.
    const Outcome info = run({"info", path("out")});
    EXPECT_EQ(info.code, 0);
    EXPECT_NE(info.out.find("plain, 5000 bytes"), std::string::npos) << info.out;
    const Outcome unpack = run({"unpack", path("out"), path("copy")});
    EXPECT_EQ(unpack.code, 0);
    EXPECT_TRUE(read("copy") == noise);
}

TEST_F(Kalvdata, BadInputIsAnErrorOnStderr) {
    // Dropping one byte leaves 19 bytes of data behind a header that still announces 20.
    Bytes truncated = kForeignPacked;
    truncated.pop_back();
    write("truncated", truncated);
    Bytes overrun = kForeignPacked;
    overrun[7]    = 7; // the steps give more than 7 bytes
    write("overrun", overrun);
    write("packed", kForeignPacked);
    Bytes huge = kForeignPacked;
    huge[4]    = 0x7F; // 2 GiB from 20 bytes of data
    write("huge", huge);

    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The rows that name "out" share one path, which none of them may create. The last row has
    // valid input and fails only at writing, because its directory does not exist.
    const Case cases[] = {
        {{"unpack", path("missing"), path("out")}, "cannot open"},
        {{"info", path("missing")}, "cannot open"},
        {{"pack", path("missing"), path("out")}, "cannot open"},
        {{"unpack", path("truncated"), path("out")}, "damaged packed file: data cut short"},
        {{"info", path("truncated")}, "damaged packed file"},
        {{"unpack", path("overrun"), path("out")}, "more output than the unpacked length"},
        {{"unpack", path("huge"), path("out")}, "unpacked length too large"},
        {{"pack", path("packed"), path("out")}, "already packed"},
        {{"unpack", path("packed"), path("no/such/dir/out")}, "cannot write"},
    };
    // The checks are EXPECT, not ASSERT, so one failing row does not hide the rest. The failure
    // text reads args[1], so every row needs at least two arguments.
    for (const Case& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.code, 1) << c.args[0] << " " << c.args[1];
        EXPECT_NE(r.err.find(std::string("kalvdata: ")), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // Checked once after all rows: a failed command must not leave a partial or empty output file.
    EXPECT_FALSE(fs::exists(dir / "out"));
}

TEST_F(Kalvdata, BadCommandLineShowsUsage) {
    // Usage errors return 2, apart from the 1 of failed work. run adds the program name, so the
    // empty row is a call without a command; the others lack a path, name an unknown command or
    // give one path too many.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {}, {"pack", "only-one"}, {"frobnicate", "x"}, {"info", "a", "b"}}) {
        const Outcome r = run(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("usage: kalvdata"), std::string::npos);
    }
}

} // namespace
