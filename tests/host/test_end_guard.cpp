// The end of a test program: switching the machine off in the middle of a
// test ends the whole process with status 0, and the test's checks after that
// point never run. The test program must fail then, and leave no temporary
// directory behind.
#include "host/machine.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr const char* kProbe = "KALV_END_GUARD_PROBE";

TEST(EndGuard, AProgramSwitchedOffWhileATestRunsFailsAndRemovesItsTemporaryDirectories) {
    if (const char* held_file = std::getenv(kProbe)) {
        // The run started below: it holds a directory and switches off.
        TempDir held("end_guard_held");
        write_file(held_file, held.path().string());
        host_reset(held.path().string());
        host_power_off(0);
    }
    TempDir temp("end_guard");
    ASSERT_FALSE(temp.path().empty());
    const fs::path self          = fs::read_symlink("/proc/self/exe");
    const fs::path held          = temp.path() / "held.txt";
    std::vector<std::string> env = {std::string(kProbe) + "=" + held.string(),
                                    "KALV_VIDEO=headless", "KALV_AUDIO=none", "PATH=/usr/bin:/bin"};
    if (const char* asan = std::getenv("ASAN_OPTIONS"))
        env.push_back(std::string("ASAN_OPTIONS=") + asan);
    const ::testing::TestInfo& me = *::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter =
        std::string("--gtest_filter=") + me.test_suite_name() + "." + me.name();
    const ProgramRun run = run_program(self.parent_path(), self.filename().string(), {filter}, env,
                                       temp.path() / "out.txt");
    EXPECT_EQ(run.exit_code, 1) << run.out;
    EXPECT_NE(run.out.find("[  FAILED  ] EndGuard."), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("the program ended while this test ran"), std::string::npos);
    const std::string held_dir = read_file_text(held);
    ASSERT_FALSE(held_dir.empty()) << run.out;
    EXPECT_FALSE(fs::exists(held_dir)) << held_dir;
}

} // namespace
