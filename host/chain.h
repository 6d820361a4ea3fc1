// One machine per chain of programs.
//
// A program started through the command interpreter (the launcher starting
// main, main starting the intro) runs on its parent's machine, as on the PC:
// it is a process of its own, but the parent hands down where the machine
// stands (the virtual clock, the BIOS clock, the next event of the input
// script, how far the WAV file has got) and the child hands the same back at
// its end, so that the parent resumes where the child left the machine. A
// child that switches the machine off (the script's "exit", a run limit, the
// window closed) ends the whole chain with its code.
//
// The hand-down travels in the child's environment (KALV_CHAIN), the hand-back
// through a pipe whose writing end the child inherits. A program not on this
// host (a test stand-in) writes nothing back: the parent then goes on from its
// own clock. The settings reach the child with their relative paths already
// resolved against the first program's directory.
#pragma once

#include "kalv/types.h"

#include <cstdint>
#include <string>
#include <vector>

// How far the WAV file has got; rate 0 when no WAV file is being written.
struct AudioPosition {
    int rate           = 0;
    uint64_t frames    = 0; // frames from the chain's power-on
    uint64_t wav_bytes = 0; // sample bytes in the file
};

// Where the machine stands when one program of a chain hands over to another.
struct ChainPosition {
    uint64_t clock       = 0; // virtual clock (headless)
    ULONG bios_ticks     = 0; // the BIOS clock that the time of day follows
    uint64_t script_next = 0; // index of the next input-script event
    AudioPosition audio;
};

// What the parent handed down; null for the first program of a chain.
const ChainPosition* chain_inherited();
// The first program's directory, against which relative paths resolve.
const std::string& chain_base_directory();

// Text forms, for the environment and the pipe. Parsing checks every field.
std::string chain_format(const ChainPosition& p);
bool chain_parse(const std::string& text, ChainPosition& p);

// The parent's side of starting a child: open_child() stops the machine at the
// present (the WAV file written up to now and closed, the window hidden) and
// gives the child's environment; close_child() takes back what the child
// handed back and resumes there, or powers off when the child switched off.
struct ChainChild {
    std::vector<std::string> env;
    std::vector<char*> envp; // points into env, null-terminated
    int read_fd  = -1;
    int write_fd = -1; // closed in the parent once the child is started
    bool paused  = false;
};
bool chain_open_child(ChainChild& child);
void chain_child_started(ChainChild& child);
void chain_close_child(ChainChild& child);

// The child's side, at its end (from the machine's shut-down): hands the
// machine back once, as it stands `at`; `off` when the machine was switched
// off with `code`.
void chain_hand_back(bool off, int code, const ChainPosition& at);
