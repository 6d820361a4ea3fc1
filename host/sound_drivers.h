// The host side of the loadable sound drivers.
//
// A driver module is a real LX file laid out by the program's own loader. Each
// routine its function list names is a small marker in the module's code
// object; calling the routine hands the marker's linear address to the host,
// which recognises it and runs the matching native routine: the digital
// driver (one sample voice mixed into the audio device) or the music driver
// (an XMIDI sequencer on an FM synthesis emulator). Anything that is not a
// marker is not run and answers 0.
#pragma once

#include "kalv/types.h"

#include <cstdint>

#pragma pack(push, 1)
struct DriverMarker {
    char magic[4]; // kDriverMarkerMagic
    UBYTE module;  // kModuleDigital, kModuleMusic, ...
    UBYTE reserved;
    UWORD routine; // the function number it serves
    ULONG operand; // fixed up by the loader where a routine needs an address
};
#pragma pack(pop)
static_assert(sizeof(DriverMarker) == 12);

constexpr char kDriverMarkerMagic[4] = {'K', 'V', 'R', 'T'};
constexpr UBYTE kModuleDigital       = 'D';
constexpr UBYTE kModuleMusic         = 'M';

// Runs the routine whose marker lies at `address` with `count` 32-bit
// arguments. 0 when no marker is there or its module is not known.
ULONG host_call_driver(ULONG address, const ULONG* args, int count);

// A native driver module: the marker's routine number and operand, the args.
using DriverModule = ULONG (*)(UWORD routine, ULONG operand, const ULONG* args, int count);
// Installs another module (tests give fake drivers this way); null removes it.
void host_register_driver_module(UBYTE module, DriverModule handler);

// A routine of the program that a driver may call back (the timer chip's
// divisor): handed to a driver as a 32-bit token.
using DriverHelper = ULONG (*)();
ULONG host_export_helper(DriverHelper helper);
ULONG host_call_helper(ULONG token); // 0 for an unknown token

// The modules' native routines (host/sound_digital.cpp, host/sound_music.cpp).
ULONG digital_driver_routine(UWORD routine, ULONG operand, const ULONG* args, int count);
ULONG music_driver_routine(UWORD routine, ULONG operand, const ULONG* args, int count);

// Both drivers and the mixer back to power-on (tests, and a new run).
void sound_reset();
