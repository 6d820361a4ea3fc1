// The VGA's registers and memory, shared by the files of the video device.
// Nothing outside host/ (and its tests) includes this header.
#pragma once

#include "kalv/types.h"

#include <cstdint>

constexpr ULONG kVgaPlaneBytes = 0x10000; // the window as each plane sees it

struct VgaState {
    UBYTE mode = 3; // BIOS mode in force
    UBYTE planes[4][kVgaPlaneBytes];
    UBYTE latch[4]      = {};
    UBYTE seq_index     = 0;
    UBYTE map_mask      = 0x0F;
    UBYTE gc_index      = 0;
    UBYTE read_map      = 0;
    UBYTE gc_mode       = 0; // bits 0-1: write mode
    UBYTE bit_mask      = 0xFF;
    UBYTE dac[256][3]   = {};
    UBYTE dac_write     = 0; // DAC write index and component (0..2)
    UBYTE dac_write_c   = 0;
    UBYTE dac_read      = 0;
    UBYTE dac_read_c    = 0;
    UBYTE attribute[16] = {};
    bool refresh        = true;
    bool dirty          = false; // memory or colours changed since the last retrace
    // Mode 13h memory is written as plain memory, unseen by the device: the
    // window as the last retrace found it tells whether it changed.
    UBYTE mcga_seen[320 * 200] = {};
    uint64_t epoch             = 0; // clock at the last mode set: the refresh's phase
    // A frame loop meets each retrace once: the refresh period in which the
    // program last saw the retrace bit, and whether it has drawn or set
    // colours since. Such a retrace reads as over to it.
    uint64_t waited_period = UINT64_MAX;
    bool drawn_after_wait  = false;
};
extern VgaState g_vga;

// Installs the ports, the retrace device and the picture source once.
void vga_install();
// The refresh rate of the mode in force (70 Hz, or 60 Hz in mode 12h).
ULONG vga_refresh_hz();
// Loads the BIOS's default colours for a mode.
void vga_default_colours(UBYTE mode);
bool vga_planar();
// The program (not an interrupt handler) changed video memory or colours.
void vga_note_drawn();
