// The launcher's modules run in the test's own process on a fresh machine:
// the working directory is a temporary world top (with data/) and drive C is
// beside it. Pictures are small fixtures written by the test.
#pragma once

#include "launcher/data.h"
#include "launcher/game.h"
#include "launcher/pchost.h"
#include "launcher/support.h"
#include "launcher/tables.h"

#include "host/host.h"
#include "host/machine_detail.h"
#include "host/script.h"
#include "host/video.h"
#include "library/files.h"
#include "library/screen.h"
#include "tests/support/program_end.h"
#include "tests/support/temp_files.h"

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <csignal>

#include <cstring>
#include <filesystem>
#include <vector>

// A picture file: every pixel (x + 2y) % 256, and a palette whose colour c is
// (c % 64, (c * 3) % 64, (c * 7) % 64) except colour 0 and colour 200, both
// black.
inline std::vector<uint8_t> fixture_picture() {
    std::vector<uint8_t> p(launcher::kPictureBytes);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            p[y * 320 + x] = static_cast<uint8_t>(x + 2 * y);
    for (int c = 0; c < 256; ++c) {
        uint8_t* rgb = p.data() + launcher::kPicturePixels + 3 * c;
        rgb[0]       = static_cast<uint8_t>(c % 64);
        rgb[1]       = static_cast<uint8_t>((c * 3) % 64);
        rgb[2]       = static_cast<uint8_t>((c * 7) % 64);
        if (c == 0 || c == 200) rgb[0] = rgb[1] = rgb[2] = 0;
    }
    return p;
}

// While it lives, files of the process cannot grow past `bytes`: a write
// beyond is cut short (as on a full disk) instead of raising SIGXFSZ.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit cut   = old_;
        cut.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &cut);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }
    FileSizeLimit(const FileSizeLimit&)            = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit old_{};
    void (*old_handler_)(int) = nullptr;
};

class LauncherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(temp.path().empty());
        old_cwd = std::filesystem::current_path();
        std::filesystem::create_directories(temp.path() / "data");
        std::filesystem::current_path(temp.path());
        host_reset((temp.path() / "c").string());
        SetProgramEnd(throw_program_end);
        launcher::set_answer_input(nullptr);
        launcher::TotalAllocation = 0;
        launcher::OldVideoMode    = 0;
        launcher::reset_state();
        launcher::setup_host();
        launcher::setup_game();
    }
    void TearDown() override {
        launcher::reset_game();
        launcher::reset_host();
        SetProgramEnd(nullptr);
        std::filesystem::current_path(old_cwd);
    }

    void write_pictures(const std::vector<std::string>& names) {
        for (const std::string& n : names)
            write_file(temp.path() / "data" / n, fixture_picture());
    }
    std::filesystem::path drive_c() const { return temp.path() / "c"; }
    std::filesystem::path setup_file() const { return drive_c() / "KALV" / "kalv.inf"; }

    // Keys into the BIOS buffer, each pressed and released.
    static void type(std::initializer_list<UBYTE> keys) {
        for (UBYTE k : keys) {
            kbd_feed(k);
            kbd_feed(static_cast<UBYTE>(k | 0x80));
        }
        host_advance(kPitHz / 100); // the keyboard's interrupts are delivered
    }

    TempDir temp{"launcher"};
    std::filesystem::path old_cwd;
};
