// The machine core: settings, the clock and its device schedule, interrupt
// delivery, ports, vectors, screenshots, WAV output and power-off.
#include "host/backend.h"
#include "host/host.h"
#include "host/machine_detail.h"
#include "tests/support/png_read.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

namespace {

// Shared start for the machine tests. The host's state is global, so each test begins with a reset
// onto a drive C directory under the test temp directory. A reset leaves added devices in place,
// so a test that adds one has to remove it again.
class Machine : public ::testing::Test {
  protected:
    void SetUp() override { host_reset(::testing::TempDir() + "kalv_machine_c"); }
};

// --- Settings -------------------------------------------------------------

std::map<std::string, std::string> g_env;

// Stands in for getenv: null for an unset name, otherwise a pointer into g_env that is good only
// until the map changes.
const char* fake_env(const char* name) {
    auto it = g_env.find(name);
    return it == g_env.end() ? nullptr : it->second.c_str();
}

TEST(HostSettings, FromTheEnvironment) {
    struct Case {
        std::map<std::string, std::string> env;
        bool ok, headless;
        // An empty drive_c means the row doesn't check it. In rows with ok false, headless and
        // audio are fillers that are not compared.
        std::string audio, drive_c;
    };
    const Case cases[] = {
        {{{"HOME", "/h"}}, true, true, "none", "/h/.local/share/kalvorent/c"},
        {{{"HOME", "/h"}, {"DISPLAY", ":0"}}, true, false, "sdl", "/h/.local/share/kalvorent/c"},
        {{{"HOME", "/h"}, {"WAYLAND_DISPLAY", "w"}}, true, false, "sdl", ""},
        {{{"HOME", "/h"}, {"DISPLAY", ":0"}, {"KALV_VIDEO", "headless"}}, true, true, "none", ""},
        {{{"HOME", "/h"}, {"KALV_VIDEO", "sdl"}, {"KALV_AUDIO", "none"}}, true, false, "none", ""},
        {{{"HOME", "/h"}, {"KALV_AUDIO", "wav:/t/a.wav"}}, true, true, "wav:/t/a.wav", ""},
        {{{"KALV_DRIVE_C", "/c"}}, true, true, "none", "/c"},
        {{{"HOME", "/h"}, {"KALV_VIDEO", "x11"}}, false, true, "", ""},
        {{{"HOME", "/h"}, {"KALV_AUDIO", "wav:"}}, false, true, "", ""},
        {{{"HOME", "/h"}, {"KALV_AUDIO", "loud"}}, false, true, "", ""},
    };
    for (const Case& c : cases) {
        g_env = c.env;
        // Fresh settings for each row, so nothing carries over from the row before.
        HostSettings s;
        std::string error;
        bool ok = parse_host_settings(fake_env, s, error);
        ASSERT_EQ(ok, c.ok) << error;
        if (!ok) {
            // The message has to name the offending variable, and both that the bad rows set begin
            // with KALV_.
            EXPECT_NE(error.find("KALV_"), std::string::npos);
            continue;
        }
        EXPECT_EQ(s.headless, c.headless);
        EXPECT_EQ(s.audio, c.audio);
        if (!c.drive_c.empty()) {
            EXPECT_EQ(s.drive_c, c.drive_c);
        }
    }
    g_env = {{"HOME", "/h"}, {"KALV_SCRIPT", "in.txt"}, {"KALV_NET", "peer=1.2.3.4"}};
    HostSettings s;
    std::string error;
    ASSERT_TRUE(parse_host_settings(fake_env, s, error));
    EXPECT_EQ(s.script, "in.txt");
    EXPECT_EQ(s.net, "peer=1.2.3.4");
}

TEST_F(Machine, ResetGivesAHeadlessPowerOnState) {
    EXPECT_TRUE(host_settings().headless);
    EXPECT_FALSE(host_realtime());
    EXPECT_EQ(host_settings().drive_c, ::testing::TempDir() + "kalv_machine_c");
    EXPECT_TRUE(std::filesystem::is_directory(host_settings().drive_c));
    EXPECT_EQ(host_clock(), 0u);
    EXPECT_TRUE(host_interrupts_enabled());
}

// --- Clock and devices -------------------------------------------------------

constexpr uint64_t kPeriod = 5000;
std::vector<uint64_t> g_ticks;

void periodic_tick(uint64_t now) {
    g_ticks.push_back(now);
}
// The next multiple of kPeriod strictly after now: 4999 gives 5000, but 5000 gives 10000. A tick
// just served is therefore not reported as due again at the same instant.
uint64_t periodic_next(uint64_t now) {
    return (now / kPeriod + 1) * kPeriod;
}

TEST_F(Machine, PollStepsIdleJumpsToTheNextEvent) {
    g_ticks.clear();
    host_add_device("test", periodic_tick, periodic_next);
    uint64_t before = host_clock();
    host_poll();
    EXPECT_GT(host_clock(), before);
    // A poll costs only a few clock units. It must not jump ahead to the device's event at 5000 as
    // an idle call may.
    EXPECT_LT(host_clock(), before + 10);
    while (g_ticks.empty())
        host_idle(); // other devices may be due on the way
    // Exactly the due time: the idle call that reaches the event stops there and doesn't
    // overshoot.
    EXPECT_EQ(host_clock(), kPeriod);
    ASSERT_EQ(g_ticks.size(), 1u);
    EXPECT_EQ(g_ticks[0], kPeriod);
    // Already due: a busy wait still lets a little time pass.
    host_idle();
    EXPECT_GT(host_clock(), kPeriod);
    // Left in place, the device would survive the next reset and add ticks to g_ticks during later
    // tests.
    host_remove_device("test");
}

TEST_F(Machine, AdvanceStopsAtEveryEvent) {
    g_ticks.clear();
    host_add_device("test", periodic_tick, periodic_next);
    host_advance(10 * kPeriod);
    // One call covers clock 0 to 50000. The tick due at 50000 itself is included, and each tick
    // sees its own due time as now, not the end of the advance.
    ASSERT_EQ(g_ticks.size(), 10u);
    for (size_t i = 0; i < g_ticks.size(); ++i)
        EXPECT_EQ(g_ticks[i], (i + 1) * kPeriod);
    EXPECT_EQ(host_clock(), 10 * kPeriod);
    host_remove_device("test");
}

// The due time that fixed_next reports; UINT64_MAX puts it out of reach, so the device stays quiet
// until a test changes it.
uint64_t g_due = UINT64_MAX;
uint64_t fixed_next(uint64_t) {
    return g_due;
}

TEST_F(Machine, DevicesAreReplacedByNameAndRescheduled) {
    g_ticks.clear();
    g_due = UINT64_MAX;
    host_add_device("test", periodic_tick, fixed_next);
    host_add_device("test", periodic_tick, fixed_next); // the same device, once
    g_due = 700;
    // The host isn't told when g_due changes, so it has to be asked to query the devices again
    // before 700 can take effect.
    host_reschedule();
    while (g_ticks.empty())
        host_idle();
    EXPECT_EQ(host_clock(), 700u);
    // Had the second add made a second entry, 700 would appear twice here.
    EXPECT_EQ(g_ticks, (std::vector<uint64_t>{700}));
    // A reset keeps the devices and asks them again.
    g_due = 900;
    // The clock returns to 0, so 900 counts from the new start. g_ticks is not cleared, which is
    // why the loop below waits for a second entry.
    host_reset();
    while (g_ticks.size() < 2)
        host_idle();
    EXPECT_EQ(host_clock(), 900u);
    EXPECT_EQ(g_ticks, (std::vector<uint64_t>{700, 900}));
    host_remove_device("test");
}

// An outside wait that sleeps longer than it was asked to, as a busy
// machine's does, and says how the clock goes meanwhile.
constexpr int kOversleepMs = 30;
IdleWait g_wait_mode       = IdleWait::kNothing;
int g_waits                = 0;
// Sleeps for real 30 ms whatever it was asked for, except in kNothing mode, where it returns at
// once. The count shows whether the host consulted it at all.
IdleWait oversleeping_wait(uint64_t) {
    ++g_waits;
    if (g_wait_mode != IdleWait::kNothing)
        std::this_thread::sleep_for(std::chrono::milliseconds(kOversleepMs));
    return g_wait_mode;
}

TEST_F(Machine, IdleWaitsOnTheWorldMoveTheClockAsTheWaiterSays) {
    const struct {
        const char* what;
        IdleWait mode;
        bool retrace_polled;
        bool waited;
        // Bounds on how far one idle call moves the clock. kPitHz is one second in clock units, so
        // the kFollows row must move by at least the 30 ms slept and at most a full second, which
        // leaves room for a slow test machine.
        uint64_t least, most; // the clock after one idle wait
    } cases[] = {
        {"nothing to wait for: the next event", IdleWait::kNothing, false, true, 1, kPeriod},
        {"the real time, oversleep included", IdleWait::kFollows, false, true,
         kPitHz * kOversleepMs / 1000, kPitHz},
        {"held in a command: the clock stands", IdleWait::kStands, false, true, 0, 0},
        {"a spin on the retrace: the display's time", IdleWait::kFollows, true, false, 1, kPeriod},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host_reset();
        g_ticks.clear();
        g_waits                 = 0;
        g_wait_mode             = c.mode;
        const IdleWaiter before = host_set_idle_waiter(oversleeping_wait);
        host_add_device("test", periodic_tick, periodic_next);
        // 0x3DA is the VGA status port with the retrace bit. Reading it before the idle call marks
        // the program as spinning on the display, and then the waiter must not be called.
        if (c.retrace_polled) inp(0x3DA);
        const uint64_t from = host_clock();
        host_idle();
        // Waiter and device are taken out before the checks, because a failing ASSERT leaves the
        // test at once and would otherwise leave them installed.
        host_set_idle_waiter(before);
        host_remove_device("test");
        EXPECT_EQ(g_waits > 0, c.waited);
        EXPECT_GE(host_clock() - from, c.least);
        EXPECT_LE(host_clock() - from, c.most);
        // Every tick on the way was served, in its place.
        ASSERT_EQ(g_ticks.size(), host_clock() / kPeriod);
        for (size_t i = 0; i < g_ticks.size(); ++i)
            EXPECT_EQ(g_ticks[i], (i + 1) * kPeriod);
    }
}

// --- Interrupt delivery ----------------------------------------------------------

std::vector<std::string> g_log;
// When false, timer_handler returns without ending its interrupt, so IRQ 0 stays in service.
bool g_send_eoi = true;
bool g_in_timer = false;

// Raises IRQ 1 and polls while IRQ 0 is still being handled. If the host nested handlers,
// key_handler would see g_in_timer set and log "9 inside 8"; if it left interrupts on, the first
// entry would read "8 with IF".
void timer_handler() {
    g_log.push_back(host_interrupts_enabled() ? "8 with IF" : "8");
    pic_raise(1);
    g_in_timer = true;
    host_poll(); // a host entry inside a handler delivers nothing
    g_in_timer = false;
    if (g_send_eoi) outp(0x20, 0x20);
}

void key_handler() {
    g_log.push_back(g_in_timer ? "9 inside 8" : "9");
    outp(0x20, 0x20);
}

class Delivery : public Machine {
  protected:
    void SetUp() override {
        // The reset must come first: it puts the BIOS vectors back and would undo the two
        // installed below.
        Machine::SetUp();
        g_log.clear();
        g_send_eoi = true;
        dos_set_vector(8, timer_handler);
        dos_set_vector(9, key_handler);
    }
};

TEST_F(Delivery, HandlersRunOneAtATimeWithInterruptsOff) {
    pic_raise(0);
    host_poll();
    // A single poll delivers both: IRQ 1, raised inside the timer handler, runs once that handler
    // has ended and returned.
    EXPECT_EQ(g_log, (std::vector<std::string>{"8", "9"}));
    EXPECT_FALSE(pic_in_service(0));
    EXPECT_FALSE(pic_in_service(1));
    EXPECT_TRUE(host_interrupts_enabled());
}

TEST_F(Delivery, ClearedFlagHoldsDeliveryBack) {
    bool was = host_disable_interrupts();
    EXPECT_TRUE(was);
    pic_raise(0);
    host_poll();
    host_idle();
    EXPECT_TRUE(g_log.empty());
    host_restore_interrupts(was);
    // No poll comes in between: restoring the flag delivers what was pending by itself.
    EXPECT_EQ(g_log, (std::vector<std::string>{"8", "9"}));
}

TEST_F(Delivery, InServiceIrqHoldsItselfAndLessUrgentOnesBack) {
    g_send_eoi = false;
    pic_raise(0);
    host_poll();
    EXPECT_TRUE(pic_in_service(0));
    pic_raise(0);
    host_poll();
    // The second IRQ 0 and the IRQ 1 raised by the first handler are both pending, held back by
    // the IRQ 0 still in service.
    EXPECT_EQ(g_log, (std::vector<std::string>{"8"}));
    g_send_eoi = true;
    outp(0x20, 0x20); // the non-specific end clears the most urgent
    EXPECT_FALSE(pic_in_service(0));
    host_poll();
    // IRQ 0 goes first as the more urgent. Its handler raises IRQ 1 again while that is already
    // pending, and the two requests merge into a single "9".
    EXPECT_EQ(g_log, (std::vector<std::string>{"8", "8", "9"}));
}

TEST_F(Delivery, SpecificEndOfInterrupt) {
    g_send_eoi = false;
    pic_raise(0);
    host_poll();
    EXPECT_TRUE(pic_in_service(0));
    // A specific end of interrupt is 0x60 plus the IRQ number, so 0x61 names IRQ 1 and 0x60 names
    // IRQ 0.
    outp(0x20, 0x61); // IRQ 1 is not in service: nothing changes
    EXPECT_TRUE(pic_in_service(0));
    outp(0x20, 0x60);
    EXPECT_FALSE(pic_in_service(0));
}

TEST_F(Delivery, SoftwareCallRunsTheVectorWithInterruptsOff) {
    // Runs the handler straight from the vector without an IRQ being raised, so no poll is needed.
    pic_call_vector(9);
    EXPECT_EQ(g_log, (std::vector<std::string>{"9"}));
    EXPECT_TRUE(host_interrupts_enabled());
}

// --- Vectors and ports ------------------------------------------------------------

TEST_F(Machine, VectorsStartAtTheBiosHandlers) {
    EXPECT_EQ(dos_get_vector(8), bios_vector(8));
    EXPECT_EQ(dos_get_vector(9), bios_vector(9));
    EXPECT_NE(bios_vector(8), bios_vector(9));
    dos_set_vector(8, key_handler);
    EXPECT_EQ(dos_get_vector(8), key_handler);
    host_reset();
    EXPECT_EQ(dos_get_vector(8), bios_vector(8));
}

// No handler is installed for IRQ 5, so the default one must send the end of interrupt; otherwise
// IRQ 5 would stay in service and block itself and less urgent ones.
TEST_F(Machine, UnusedIrqIsEndedByTheBios) {
    pic_raise(5);
    host_poll();
    EXPECT_FALSE(pic_in_service(5));
}

UBYTE g_port_bytes[2];
void test_port_write(UWORD port, UBYTE v) {
    g_port_bytes[port - 0x300] = v;
}
// Each port answers with its own value, 0x10 at 0x300 and 0x11 at 0x301, so a word read shows
// which byte came from where.
UBYTE test_port_read(UWORD port) {
    return static_cast<UBYTE>(0x10 + (port - 0x300));
}

TEST_F(Machine, PortsDispatchAndWordsSplitLowFirst) {
    // An unregistered port reads as 0xFF, and the write after it has no effect to check beyond
    // returning normally.
    EXPECT_EQ(inp(0x2F0), 0xFF); // nothing there
    outp(0x2F0, 1);
    port_register(0x300, test_port_read, test_port_write);
    port_register(0x301, test_port_read, test_port_write);
    outpw(0x300, 0xBBAA);
    EXPECT_EQ(g_port_bytes[0], 0xAA);
    EXPECT_EQ(g_port_bytes[1], 0xBB);
    EXPECT_EQ(inpw(0x300), 0x1110);
    port_register(0x300, nullptr, nullptr);
    port_register(0x301, nullptr, nullptr);
}

// --- Screenshots, sound, power-off -------------------------------------------------

bool g_source_shows = true;
// Fills in a 3 x 2 picture even when it returns false, so a host that ignored the result would be
// caught by the size. Pixels are 0xAARRGGBB: 0xFF102030 comes out in the PNG as 0x10, 0x20, 0x30.
bool test_picture(std::vector<uint32_t>& pixels, int& w, int& h) {
    w      = 3;
    h      = 2;
    pixels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF102030, 0xFFFFFFFF, 0xFF000000};
    return g_source_shows;
}

