// The input script of headless runs: timed events, one a line.
//
//   120 key 1c down          scan code in hex (e0XX for a grey key); "up" releases
//   130 mouse 320 200        pointer to logical x, y (640 x 400 space)
//   131 button left down     "left"/"right", "down"/"up"
//   400 shot out/title.png   the picture as a PNG file (a relative path from
//                            the first program's directory)
//   900 exit                 switch the machine off
//
// Times are 72 Hz ticks since the machine started (the first program of a
// chain), in order; '#' starts a
// comment. A line that does not read exactly so is an error: a script is a
// test's input, and guessing would make the test pass for the wrong reason.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class ScriptKind { Key, Mouse, Button, Shot, Exit };

struct ScriptEvent {
    uint64_t tick   = 0; // 72 Hz ticks
    ScriptKind kind = ScriptKind::Exit;
    int code        = 0;     // Key: scan code, 100h set for an E0h-prefixed key
    bool down       = false; // Key, Button
    int x = 0, y = 0;        // Mouse; Button: x = 0 left, 1 right
    std::string path;        // Shot
};

// Parses a whole script. On a bad line returns false with `error` naming the
// line ("line 3: ...").
bool script_parse(std::string_view text, std::vector<ScriptEvent>& events, std::string& error);

// The virtual clock of a 72 Hz tick: tick * 1,193,182 / 72.
uint64_t script_clock(uint64_t tick);

// Runs the events as the clock passes them (a machine device), from the event
// numbered `first` on (those before it were played by an earlier program of
// the chain). Returns the clock of the last event (0 for none).
uint64_t script_start(std::vector<ScriptEvent> events, uint64_t first = 0);
void script_stop();

// An observer called after each "shot" event has written its picture, with
// its path: a test looks at the machine's memory as the picture shows it.
// Null (the start) observes nothing.
using ScriptShotObserver = void (*)(const std::string& path);
void script_observe_shots(ScriptShotObserver observer);
