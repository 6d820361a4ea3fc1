// DOS path mapping shared by the file services and the command interpreter.
#pragma once

#include <string>

// Maps `dos_path` with `cwd` (an absolute host directory) standing for the
// current DOS directory. False for an empty path or a drive other than C.
bool dos_map_path_in(const char* dos_path, const std::string& cwd, std::string& host_path);

// Drive C's root as an absolute host path, made when it is missing (a PC's
// drive C is always there); empty when the settings name none.
std::string dos_drive_c_root();

// The process's working directory (the current DOS directory); empty when it
// cannot be read.
std::string dos_process_directory();

// Looks `name` up in the host directory `dir`: the exact spelling first, then
// without regard to ASCII case (the lowest spelling in byte order when several
// match). True with the entry's own spelling in `found`.
bool dos_find_entry(const std::string& dir, const std::string& name, std::string& found);

// ASCII case-insensitive equality, as DOS compares names.
bool dos_same_name(const std::string& a, const std::string& b);

// Parts of dos_reset() that live with their services.
void dos_close_all_files();
void dos_command_reset();
