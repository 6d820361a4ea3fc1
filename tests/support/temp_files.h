// Temporary directories and whole-file reads and writes for the tests, the
// benchmarks and the fuzz targets. ctest runs every test in a process of its
// own, and other build directories may run the same tests at the same time:
// each directory is made fresh by mkdtemp, never under a fixed name.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

// The directories of make_temp_dir not yet removed, each with the process that
// made it. A test program that ends in the middle of a test never runs the
// destructors that would remove them: its exit removes what its own process
// made (never what a parent made before it forked). Neither is ever freed, so
// both outlive every static destructor that runs at exit.
struct LiveTempDirs {
    std::mutex lock;
    std::vector<std::pair<pid_t, std::filesystem::path>> dirs;
};
inline LiveTempDirs& live_temp_dirs() {
    static LiveTempDirs* live = new LiveTempDirs;
    return *live;
}
inline void forget_temp_dir(const std::filesystem::path& path) {
    LiveTempDirs& live = live_temp_dirs();
    const std::lock_guard<std::mutex> hold(live.lock);
    std::erase_if(live.dirs, [&](const auto& d) { return d.second == path; });
}
// Removes every directory this process made that is still there.
inline void remove_live_temp_dirs() {
    LiveTempDirs& live = live_temp_dirs();
    const std::lock_guard<std::mutex> hold(live.lock);
    for (const auto& [pid, path] : live.dirs) {
        std::error_code ignored;
        if (pid == getpid()) std::filesystem::remove_all(path, ignored);
    }
    live.dirs.clear();
}

// A new, empty directory /tmp/kalv_<tag>_XXXXXX (canonical); empty on failure.
inline std::filesystem::path make_temp_dir(const std::string& tag) {
    std::string templ = "/tmp/kalv_" + tag + "_XXXXXX";
    if (mkdtemp(templ.data()) == nullptr) return {};
    std::filesystem::path made = std::filesystem::canonical(templ);
    LiveTempDirs& live         = live_temp_dirs();
    const std::lock_guard<std::mutex> hold(live.lock);
    live.dirs.emplace_back(getpid(), made);
    return made;
}

// A directory of make_temp_dir, removed with all it holds when the object goes.
class TempDir {
  public:
    explicit TempDir(const std::string& tag) : path_(make_temp_dir(tag)) {}
    ~TempDir() {
        std::error_code ignored;
        if (path_.empty()) return;
        std::filesystem::remove_all(path_, ignored);
        forget_temp_dir(path_);
    }
    TempDir(const TempDir&)            = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Empty when mkdtemp failed.
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

inline void write_file(const std::filesystem::path& path, const void* data, size_t size) {
    std::ofstream(path, std::ios::binary)
        .write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}
inline void write_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    write_file(path, bytes.data(), bytes.size());
}
inline void write_file(const std::filesystem::path& path, const std::string& text) {
    write_file(path, text.data(), text.size());
}

// The whole file; empty when it is missing.
inline std::vector<uint8_t> read_file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}
inline std::string read_file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
