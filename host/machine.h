// The machine: start-up of the host, its clock, interrupt delivery and the
// back end (sdl window or headless run).
//
// Interrupts are delivered on the program's own thread: whenever the program
// enters the host (a port access, a DOS, BIOS, mouse or DPMI call, a video copy)
// host_poll() runs the handlers that are due, provided the interrupt flag is
// set and no handler is running. Busy waits call host_idle(), which lets time
// pass until the next event.
//
// Time is counted in clocks of the timer chip (1,193,182 per second). Headless
// runs have a virtual clock that moves only through host_idle() and a small
// step per host entry, so a run is reproducible; sdl runs follow the real
// clock.
#pragma once

#include "kalv/types.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr uint64_t kPitHz = 1193182;

// Settings read from the environment (KALV_VIDEO, KALV_AUDIO, KALV_SCRIPT,
// KALV_DRIVE_C, KALV_NET).
struct HostSettings {
    bool headless    = true;
    bool video_given = false; // KALV_VIDEO was set: no fallback to another back end
    std::string audio;        // "sdl", "none" or "wav:PATH"
    std::string script;       // input script path, empty for none
    std::string drive_c;      // host directory for drive C:
    std::string net;          // NetBIOS stand-in settings
};
const HostSettings& host_settings();

// Starts the host on first use (reads the settings, opens the back end). Every
// host service calls it, so a program need not.
void host_init();
// Closes the back end (writes pending screenshots and audio files).
void host_shutdown();
// Power-on state for tests: headless, virtual clock at 0, devices reset, no
// script. Keeps the settings' drive C unless `drive_c` is given.
void host_reset(const std::string& drive_c = "");

uint64_t host_clock();              // timer-chip clocks since power-on
void host_poll();                   // deliver what is due; called on every host entry
void host_idle();                   // in a busy wait: let time pass to the next event
void host_advance(uint64_t clocks); // headless/tests: let this much virtual time pass
bool host_realtime();               // true with the sdl back end

// A device that waits on the world outside (the network) takes over the idle
// waits while it has work: it waits up to `max_clocks` for its own events and
// says how the machine's clock goes meanwhile, or returns kNothing at once
// when it has nothing to wait for. Headless, the clock follows the real time
// that passed (kFollows), or stands (kStands) while the program is held in a
// command whose own time-outs run on the real clock.
enum class IdleWait { kNothing, kFollows, kStands };
using IdleWaiter = IdleWait (*)(uint64_t max_clocks);
IdleWaiter host_set_idle_waiter(IdleWaiter waiter); // returns the one it replaces
// The program polled a device of the machine's own (the retrace bit): its
// next idle wait is for that device's time, which no outside wait delays.
void host_note_own_device_poll();

// The processor's interrupt flag (cli/sti). Returns the previous state.
bool host_disable_interrupts();
void host_restore_interrupts(bool enabled);
bool host_interrupts_enabled();

// Scheduling for devices: a device tells the machine when it next needs
// host_poll() to act (timer ticks, retrace edges), so host_idle() can jump there.
using DeviceTick = void (*)(uint64_t now);
using DeviceNext = uint64_t (*)(uint64_t now); // next due time, UINT64_MAX for none
// A device with the same name replaces the earlier one. host_reset() keeps the
// devices and asks each for its next time afresh.
void host_add_device(const char* name, DeviceTick tick, DeviceNext next);
// A device whose next due time changed outside its tick (a timer reprogrammed,
// a video mode set) says so, so that the machine asks every device again.
void host_reschedule();

// Picture and sound sources, installed by the video and sound devices.
// The video source fills 32-bit 0xAARRGGBB pixels and returns false when
// nothing is shown (then the screen is black).
using VideoSource = bool (*)(std::vector<uint32_t>& pixels, int& width, int& height);
void host_set_video_source(VideoSource source);
// The picture may have changed (the video device says so at a retrace): the
// sdl back end shows it soon, if it did. Nothing else makes it present.
void host_frame_ready();
// The sound source mixes `frames` stereo 16-bit frames at `rate` Hz.
using AudioSource = void (*)(int16_t* out, int frames);
void host_set_audio_source(AudioSource source, int rate);

// The picture as the player sees it, as a PNG file. Returns false on failure.
bool host_screenshot(const std::string& path);

// Switch the machine off: the program ends at once with `code`, after the back
// end has written its files; in a chain of programs every program ends so.
[[noreturn]] void host_power_off(int code);
// The program ends with `code` and the machine goes on: back to the program
// that started it, if any (as a DOS program's exit returns to its parent).
[[noreturn]] void host_exit(int code);