TEST_F(Machine, ScreenshotIsThePictureOrBlack) {
    const TempDir temp("shots");
    ASSERT_FALSE(temp.path().empty());
    const std::string dir = (temp.path() / "a/b").string();
    PngRgb png;

    VideoSource installed = host_video_source();
    host_set_video_source(nullptr);
    ASSERT_TRUE(host_screenshot(dir + "/none.png")); // parent directories made
    ASSERT_TRUE(png.read(dir + "/none.png"));
    EXPECT_EQ(png.w, 640);
    EXPECT_EQ(png.h, 480);
    EXPECT_EQ(std::count(png.rgb.begin(), png.rgb.end(), 0), 640 * 480 * 3);

    g_source_shows = true;
    host_set_video_source(test_picture);
    ASSERT_TRUE(host_screenshot(dir + "/shown.png"));
    ASSERT_TRUE(png.read(dir + "/shown.png"));
    EXPECT_EQ(png.w, 3);
    EXPECT_EQ(png.h, 2);
    EXPECT_EQ(png.rgb, (std::vector<uint8_t>{255, 0, 0, 0, 255, 0, 0, 0, 255, 0x10, 0x20, 0x30, 255,
                                             255, 255, 0, 0, 0}));

    g_source_shows = false;
    ASSERT_TRUE(host_screenshot(dir + "/off.png"));
    ASSERT_TRUE(png.read(dir + "/off.png"));
    // 640 rather than 3: a source that reports nothing shown gives the same black picture as no
    // source.
    EXPECT_EQ(png.w, 640);
    host_set_video_source(installed);

    const std::string blocker = (temp.path() / "file").string();
    // A plain file where a directory would be needed, so the parent can't be created and the
    // screenshot must report failure.
    write_file(blocker, "x");
    EXPECT_FALSE(host_screenshot(blocker + "/x.png"));
}

