// DOS file handles (functions 3Ch, 3Dh, 3Eh, 3Fh, 40h, 42h) over host files.
//
// Handles are numbered from 5 upward as DOS numbers them after its five
// standard handles; the table is as small as a DOS file table. Files are
// binary and opened close-on-exec, so a program started by the command
// interpreter does not inherit them. Only a regular file opens: a directory,
// a FIFO or a device in a file's place fails as a missing file does, and is
// opened without waiting so that a FIFO with no writer cannot stop the
// program before it is refused.
#include "host/dos.h"
#include "host/dos_path.h"
#include "host/machine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <string>

namespace {

constexpr int kFirstHandle = 5;
constexpr int kMaxFiles    = 64;

std::array<int, kMaxFiles>& file_table() {
    static std::array<int, kMaxFiles> fds = [] {
        std::array<int, kMaxFiles> t{};
        t.fill(-1);
        return t;
    }();
    return fds;
}

// The host descriptor of a DOS handle, -1 when the handle is not open.
int host_fd(int handle) {
    int slot = handle - kFirstHandle;
    if (slot < 0 || slot >= kMaxFiles) return -1;
    return file_table()[slot];
}

int open_host(const char* path, int flags) {
    std::string host;
    if (!dos_map_path(path, host)) return -1;
    int slot    = 0;
    auto& table = file_table();
    while (slot < kMaxFiles && table[slot] >= 0)
        ++slot;
    if (slot == kMaxFiles) return -1;
    int fd = open(host.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) return -1;
    // A directory or a FIFO opens on the host but is no file to DOS. A
    // regular file then reads and writes as files do, waiting for the disk.
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        close(fd);
        return -1;
    }
    table[slot] = fd;
    return kFirstHandle + slot;
}

SLONG clamp_position(off_t pos) {
    return pos < 0 || pos > INT32_MAX ? -1 : SLONG(pos);
}

} // namespace

int dos_open(const char* path, UWORD mode) {
    host_poll();
    switch (mode) {
    case kOpenRead: return open_host(path, O_RDONLY);
    case kOpenRdWr: return open_host(path, O_RDWR);
    case kOpenCreate: return open_host(path, O_RDWR | O_CREAT | O_TRUNC);
    default: return -1;
    }
}

int dos_create(const char* path) {
    host_poll();
    return open_host(path, O_RDWR | O_CREAT | O_TRUNC);
}

SLONG dos_read(int handle, void* buffer, ULONG count) {
    host_poll();
    int fd = host_fd(handle);
    if (fd < 0 || (buffer == nullptr && count > 0)) return -1;
    if (count > INT32_MAX) count = INT32_MAX;
    auto* out  = static_cast<char*>(buffer);
    ULONG done = 0;
    while (done < count) {
        ssize_t n = read(fd, out + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return done > 0 ? SLONG(done) : -1;
        if (n == 0) break;
        done += ULONG(n);
    }
    return SLONG(done);
}

SLONG dos_write(int handle, const void* buffer, ULONG count) {
    host_poll();
    int fd = host_fd(handle);
    if (fd < 0 || (buffer == nullptr && count > 0)) return -1;
    if (count > INT32_MAX) count = INT32_MAX;
    const auto* in = static_cast<const char*>(buffer);
    ULONG done     = 0;
    while (done < count) {
        ssize_t n = write(fd, in + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return done > 0 ? SLONG(done) : -1;
        done += ULONG(n);
    }
    return SLONG(done);
}

SLONG dos_seek(int handle, SLONG offset, int whence) {
    host_poll();
    int fd = host_fd(handle);
    if (fd < 0) return -1;
    int how = 0;
    switch (whence) {
    case kSeekSet: how = SEEK_SET; break;
    case kSeekCur: how = SEEK_CUR; break;
    case kSeekEnd: how = SEEK_END; break;
    default: return -1;
    }
    return clamp_position(lseek(fd, offset, how));
}

SLONG dos_tell(int handle) {
    host_poll();
    int fd = host_fd(handle);
    return fd < 0 ? -1 : clamp_position(lseek(fd, 0, SEEK_CUR));
}

SLONG dos_filelength(int handle) {
    host_poll();
    int fd = host_fd(handle);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) return -1;
    return clamp_position(st.st_size);
}

int dos_close(int handle) {
    host_poll();
    int fd = host_fd(handle);
    if (fd < 0) return -1;
    file_table()[handle - kFirstHandle] = -1;
    return close(fd) == 0 ? 0 : -1;
}

int dos_commit(int handle) {
    host_poll();
    int fd = host_fd(handle);
    return fd >= 0 && fsync(fd) == 0 ? 0 : -1;
}

void dos_close_all_files() {
    for (int& fd : file_table()) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}
