// The video stand-in: BIOS video (interrupt 10h) as named functions and the
// VGA itself.
//
// Video memory lies at linear A0000h of the arena. In mode 13h it is one byte
// per pixel, 320 x 200, read straight from the arena: the game writes it as
// ordinary memory. In mode 12h the four planes of 38,400 bytes are kept by the
// device and reached only through the vga_* calls below, which apply the
// sequencer map mask, the graphics controller's bit mask, write mode (0 or 2),
// latches and read-map select as a CPU access to A0000h + offset would. Text
// mode 3 shows no picture.
//
// Ports: 3C4h/3C5h sequencer (index 2 map mask), 3CEh/3CFh graphics controller
// (index 4 read map, 5 mode, 8 bit mask), 3C7h/3C8h/3C9h DAC (6-bit
// components, three writes or reads per colour), 3DAh input status 1 (bit 3
// vertical retrace: a short pulse at 70 Hz in mode 13h and text mode, 60 Hz in
// mode 12h, following the machine's clock).
#pragma once

#include "kalv/types.h"

#include <cstdint>
#include <vector>

constexpr ULONG kVideoMemory = 0xA0000; // linear address of the VGA window
constexpr ULONG kVideoWindow = 0x10000; // bytes of the window

// BIOS video, interrupt 10h.
UBYTE bios_get_video_mode();          // function 0Fh
void bios_set_video_mode(UBYTE mode); // function 00h: 03h, 12h, 13h (others show nothing)
void bios_set_palette_register(UBYTE reg, UBYTE value); // function 10h/00h
void bios_set_refresh(bool on);                         // function 12h, BL = 36h (AL 0 on, 1 off)

// Mode 12h CPU accesses, `offset` from A0000h (0..38,399 per plane).
void vga_write_planar(ULONG offset, UBYTE value); // one byte through map mask, bit mask, write mode
UBYTE vga_read_planar(ULONG offset);              // loads the latches, returns the read-map plane
// Block forms for speed: `rows` rows of `width` bytes, video rows `pitch`
// bytes apart, buffer rows `buf_pitch` apart. A write is one vga_write_planar
// per byte; a read returns the read-map plane and leaves the latches at the
// last byte read.
void vga_write_rect(ULONG offset, ULONG pitch, const UBYTE* src, ULONG buf_pitch, ULONG width,
                    ULONG rows);
void vga_read_rect(ULONG offset, ULONG pitch, UBYTE* dst, ULONG buf_pitch, ULONG width, ULONG rows);
// `count` bytes of one value from `offset` on (ClearScreen).
void vga_fill(ULONG offset, UBYTE value, ULONG count);

// Power-on state (text mode 3, default DAC); registers the ports, the retrace
// device and the picture source with the machine. Called by host_reset and on
// first use.
void vga_reset();

// For tests and tools: the state as the display sees it.
const UBYTE* vga_plane(int plane);       // 38,400 bytes of plane 0..3
UBYTE vga_dac(int index, int component); // 6-bit component 0..2 of DAC colour 0..255
UBYTE vga_attribute(int reg);            // attribute palette register 0..15
bool vga_refresh_on();
bool vga_retrace_active(); // bit 3 of 3DAh now
// The picture in 0xAARRGGBB: 320 x 200 in mode 13h, 640 x 480 in mode 12h;
// false (and no pixels) in text mode or with refresh off. This is the
// machine's video source.
bool vga_picture(std::vector<uint32_t>& pixels, int& width, int& height);
