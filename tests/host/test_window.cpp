// The window back end under a real X server (Xvfb, when the machine has it):
// before any mouse motion the driver's first movement event is where the real
// pointer is, or the middle of the logical space when the pointer is outside
// the window, so a mission does not open scrolled into a corner.
#include "host/backend.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace {

namespace fs = std::filesystem;

constexpr int kScreenW = 1280, kScreenH = 1024;
constexpr int kWindowW = 960, kWindowH = 720; // the window opens centred at this size

std::string find_xvfb() {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        fs::path p = fs::path(dir) / "Xvfb";
        if (access(p.c_str(), X_OK) == 0) return p.string();
    }
    return "";
}

// Whether the X server of display `number` takes a client on its local
// socket now (the abstract one, or the one in /tmp/.X11-unix).
bool accepts_clients(int number) {
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    for (const bool abstract : {true, false}) {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0) return false;
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path + (abstract ? 1 : 0), path.c_str(), sizeof addr.sun_path - 2);
        const socklen_t size =
            socklen_t(offsetof(sockaddr_un, sun_path) + (abstract ? 1 : 0) + path.size());
        const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), size) == 0;
        close(fd);
        if (ok) return true;
    }
    return false;
}

// An X server of our own on a free display number, gone with the suite.
class Window : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        const std::string xvfb = find_xvfb();
        if (xvfb.empty()) return;
        int fds[2];
        if (pipe(fds) != 0) return;
        server_ = fork();
        if (server_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            const std::string screen =
                std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24";
            execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                  "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // The server writes its display number, then a newline in a write of
        // its own, once it accepts clients. The pipe stays open for both: a
        // server that cannot write the newline ends, and on a busy machine
        // it may be held up between the two.
        std::string text;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (text.find('\n') == std::string::npos && text.size() < 16 &&
               poll(&p, 1, 60000) == 1 && read(fds[0], &c, 1) == 1)
            text += c;
        close(fds[0]);
        if (text.find('\n') == std::string::npos) return;
        // Then wait until it takes a client, or SDL would quietly take its
        // offscreen driver.
        const int number = std::atoi(text.c_str());
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!accepts_clients(number)) {
            if (std::chrono::steady_clock::now() > until) return;
            usleep(50000);
        }
        display_ = ":" + std::to_string(number);
    }
    static void TearDownTestSuite() {
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
        }
        server_ = -1;
        display_.clear();
    }
    void SetUp() override {
        if (display_.empty()) GTEST_SKIP() << "no X server (Xvfb) on this machine";
    }

    // Where the probe's driver reports the pointer, started with the real
    // pointer at screen position (x, y).
    static std::pair<int, int> first_pointer(int x, int y) {
        TempDir dir("kalv_window");
        fs::copy_file(fs::path(KALV_BUILD_DIR) / "bin/window_probe", dir.path() / "window_probe");
        // Only the X server will do: no silent fall-back to a driver that
        // shows nothing.
        std::vector<std::string> env = {"DISPLAY=" + display_,
                                        "SDL_VIDEODRIVER=x11",
                                        "KALV_VIDEO=sdl",
                                        "KALV_AUDIO=none",
                                        "KALV_DRIVE_C=" + (dir.path() / "c").string(),
                                        "PATH=/usr/bin:/bin"};
        if (const char* asan = std::getenv("ASAN_OPTIONS"))
            env.push_back(std::string("ASAN_OPTIONS=") + asan);
        ProgramRun r =
            run_program(dir.path(), "window_probe", {std::to_string(x), std::to_string(y)}, env,
                        dir.path() / "out.txt");
        EXPECT_EQ(r.exit_code, 0) << r.out;
        std::istringstream in(r.out.substr(std::min(r.out.find("pointer "), r.out.size())));
        std::string word;
        int px = -1, py = -1;
        in >> word >> px >> py;
        return {px, py};
    }

    static inline pid_t server_ = -1;
    static inline std::string display_;
};

TEST_F(Window, TheFirstMovementEventIsWhereTheRealPointerIs) {
    const int left = (kScreenW - kWindowW) / 2, top = (kScreenH - kWindowH) / 2;
    struct Case {
        const char* where;
        int wx, wy; // in the window; outside it when negative
    } cases[] = {
        {"middle of the window", kWindowW / 2, kWindowH / 2},
        {"towards the top left", 120, 90},
        {"towards the bottom right", 900, 700},
        {"outside the window", -150, -150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        int x = 320, y = 200; // the driver's own position
        if (c.wx >= 0) window_to_logical(letterbox(kWindowW, kWindowH), 640, 480, c.wx, c.wy, x, y);
        // inside the range the probe sets, as the game sets it
        EXPECT_EQ(first_pointer(left + c.wx, top + c.wy),
                  std::make_pair(std::min(x, 638), std::min(y, 398)));
    }
}

} // namespace
