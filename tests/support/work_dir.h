// A temporary install for code that runs in the test's own process: root/work
// (with an empty data/) is the working directory and root/c the host's drive C.
#pragma once

#include "tests/support/temp_files.h"

#include "host/machine.h"

#include <filesystem>
#include <string>

class HostWorkDir {
  public:
    explicit HostWorkDir(const std::string& tag) : temp_(tag) {}
    ~HostWorkDir() { leave(); }

    // Makes the directories, enters root/work and resets the host onto
    // root/c; false when there is no temporary directory.
    bool enter() {
        if (temp_.path().empty()) return false;
        std::filesystem::create_directories(work() / "data");
        std::filesystem::create_directories(drive_c());
        old_cwd_     = std::filesystem::current_path();
        old_drive_c_ = host_settings().drive_c;
        std::filesystem::current_path(work());
        host_reset(drive_c().string());
        return true;
    }
    // Back to the directory the test started in, and the host back on its
    // drive C: a later host_reset() would make this one's again.
    void leave() {
        if (old_cwd_.empty()) return;
        std::filesystem::current_path(old_cwd_);
        host_reset(old_drive_c_);
        old_cwd_.clear();
    }

    const std::filesystem::path& root() const { return temp_.path(); }
    std::filesystem::path work() const { return root() / "work"; }
    std::filesystem::path drive_c() const { return root() / "c"; }

    // A file under root/work.
    template <typename Content> void write(const std::string& name, const Content& content) const {
        write_file(work() / name, content);
    }

  private:
    TempDir temp_;
    std::filesystem::path old_cwd_;
    std::string old_drive_c_;
};
