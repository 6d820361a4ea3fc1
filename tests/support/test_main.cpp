// The main of every test program: GoogleTest's, with a guard on how the
// program ends. Code under test can end the whole process (switching the
// stand-in machine off calls exit); a program ended so while its tests run
// would report success with status 0 though the running test's remaining
// checks, and every test after it, never ran. The guard makes any such end a
// failure, whatever the status asked, and removes the temporary directories
// that the unfinished tests held.
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

pid_t g_program = 0;     // the test program's process (a fork of it is not guarded)
bool g_running  = false; // between the start and the end of the test run
std::string g_test;      // the test that runs, empty between tests

class EndGuard : public ::testing::EmptyTestEventListener {
    void OnTestProgramStart(const ::testing::UnitTest&) override { g_running = true; }
    void OnTestStart(const ::testing::TestInfo& test) override {
        g_test = std::string(test.test_suite_name()) + "." + test.name();
    }
    void OnTestEnd(const ::testing::TestInfo&) override { g_test.clear(); }
    void OnTestProgramEnd(const ::testing::UnitTest&) override { g_running = false; }
};

// Runs at exit(). A death test's child ends as its test expects, so it is
// left alone.
void guard_the_end() {
    if (getpid() != g_program || ::testing::internal::InDeathTestChild()) return;
    remove_live_temp_dirs();
    if (!g_running) return;
    std::fflush(stdout);
    std::fprintf(stderr, "\n[  FAILED  ] %s: the program ended while %s ran\n",
                 g_test.empty() ? "the test run" : g_test.c_str(),
                 g_test.empty() ? "its tests" : "this test");
    std::_Exit(1);
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    g_program = getpid();
    ::testing::UnitTest::GetInstance()->listeners().Append(new EndGuard);
    std::atexit(guard_the_end);
    return RUN_ALL_TESTS();
}
