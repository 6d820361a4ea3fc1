// The DOS stand-in (interrupt 21h services) and the command interpreter.
//
// DOS paths map onto host paths: "C:" (either case) is the directory named by
// KALV_DRIVE_C (made when missing); a path that starts with a slash but names
// no drive is rooted there too, as C is the current drive (so a host path such
// as "/tmp/x" is NOT taken as it is); any other path is relative to the working
// directory, which stands for the current DOS directory. Both slash kinds
// separate elements and every element is looked up without regard to case; a
// missing element keeps its spelling. ".." never climbs above drive C's root.
#pragma once

#include "kalv/types.h"

#include <string>
#include <vector>

// Open modes, as the file wrappers pass them (no text translation).
constexpr UWORD kOpenRead   = 0x200; // read only
constexpr UWORD kOpenRdWr   = 0x202; // read and write
constexpr UWORD kOpenCreate = 0x222; // read and write, created empty or truncated

// Files. Handles are small non-negative integers (5 upward, at most 64 open);
// -1 is failure. Only the three modes above open a file; a directory never does.
int dos_open(const char* path, UWORD mode);
int dos_create(const char* path);                      // create or truncate, then open read-write
SLONG dos_read(int handle, void* buffer, ULONG count); // bytes read, -1 on error
SLONG dos_write(int handle, const void* buffer, ULONG count); // bytes written, -1 on error
constexpr int kSeekSet = 0, kSeekCur = 1, kSeekEnd = 2;
SLONG dos_seek(int handle, SLONG offset, int whence); // new position or -1
SLONG dos_tell(int handle);
SLONG dos_filelength(int handle);
int dos_close(int handle); // 0 or -1
// Function 68h: the file's data to the disk, so that a rename after it cannot
// leave a shorter file behind. 0 or -1.
int dos_commit(int handle);

// Directories and files by name; 0 on success, -1 on failure.
int dos_mkdir(const char* path);
int dos_access(const char* path, int mode); // mode 0: exists; 2: writable; 4: readable
// What stands at a path, links followed: for a message that says why a file
// did not open. `unreachable` is a path the host cannot follow (a loop of
// symbolic links, a name too long, a directory it may not search).
enum class DosEntry { missing, file, directory, other, unreachable };
DosEntry dos_entry(const char* path);
int dos_delete(const char* path);
// Function 56h: renames a file. A file of the new name is replaced in the same
// step, unless it is read-only (no write bits at all, whoever runs the
// program), which makes the rename fail.
int dos_rename(const char* from, const char* to);
// Free bytes on the drive that holds `path` (capped at 2^31 - 1, as DOS reports it).
ULONG dos_free_space(const char* path);
// Function 36h by drive number (0 the current drive, 1 = A, 3 = C): free bytes
// (capped as above), or -1 when the drive does not answer (any but C).
SLONG dos_disk_free(UBYTE drive);

// Time of day in hundredths of a second since midnight, moving in the steps of
// the BIOS clock (about 18.2 a second); it follows the BIOS tick count, which
// advances only while the BIOS clock handler runs.
ULONG dos_time_hundredths();

// Interrupt vectors (function 25h set, 35h get). A handler is a plain function;
// to pass an interrupt on, a handler calls the vector it saved.
using IsrFn = void (*)();
IsrFn dos_get_vector(UBYTE number);
void dos_set_vector(UBYTE number, IsrFn handler);

// The command interpreter. A line is split on blanks: "cd DIR" changes the
// interpreter's own current directory (kept across commands); ">nul:" or ">nul"
// sends the program's standard output to nowhere; the first other word names a
// program of the current directory, started directly with the remaining words
// as its arguments. No shell runs. Returns the program's exit code, or -1 when
// it cannot be started (not found, not executable, empty line); a program
// killed by a signal gives 128 + the signal. "cd" returns 0, or -1 when the
// directory does not exist. The program runs in the interpreter's directory and
// inherits the environment; the caller waits until it ends.
int dos_command(const char* line);
// The same with the arguments given one by one (none is split or interpreted).
// A program name with a slash, a backslash or a colon is refused (-1).
int dos_run(const char* program, const std::vector<std::string>& args, bool output_to_nul);
// The interpreter's current directory as a host path.
std::string dos_command_directory();

// Path mapping, for the services above and for tests. Returns false when the
// path is empty or names another drive than C.
bool dos_map_path(const char* dos_path, std::string& host_path);

// Back to power-on state: all files closed, vectors at their BIOS handlers,
// interpreter in the working directory (tests).
void dos_reset();
