// The game's programs run as a player runs them: from a copy of the install
// directory of the forged world (built into KALV_BUILD_DIR/world), headless.
#pragma once

#include "tests/support/temp_files.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// root/kalvoren is the copied install directory, root/c the drive C given to
// the programs; all of it goes with the object.
class WorldCopy {
  public:
    explicit WorldCopy(const std::string& tag) : temp_(tag) {}

    // Copies the forged install directory; what is wrong when it cannot.
    std::string make() const {
        if (root().empty()) return "no temporary directory";
        const std::filesystem::path world =
            std::filesystem::path(KALV_BUILD_DIR) / "world" / "kalvoren";
        if (!std::filesystem::exists(world / "main")) return "no forged world at " + world.string();
        std::filesystem::copy(world, install(), std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(drive_c());
        return "";
    }

    const std::filesystem::path& root() const { return temp_.path(); }
    std::filesystem::path install() const { return root() / "kalvoren"; }
    std::filesystem::path drive_c() const { return root() / "c"; }

  private:
    TempDir temp_;
};

struct ProgramRun {
    int exit_code = -1; // 128 + the signal when one ended it
    std::string out;    // its stdout and stderr together
};

// Runs ./<program> in the copy's install directory as a process of its own,
// headless, with `script` as its input script (none when empty) and `audio`
// as its audio output.
inline ProgramRun run_world_program(const WorldCopy& world, const std::string& program,
                                    const std::vector<std::string>& args,
                                    const std::string& script = "",
                                    const std::string& audio  = "none") {
    const std::filesystem::path out_file    = world.root() / "out.txt";
    const std::filesystem::path script_file = world.root() / "input.script";
    write_file(script_file, script);
    std::vector<std::string> env = {
        "KALV_VIDEO=headless", "KALV_AUDIO=" + audio, "KALV_DRIVE_C=" + world.drive_c().string(),
        "KALV_SCRIPT=" + (script.empty() ? std::string() : script_file.string()),
        "PATH=/usr/bin:/bin"};
    if (const char* asan = std::getenv("ASAN_OPTIONS"))
        env.push_back(std::string("ASAN_OPTIONS=") + asan);
    const std::string path             = "./" + program;
    std::vector<std::string> argv_text = {path};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(world.install().c_str()) != 0) _exit(126);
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
    ProgramRun result;
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out       = read_file_text(out_file);
    return result;
}
