// What the host's own devices share with the machine core. Nothing outside
// host/ (and its tests) includes this header.
#pragma once

#include "host/chain.h"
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
// writes what is due and finishes the file, and says where the WAV file stands.
void audio_out_configure(const std::string& mode);
AudioPosition audio_out_close();
// Around a child of the chain: the WAV file written up to now and closed, then
// opened again to go on at the position the child handed back (or at the
// parent's own, when none came back).
AudioPosition audio_out_suspend();
void audio_out_resume(const AudioPosition& at);

// --- chain ---------------------------------------------------------------------
// The machine stopped at the present for a child (window hidden, WAV closed),
// then resumed where the child left it (null: nothing came back).
ChainPosition host_chain_pause();
void host_chain_resume(const ChainPosition* back);

// --- script ----------------------------------------------------------------------
// Index of the next event to play, and a jump to one (events before it are
// taken as played by another program of the chain).
uint64_t script_position();
void script_seek(uint64_t next);

// --- pit ---------------------------------------------------------------------------
// The BIOS clock set as another program of the chain left it, the timer's next
// tick taken from now, so that the time the machine ran elsewhere is owed no
// ticks.
void pit_continue(ULONG bios_ticks);

// --- png -------------------------------------------------------------------------
bool write_png(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height);
