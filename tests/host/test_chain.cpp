// One machine per chain of programs: a program started through the command
// interpreter goes on with its parent's clock, BIOS clock, input script and WAV
// file, and the parent resumes where the child left the machine. The programs
// here are copies of a small probe on the host (tests/host/chain_probe).
#include "host/chain.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace {

struct Line {
    std::string name, what;
    uint64_t tick      = 0;
    unsigned long bios = 0;
};

std::vector<Line> probe_lines(const std::string& out) {
    std::vector<Line> lines;
    std::istringstream in(out);
    Line l;
    std::string text;
    while (std::getline(in, text)) {
        std::istringstream words(text);
        if (words >> l.name >> l.what >> l.tick >> l.bios) lines.push_back(l);
    }
    return lines;
}

// "name what" of every line, in order.
std::vector<std::string> events(const std::vector<Line>& lines) {
    std::vector<std::string> out;
    for (const Line& l : lines)
        out.push_back(l.name + " " + l.what);
    return out;
}

const Line* find(const std::vector<Line>& lines, const std::string& name, const std::string& what) {
    for (const Line& l : lines)
        if (l.name == name && l.what == what) return &l;
    return nullptr;
}

class Chain : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(temp.path().empty());
        std::filesystem::create_directories(temp.path() / "sub");
        const std::filesystem::path probe =
            std::filesystem::path(KALV_BUILD_DIR) / "bin/chain_probe";
        for (const char* name : {"parent", "sub/child", "sub/grand"})
            std::filesystem::copy_file(probe, temp.path() / name);
    }

    ProgramRun run(const std::string& script, const std::vector<std::string>& args,
                   const std::string& audio = "none") {
        write_file(temp.path() / "input.script", script);
        // Relative settings: they mean the first program's directory throughout.
        std::vector<std::string> env = headless_env("c", "input.script", audio);
        return run_program(temp.path(), "parent", args, env, temp.path() / "out.txt");
    }

    TempDir temp{"chain"};
};

// Keys at 10 (parent), 45 (child), 75 (grandchild), 100 (grandchild), 135
// (child) and 165 (parent): the child starts at 30 and the grandchild at 60,
// each reads keys for 30 ticks before and after its own child.
constexpr const char* kKeys = "10 key 1e down\n"
                              "45 key 30 down\n"
                              "50 shot shots/middle.png\n"
                              "75 key 2e down\n"
                              "100 key 20 down\n"
                              "135 key 12 down\n"
                              "165 key 21 down\n";

TEST_F(Chain, EveryEventIsPlayedOnceByWhicheverProgramRuns) {
    ProgramRun r = run(kKeys, {"parent", "1", "sub/child", "child", "2", "grand", "grand", "3"},
                       "wav:chain.wav");
    ASSERT_EQ(r.exit_code, 0) << r.out;
    const std::vector<Line> lines           = probe_lines(r.out);
    const std::vector<std::string> expected = {
        "parent start", "parent key-30", "child start",   "child key-48", "grand start",
        "grand key-46", "grand key-32",  "grand end",     "child back-0", "child key-18",
        "child end",    "parent back-0", "parent key-33", "parent end"};
    EXPECT_EQ(events(lines), expected) << r.out;

    // The clock and the time of day only go forward, and each program starts
    // where its parent stood and hands back where it ended.
    for (size_t i = 1; i < lines.size(); ++i) {
        EXPECT_GE(lines[i].tick, lines[i - 1].tick) << i;
        EXPECT_GE(lines[i].bios, lines[i - 1].bios) << i;
    }
    ASSERT_NE(find(lines, "child", "start"), nullptr);
    EXPECT_GE(find(lines, "child", "start")->tick, 30u);
    EXPECT_LE(find(lines, "child", "start")->tick, 31u);
    EXPECT_EQ(find(lines, "parent", "back-0")->tick, find(lines, "child", "end")->tick);
    // The BIOS clock (18.2 Hz) kept counting through three programs.
    const Line* last = find(lines, "parent", "end");
    EXPECT_GE(last->bios + 1, last->tick * 182 / 720);

    // The shot's relative path is the first program's, though the child ran
    // in sub/.
    EXPECT_TRUE(std::filesystem::exists(temp.path() / "shots/middle.png"));
    EXPECT_TRUE(std::filesystem::is_directory(temp.path() / "c"));
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "sub/c"));

    // One WAV timeline: each program's own sample, in the order they ran, the
    // file as long as the whole chain.
    const std::vector<uint8_t> wav = read_file_bytes(temp.path() / "chain.wav");
    ASSERT_GT(wav.size(), 44u);
    std::vector<int16_t> runs;
    for (size_t at = 44; at + 2 <= wav.size(); at += 4) {
        int16_t v;
        std::memcpy(&v, wav.data() + at, 2);
        if (runs.empty() || runs.back() != v) runs.push_back(v);
    }
    EXPECT_EQ(runs, (std::vector<int16_t>{1, 2, 3, 2, 1}));
    const uint64_t frames          = (wav.size() - 44) / 4;
    const uint64_t expected_frames = find(lines, "parent", "end")->tick * 11025 / 72;
    EXPECT_NEAR(static_cast<double>(frames), static_cast<double>(expected_frames),
                11025 / 72 + 512);
    uint32_t data_size;
    std::memcpy(&data_size, wav.data() + 40, 4);
    EXPECT_EQ(data_size, wav.size() - 44);
}

