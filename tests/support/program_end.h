// Code that ends the program, run in the test's own process: with
// SetProgramEnd(throw_program_end) the end becomes a ProgramEnded exception
// carrying the exit code, which the test catches.
#pragma once

struct ProgramEnded {
    int code;
};

[[noreturn]] inline void throw_program_end(int code) {
    throw ProgramEnded{code};
}