// Interleaved stereo, two samples a frame: 1000 on the left, -1000 on the right.
void constant_source(int16_t* out, int frames) {
    for (int i = 0; i < frames * 2; ++i)
        out[i] = static_cast<int16_t>(i % 2 ? -1000 : 1000);
}

// Each byte goes through uint8_t first, since a negative char would otherwise spread its sign over
// the higher bytes. The top byte is widened to 32 unsigned bits before the shift so that it can't
// overflow an int.
uint32_t le32(const std::vector<char>& b, size_t at) {
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
           static_cast<uint8_t>(b[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

TEST_F(Machine, WavFileHoldsTheVirtualTime) {
    const TempDir temp("wav");
    ASSERT_FALSE(temp.path().empty());
    const std::string path = (temp.path() / "sound.wav").string();
    audio_out_configure("wav:" + path);
    host_advance(kPitHz / 2); // half a second before any sound
    host_set_audio_source(constant_source, 22050);
    host_advance(kPitHz / 2);
    // Closed before reading, so that the samples and the sizes in the header are complete on disk.
    audio_out_close();
    std::ifstream in(path, std::ios::binary);
    std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(b.size(), 44u);
    EXPECT_EQ(std::string(b.data(), 4), "RIFF");
    EXPECT_EQ(std::string(b.data() + 8, 8), "WAVEfmt ");
    EXPECT_EQ(le32(b, 24), 22050u);
    uint32_t data = le32(b, 40);
    EXPECT_EQ(data, b.size() - 44);
    // The RIFF size leaves out its own 8 leading bytes: a 44-byte header less 8 is 36, plus the
    // data.
    EXPECT_EQ(le32(b, 4), data + 36);
    uint64_t frames = data / 4;
    // Four bytes a frame, two channels of 16 bits. The silent first half second counts too, at the
    // rate the source brought later, so one second of clock gives about 22050 frames.
    EXPECT_EQ(frames, host_clock() * 22050 / kPitHz);
    EXPECT_NEAR(static_cast<double>(frames), 22050.0, 2.0);
    // Silence until the source came, then its samples.
    auto sample = [&](uint64_t frame) {
        // The left sample of a frame, low byte first after the 44-byte header: frame 100 starts at
        // byte 444.
        return static_cast<int16_t>(static_cast<uint8_t>(b[44 + frame * 4]) |
                                    static_cast<uint8_t>(b[45 + frame * 4]) << 8);
    };
    // Frame 100 lies well inside the first half second, roughly 11025 frames, before the source
    // was set.
    EXPECT_EQ(sample(100), 0);
    EXPECT_EQ(sample(frames - 1), 1000);
}

TEST_F(Machine, PowerOffEndsTheProgramWithItsCode) {
    // The call ends the process, so the exit check runs it in a child process and the test program
    // itself carries on.
    EXPECT_EXIT(host_power_off(3), ::testing::ExitedWithCode(3), "");
}

} // namespace
