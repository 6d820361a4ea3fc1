// The game program run as a player runs it: from a copy of its install
// directory in the forged world, headless, with an input script.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int exit_code = -1;
    std::string out;
};

class MainProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        char templ[] = "/tmp/kalv_main_XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        root                 = fs::canonical(templ);
        install              = root / "kalvoren";
        const fs::path world = fs::path(KALV_BUILD_DIR) / "world" / "kalvoren";
        ASSERT_TRUE(fs::exists(world / "main")) << "no forged world at " << world;
        fs::copy(world, install, fs::copy_options::recursive);
        fs::create_directories(root / "c");
    }
    void TearDown() override { fs::remove_all(root); }

    // Runs ./main in the install directory; stdout (and stderr) to a file.
    RunResult run(const std::vector<std::string>& args, const std::string& script = "",
                  const std::string& program = "main", const std::string& audio = "none") {
        const fs::path out_file    = root / "out.txt";
        const fs::path script_file = root / "input.script";
        std::ofstream(script_file) << script;
        std::vector<std::string> env = {
            "KALV_VIDEO=headless", "KALV_AUDIO=" + audio, "KALV_DRIVE_C=" + (root / "c").string(),
            "KALV_SCRIPT=" + (script.empty() ? std::string() : script_file.string()),
            "PATH=/usr/bin:/bin"};
        if (const char* asan = std::getenv("ASAN_OPTIONS"))
            env.push_back(std::string("ASAN_OPTIONS=") + asan);
        const std::string path             = "./" + program;
        std::vector<std::string> argv_text = {path};
        argv_text.insert(argv_text.end(), args.begin(), args.end());
        const pid_t pid = fork();
        if (pid == 0) {
            if (chdir(install.c_str()) != 0) _exit(126);
            const int fd = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 1);
            dup2(fd, 2);
            std::vector<char*> argv, envp;
            for (std::string& a : argv_text)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            for (std::string& e : env)
                envp.push_back(e.data());
            envp.push_back(nullptr);
            execve(path.c_str(), argv.data(), envp.data());
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        RunResult result;
        result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::ifstream in(out_file);
        std::stringstream text;
        text << in.rdbuf();
        result.out = text.str();
        return result;
    }

    fs::path root, install;
};

TEST_F(MainProgram, HelpOptionPrintsTheHelpTextAndEndsWithOne) {
    const RunResult r = run({"/?"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "Kalvorent Help options:\n"
                     "    /iirq(n)        set sound irq=n.\n"
                     "    /idma(n)        set sound dma=n.\n"
                     "    /iio(n)         set sound io=n.\n"
                     "    /s              no sound.\n");
}

TEST_F(MainProgram, BadOptionIsNamedFromItsSecondCharacter) {
    const RunResult r = run({"/c1", "-xylophone"});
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
        const RunResult r = run({"/c1", "plain", "-Q"}, "", c.program);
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
    const RunResult r = run({});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "data/hpal01.dat not found\ndata/hreq.dat not found\n"
                     "2 error(s) occured.exiting.\n");
    // The low-resolution set is a set of its own.
    fs::remove(install / "data" / "lpointer.tab");
    const RunResult low = run({"/l"});
    EXPECT_EQ(low.exit_code, 1);
    EXPECT_EQ(low.out, "data/lpointer.tab not found\n1 error(s) occured.exiting.\n");
}

TEST_F(MainProgram, StartsRunsAndShutsDownCleanly) {
    // F10 held drops a mission and, at the end of its result, quits.
    const RunResult r = run({"/s"}, "200 mouse 320 200\n210 button left down\n220 button left up\n"
                                    "400 key 44 down\n");
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(r.out, "");
    const RunResult sound = run({}, "400 key 44 down\n");
    EXPECT_EQ(sound.exit_code, 0) << sound.out;
}

// Peak of the 16-bit samples after the 44-byte header; 0 for a missing file.
int wav_peak(const fs::path& wav) {
    std::ifstream in(wav, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    int peak = 0;
    for (size_t i = 44; i + 1 < bytes.size(); i += 2) {
        const int v = int16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8);
        peak        = std::max(peak, std::abs(v));
    }
    return peak;
}

TEST_F(MainProgram, AMissionIsHeardUnlessSoundIsSwitchedOff) {
    // A click sends the first agent walking; its steps are heard.
    const std::string script = "200 mouse 420 260\n210 button left down\n220 button left up\n"
                               "700 key 44 down\n";
    const fs::path wav       = root / "sound.wav";
    const RunResult r        = run({}, script, "main", "wav:" + wav.string());
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_GT(wav_peak(wav), 500);

    fs::remove(wav);
    const RunResult quiet = run({"/s"}, script, "main", "wav:" + wav.string());
    EXPECT_EQ(quiet.exit_code, 0) << quiet.out;
    EXPECT_EQ(wav_peak(wav), 0);
}

} // namespace
