// What the host's own devices share with the machine core. Nothing outside
// host/ (and its tests) includes this header.
#pragma once

#include "host/machine.h"

#include <cstdint>
#include <string>

// The processor's view of interrupts: the interrupt flag, the handlers running,
// and the PIC's raised and in-service IRQs. host_poll() reads `pending` on
// every entry, so it lives in one plain global.
struct CpuState {
    bool if_flag        = true;
    int depth           = 0; // interrupt handlers (or the mouse event handler) running
    uint16_t pending    = 0; // raised, not yet delivered
    uint16_t in_service = 0;
};
extern CpuState g_cpu;

// Runs `fn` as an interrupt handler: interrupts off and the depth counted, so
// a host entry from inside it delivers nothing.
void host_run_handler(void (*fn)());

// --- pic -------------------------------------------------------------------
// Delivers the due IRQs when the interrupt flag allows (called by the machine).
void pic_deliver();
// Ends IRQ `irq` (the specific end-of-interrupt command).
void pic_eoi(int irq);
// A device can act when its IRQ is delivered (the keyboard latches its next
// byte) and when it is ended (the keyboard raises the next one).
using IrqHook = void (*)();
void pic_set_hooks(int irq, IrqHook on_deliver, IrqHook on_eoi);

// --- BIOS and driver handlers that the vectors hold at power-on --------------
void bios_int8();   // pit.cpp: the BIOS clock
void bios_int9();   // keyboard.cpp: the type-ahead ring
void mouse_irq12(); // mouse.cpp: the driver's own handler (vector 74h)
constexpr int kMouseIrq = 12;

// --- machine -----------------------------------------------------------------
// Parses the settings from an environment lookup; false with a message on a
// value that cannot be used.
using EnvLookup = const char* (*)(const char* name);
bool parse_host_settings(EnvLookup env, HostSettings& out, std::string& error);
void host_remove_device(const char* name);
VideoSource host_video_source();

// Fetches the picture of the video source: false (and a black 640 x 480
// picture) when there is no source or it shows nothing.
bool host_grab_picture(std::vector<uint32_t>& pixels, int& width, int& height);

// --- audio_out -----------------------------------------------------------------
// Selects where the audio source goes: "none", "sdl" or "wav:PATH". Closing
// writes what is due and finishes the file.
void audio_out_configure(const std::string& mode);
void audio_out_close();

// --- png -------------------------------------------------------------------------
bool write_png(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height);
