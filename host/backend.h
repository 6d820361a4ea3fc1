// The back end: what stands between the machine and the person (or the test)
// in front of it. Two implementations: sdl (a window, the real clock) and
// headless (a virtual clock, an input script). The machine core owns the clock
// and the interrupts; a back end only
//   - feeds input to the keyboard controller and the mouse driver,
//   - shows the picture of the video source,
//   - lets the program's thread wait in a busy loop.
// Each back end registers its own periodic work as a machine device (the sdl
// event pump, the headless script), so the machine needs nothing more from it.
#pragma once

#include "host/machine.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class Backend {
  public:
    virtual ~Backend() = default;
    // True when host_clock() follows the real clock.
    virtual bool realtime() const = 0;
    // In a busy wait: block the thread until `until` at most (sdl: no longer
    // than about a millisecond, input is pumped). Headless: nothing.
    virtual void wait(uint64_t now, uint64_t until) = 0;
    // The video device has a new frame ready to be shown.
    virtual void frame_ready() = 0;
    // A child program of the chain runs on this machine (sdl: it shows its own
    // window, so this one is hidden meanwhile).
    virtual void child_running(bool running) {}
};

// A window at 960 x 720; null with `error` set when SDL cannot open one.
std::unique_ptr<Backend> backend_open_sdl(std::string& error);
// The virtual machine. With a script path, the script is read and checked
// (a bad script ends the run with a message) and played from the event numbered
// `first_event`; with `run_limit`, the run ends by itself after a bounded
// virtual time, counted from the chain's power-on.
std::unique_ptr<Backend> backend_open_headless(const std::string& script, bool run_limit,
                                               uint64_t first_event = 0);

// Mapping used by the sdl back end, kept apart from SDL so it can be tested.
// The set-1 code of an SDL scan code number: low byte the code, 100h set for
// keys sent with an E0h prefix; 0 for keys the keyboard does not have.
int sdl_scancode_to_set1(int sdl_scancode);
// The 4:3 picture inside a window of `win_w` x `win_h`, letterboxed.
struct ViewRect {
    int x, y, w, h;
};
ViewRect letterbox(int win_w, int win_h);
// A window position to the logical 640 x 400 space (clamped to it), through
// the geometry of the picture shown (`pic_w` x `pic_h`): in mode 13h the 200
// rows are two logical rows each; in mode 12h the 400 logical rows are picture
// rows 40..439. So the pointer the program draws sits under the real one.
void window_to_logical(const ViewRect& view, int pic_w, int pic_h, int wx, int wy, int& x, int& y);

// A key pressed in the window stays down for the program at least `min_hold`
// host clocks: a program that looks at its keys once a frame would miss a tap
// shorter than a frame. A release that comes later is delivered as it comes;
// an earlier one is held back until the key has been down that long. Keys are
// numbered 0 .. kKeys - 1 (the window's scan code numbers).
class KeyHold {
  public:
    static constexpr int kKeys = 512;

    explicit KeyHold(uint64_t min_hold) : min_hold_(min_hold) {}
    // The key went down at `at`; a release still held back for it is dropped,
    // so the key stays down for the program.
    void press(int key, uint64_t at);
    // The key went up at `at`: true when the release is to be delivered now,
    // false when it is held back until release_due().
    bool release(int key, uint64_t at);
    // The clock at which the next held-back release falls due; UINT64_MAX none.
    uint64_t next_due() const;
    // Takes the held-back releases due at `now` (all of them with UINT64_MAX)
    // and calls `deliver`(key, due clock) for each, in key order.
    template <typename F> void release_due(uint64_t now, F&& deliver) {
        for (int k = 0; k < kKeys; ++k)
            if (due_[size_t(k)] != 0 && due_[size_t(k)] <= now) {
                const uint64_t at = due_[size_t(k)];
                due_[size_t(k)]   = 0;
                deliver(k, at);
            }
    }

  private:
    uint64_t min_hold_;
    std::array<uint64_t, kKeys> pressed_{}; // when each key went down
    std::array<uint64_t, kKeys> due_{};     // a held-back release's clock; 0 none
};
