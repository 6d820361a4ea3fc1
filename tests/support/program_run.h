// Runs a program as a process of its own, the way a player starts it: in a
// given directory, with a given environment, its output caught.
#pragma once

#include "tests/support/temp_files.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

struct ProgramRun {
    int exit_code = -1; // 128 + the signal when one ended it
    std::string out;    // its stdout and stderr together
};

// The headless environment of a test run: drive C, the input script (none when
// empty) and the audio output; PATH and ASAN_OPTIONS pass through.
inline std::vector<std::string> headless_env(const std::string& drive_c, const std::string& script,
                                             const std::string& audio) {
    std::vector<std::string> env = {"KALV_VIDEO=headless", "KALV_AUDIO=" + audio,
                                    "KALV_DRIVE_C=" + drive_c, "KALV_SCRIPT=" + script,
                                    "PATH=/usr/bin:/bin"};
    if (const char* asan = std::getenv("ASAN_OPTIONS"))
        env.push_back(std::string("ASAN_OPTIONS=") + asan);
    return env;
}

// Starts ./<program> in `dir` with `args` and `env`, its output going to
// `out_file`; its process id.
inline pid_t start_program(const std::filesystem::path& dir, const std::string& program,
                           const std::vector<std::string>& args, std::vector<std::string> env,
                           const std::filesystem::path& out_file) {
    const std::string path             = "./" + program;
    std::vector<std::string> argv_text = {path};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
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
    return pid;
}

// Waits for a program that start_program started; its exit and its output.
inline ProgramRun finish_program(pid_t pid, const std::filesystem::path& out_file) {
    int status = 0;
    waitpid(pid, &status, 0);
    ProgramRun result;
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out       = read_file_text(out_file);
    return result;
}

// Runs ./<program> in `dir` with `args` and `env`; its output goes to `out_file`
// and comes back in the result.
inline ProgramRun run_program(const std::filesystem::path& dir, const std::string& program,
                              const std::vector<std::string>& args, std::vector<std::string> env,
                              const std::filesystem::path& out_file) {
    return finish_program(start_program(dir, program, args, std::move(env), out_file), out_file);
}
