// The stand-ins' meeting place on this machine (see netbios_names.h).
#include "host/netbios_names.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kKeyFile = "key";

std::string errno_text() {
    return std::strerror(errno);
}

// The directory must be ours alone: a directory (not a link), owned by this
// user, with no rights for anybody else.
bool check_private_dir(const std::string& dir, std::string& error) {
    struct stat st {};
    if (lstat(dir.c_str(), &st) != 0) {
        error = "cannot use " + dir + ": " + errno_text();
        return false;
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077) != 0) {
        error = dir + " must be a directory of this user with no rights for others (0700)";
        return false;
    }
    return true;
}

bool read_key(const std::string& path, WireKey& key, std::string& error) {
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read the key " + path + ": " + errno_text();
        return false;
    }
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == getuid() &&
              (st.st_mode & 077) == 0 && st.st_size == static_cast<off_t>(kWireKeySize) &&
              read(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    close(fd);
    if (!ok) error = "the key " + path + " is not a 32-byte file of this user only (0600)";
    return ok;
}

// Made under a private name and linked into place, so that two adapters that
// start together agree on one key: the second link fails and it reads the
// first one's.
bool make_key(const std::string& dir, std::string& error) {
    WireKey key{};
    int rnd  = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    bool got = rnd >= 0 && read(rnd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    if (rnd >= 0) close(rnd);
    if (!got) {
        error = "no random numbers for the key";
        return false;
    }
    std::string temp = dir + "/key." + std::to_string(getpid());
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot write " + temp + ": " + errno_text();
        return false;
    }
    bool wrote = write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    close(fd);
    if (wrote && link(temp.c_str(), (dir + "/" + kKeyFile).c_str()) != 0 && errno != EEXIST)
        wrote = false;
    unlink(temp.c_str());
    if (!wrote) error = "cannot make the key in " + dir;
    return wrote;
}

} // namespace

bool parse_endpoint(const std::string& text, NetEndpoint& out) {
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return false;
    std::string addr = text.substr(0, colon);
    std::string port = text.substr(colon + 1);
    in_addr parsed{};
    if (inet_pton(AF_INET, addr.c_str(), &parsed) != 1) return false;
    if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
    unsigned long value = std::strtoul(port.c_str(), nullptr, 10);
    if (value > 65535) return false;
    out.address = addr;
    out.port    = static_cast<uint16_t>(value);
    return true;
}

std::string NetRendezvous::default_directory() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') return std::string(runtime) + "/kalvorent-net";
    return "/tmp/kalvorent-net-" + std::to_string(getuid());
}

bool NetRendezvous::open(const std::string& directory, std::string& error) {
    if (directory.empty() || directory[0] != '/') {
        error = "the meeting directory must be an absolute path";
        return false;
    }
    if (mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot make " + directory + ": " + errno_text();
        return false;
    }
    if (!check_private_dir(directory, error)) return false;
    std::string key_path = directory + "/" + kKeyFile;
    if (access(key_path.c_str(), F_OK) != 0 && !make_key(directory, error)) return false;
    if (!read_key(key_path, key_, error)) return false;
    dir_ = directory;
    return true;
}

std::string NetRendezvous::path_of(const WireName& name) const {
    static const char* const kHex = "0123456789abcdef";
    std::string file              = dir_ + "/name-";
    for (UBYTE b : name) {
        file += kHex[b >> 4];
        file += kHex[b & 15];
    }
    return file;
}

int NetRendezvous::claim(const WireName& name, const NetEndpoint& at) {
    if (dir_.empty()) return -2;
    // The file stays when the name is let go: removing it could let two
    // claimants lock two different files of one name.
    int fd = ::open(path_of(name).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return -2;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int taken = errno == EWOULDBLOCK;
        close(fd);
        return taken ? -1 : -2;
    }
    std::string where = at.address + " " + std::to_string(at.port) + "\n";
    if (ftruncate(fd, 0) != 0 ||
        pwrite(fd, where.data(), where.size(), 0) != static_cast<ssize_t>(where.size())) {
        close(fd);
        return -2;
    }
    return fd;
}

void NetRendezvous::release(int fd) {
    if (fd < 0) return;
    // Emptied first: a caller that reads it before the lock goes finds no one.
    if (ftruncate(fd, 0) != 0) { /* the lock below is what counts */
    }
    flock(fd, LOCK_UN);
    close(fd);
}

bool NetRendezvous::holder(const WireName& name, NetEndpoint& at) const {
    if (dir_.empty()) return false;
    int fd = ::open(path_of(name).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    // A lock we can take means nobody holds the name (its holder let go or died).
    if (flock(fd, LOCK_SH | LOCK_NB) == 0) {
        close(fd);
        return false;
    }
    char text[64] = {};
    ssize_t got   = pread(fd, text, sizeof text - 1, 0);
    close(fd);
    if (got <= 0) return false;
    char addr[32] = {};
    unsigned port = 0;
    char end      = 0;
    if (std::sscanf(text, "%31s %5u%c", addr, &port, &end) != 3 || end != '\n' || port == 0 ||
        port > 65535)
        return false;
    in_addr parsed{};
    if (inet_pton(AF_INET, addr, &parsed) != 1) return false;
    at.address = addr;
    at.port    = static_cast<uint16_t>(port);
    return true;
}
