// The smaller DOS services: time of day, free disk space, make directory,
// file access test, delete; and the return to power-on state.
#include "host/dos.h"
#include "host/dos_path.h"
#include "host/machine.h"
#include "host/pic.h"
#include "host/pit.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// The BIOS clock counts 1,573,040 ticks (0x1800B0) from midnight to midnight.
constexpr uint64_t kTicksPerDay = 0x1800B0;
constexpr uint64_t kMaxFree     = 0x7FFFFFFF;

// Free bytes where `host` lies; a path that does not exist yet (a file about to
// be written) counts on the directory that would hold it. -1 when none answers.
int64_t free_bytes(std::string host) {
    for (;;) {
        struct statvfs vfs;
        if (statvfs(host.c_str(), &vfs) == 0) {
            uint64_t bytes = uint64_t(vfs.f_bavail) * vfs.f_frsize;
            return int64_t(bytes < kMaxFree ? bytes : kMaxFree);
        }
        size_t slash = host.find_last_of('/');
        if (slash == std::string::npos || host == "/") return -1;
        host = slash == 0 ? "/" : host.substr(0, slash);
    }
}

} // namespace

ULONG dos_time_hundredths() {
    host_poll();
    uint64_t ticks = bios_tick_count() % kTicksPerDay;
    return ULONG(ticks * 65536 * 100 / kPitHz);
}

ULONG dos_free_space(const char* path) {
    host_poll();
    std::string host;
    if (!dos_map_path(path, host)) return 0;
    int64_t bytes = free_bytes(host);
    return bytes < 0 ? 0 : ULONG(bytes);
}

SLONG dos_disk_free(UBYTE drive) {
    host_poll();
    // C is the only drive, and the current one.
    if (drive != 0 && drive != 3) return -1;
    std::string root = dos_drive_c_root();
    return root.empty() ? -1 : SLONG(free_bytes(root));
}

int dos_mkdir(const char* path) {
    host_poll();
    std::string host;
    if (!dos_map_path(path, host)) return -1;
    return mkdir(host.c_str(), 0777) == 0 ? 0 : -1;
}

int dos_access(const char* path, int mode) {
    host_poll();
    std::string host;
    if (!dos_map_path(path, host)) return -1;
    int how = ((mode & 2) ? W_OK : 0) | ((mode & 4) ? R_OK : 0);
    return access(host.c_str(), how == 0 ? F_OK : how) == 0 ? 0 : -1;
}

DosEntry dos_entry(const char* path) {
    host_poll();
    std::string host;
    if (!dos_map_path(path, host)) return DosEntry::missing;
    struct stat st;
    if (stat(host.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? DosEntry::missing : DosEntry::unreachable;
    if (S_ISREG(st.st_mode)) return DosEntry::file;
    return S_ISDIR(st.st_mode) ? DosEntry::directory : DosEntry::other;
}

int dos_delete(const char* path) {
    host_poll();
    std::string host;
    if (!dos_map_path(path, host)) return -1;
    // DOS deletes files only; unlink refuses directories as well.
    return unlink(host.c_str()) == 0 ? 0 : -1;
}

int dos_rename(const char* from, const char* to) {
    host_poll();
    std::string source, target;
    if (!dos_map_path(from, source) || !dos_map_path(to, target)) return -1;
    struct stat st {};
    if (stat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    if (stat(target.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0))
        return -1;
    return rename(source.c_str(), target.c_str()) == 0 ? 0 : -1;
}

void dos_reset() {
    dos_close_all_files();
    dos_command_reset();
    // The vector table belongs to the interrupt controller; its reset puts the
    // BIOS handlers back without entering the host (the clock stays put).
    pic_reset();
}
