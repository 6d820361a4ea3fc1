// The kalvdata command line: forge the data set, pack, unpack and describe
// single files. Kept out of main.cpp so that tests run the commands in-process.
#pragma once

#include "kalv/types.h"

// Runs one command line (argv[0] is the program). Messages go to stdout,
// errors to stderr as "kalvdata: ...". Returns the exit code: 0 done, 1 bad
// input or a file that cannot be read or written, 2 a bad command line.
int kalvdata_main(int argc, char** argv);

// A short text for a negative UnpackM1 result.
const char* rnc_error_text(SLONG result);