// Every program of the chain reads the same bad KALV_NET; the player is told
// once, by the first.
TEST_F(Chain, ABadNetworkSettingIsReportedOnceByTheWholeChain) {
    write_file(temp.path() / "input.script", "");
    std::vector<std::string> env = headless_env("c", "input.script", "none");
    env.push_back("KALV_NET=colour=blue");
    ProgramRun r = run_program(temp.path(), "parent",
                               {"parent", "1", "sub/child", "child", "2", "grand", "grand", "3"},
                               env, temp.path() / "out.txt");
    ASSERT_EQ(r.exit_code, 0) << r.out;
    ASSERT_NE(find(probe_lines(r.out), "grand", "end"), nullptr) << r.out;
    size_t lines = 0;
    for (size_t at = r.out.find("colour=blue"); at != std::string::npos;
         at        = r.out.find("colour=blue", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << r.out;
}

TEST_F(Chain, SwitchingOffInAChildEndsTheWholeChain) {
    ProgramRun r = run("75 key 2e down\n80 exit\n",
                       {"parent", "1", "sub/child", "child", "2", "grand", "grand", "3"});
    EXPECT_EQ(r.exit_code, 0) << r.out;
    const std::vector<std::string> expected = {"parent start", "child start", "grand start",
                                               "grand key-46"};
    EXPECT_EQ(events(probe_lines(r.out)), expected) << r.out;
}

TEST_F(Chain, AProgramThatEndsReturnsToItsParent) {
    std::filesystem::copy_file(temp.path() / "parent", temp.path() / "quitter");
    ProgramRun r = run("45 key 30 down\n", {"parent", "1", "quitter", "quitter", "2"});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    const std::vector<std::string> expected = {"parent start", "quitter start", "parent back-7",
                                               "parent key-48", "parent end"};
    EXPECT_EQ(events(probe_lines(r.out)), expected) << r.out;
}

TEST_F(Chain, AProgramNotOnTheHostHandsNothingBack) {
    write_file(temp.path() / "standin", std::string("#!/bin/sh\nexit 3\n"));
    std::filesystem::permissions(temp.path() / "standin", std::filesystem::perms::owner_all);
    ProgramRun r = run("45 key 30 down\n", {"parent", "1", "standin"});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    const std::vector<Line> lines           = probe_lines(r.out);
    const std::vector<std::string> expected = {"parent start", "parent back-3", "parent key-48",
                                               "parent end"};
    EXPECT_EQ(events(lines), expected) << r.out;
    // The parent goes on from its own clock: no time passed for it.
    EXPECT_LE(find(lines, "parent", "back-3")->tick, 31u);
}

TEST(ChainRecord, TextFormReadsBackAndRefusesDamage) {
    ChainPosition p;
    p.clock       = 123456789012ull;
    p.bios_ticks  = 1573039;
    p.script_next = 7;
    p.audio       = {22050, 99, 396};
    ChainPosition q;
    ASSERT_TRUE(chain_parse(chain_format(p), q));
    EXPECT_EQ(q.clock, p.clock);
    EXPECT_EQ(q.bios_ticks, p.bios_ticks);
    EXPECT_EQ(q.script_next, p.script_next);
    EXPECT_EQ(q.audio.rate, 22050);
    EXPECT_EQ(q.audio.frames, 99u);
    EXPECT_EQ(q.audio.wav_bytes, 396u);
    for (const char* bad : {"", "1 2 3 4 5", "1 2 3 4 5 6 7", "1 2 x 4 5 6", "-1 2 3 4 5 6",
                            "1 2 3 999999 5 6", "1 2 3 4 5 6 ", "99999999999999999999 2 3 4 5 6"})
        EXPECT_FALSE(chain_parse(bad, q)) << bad;
}

} // namespace
