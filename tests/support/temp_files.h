// Temporary directories and whole-file reads and writes for the tests, the
// benchmarks and the fuzz targets. ctest runs every test in a process of its
// own, and other build directories may run the same tests at the same time:
// each directory is made fresh by mkdtemp, never under a fixed name.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

// A new, empty directory /tmp/kalv_<tag>_XXXXXX (canonical); empty on failure.
inline std::filesystem::path make_temp_dir(const std::string& tag) {
    std::string templ = "/tmp/kalv_" + tag + "_XXXXXX";
    if (mkdtemp(templ.data()) == nullptr) return {};
    return std::filesystem::canonical(templ);
}

// A directory of make_temp_dir, removed with all it holds when the object goes.
class TempDir {
  public:
    explicit TempDir(const std::string& tag) : path_(make_temp_dir(tag)) {}
    ~TempDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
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
