// ffmpeg as an outside decoder of our FLC files: found on the PATH, run on a
// file with fixed arguments, its raw pal8 frames (each 320 x 200 bytes and a
// palette of 256 0xAARRGGBB words) read from a pipe.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

// The ffmpeg program on the PATH; empty when there is none.
inline std::string find_ffmpeg() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start     = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::filesystem::path candidate =
            std::filesystem::path(dirs.substr(start, end - start)) / "ffmpeg";
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    return {};
}

// Runs ffmpeg on `input` and hands every piece of its output to
// sink(bytes, count) as it comes; false when it cannot start or fails.
template <typename Sink>
bool ffmpeg_pal8_frames(const std::string& ffmpeg, const std::string& input, Sink&& sink) {
    std::vector<std::string> args = {ffmpeg, "-v",       "error",    "-nostdin",  "-f",
                                     "flic", "-i",       input,      "-fps_mode", "passthrough",
                                     "-f",   "rawvideo", "-pix_fmt", "pal8",      "-"};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid    = 0;
    const int rc = posix_spawn(&pid, ffmpeg.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    bool ok = rc == 0;
    if (ok) {
        static uint8_t buf[1 << 16];
        ssize_t n;
        while ((n = read(out[0], buf, sizeof buf)) > 0)
            sink(buf, size_t(n));
        int status = 0;
        waitpid(pid, &status, 0);
        ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    close(out[0]);
    return ok;
}
