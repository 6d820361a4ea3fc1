// The stand-ins' meeting place on this machine (see netbios_names.h).
#include "host/netbios_names.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kKeyFile = "key";

std::string errno_text() {
    return std::strerror(errno);
}

// A directory or link on the way to the meeting place must be beyond the
// reach of other users, or one of them could put a place of their own there:
// it is root's or ours, and a directory nobody else may write to, unless it is
// sticky (like /tmp), where nobody else can move our entries.
bool safe_on_the_way(const std::string& path, const struct stat& st, std::string& error) {
    if (!S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode)) {
        error = path + " is not a directory";
        return false;
    }
    const bool owner_ok = st.st_uid == 0 || st.st_uid == getuid();
    if (S_ISLNK(st.st_mode) && owner_ok) return true;
    if (owner_ok && ((st.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (st.st_mode & S_ISVTX) != 0))
        return true;
    error = path + " is open to other users: the meeting directory must lie on a path of "
                   "root's or this user's directories, not writable by others unless sticky";
    return false;
}

// Follows `path` (absolute) as the kernel would, checking every directory and
// link met on the way: the path without links, or false with a message.
bool walk_safely(const std::string& path, std::string& resolved, std::string& error) {
    std::vector<std::string> todo; // components still to follow, the next one last
    auto push_components = [&todo](const std::string& p) {
        std::vector<std::string> parts;
        for (size_t at = 0; at <= p.size();) {
            size_t end = std::min(p.find('/', at), p.size());
            if (end > at) parts.push_back(p.substr(at, end - at));
            at = end + 1;
        }
        todo.insert(todo.end(), parts.rbegin(), parts.rend());
    };
    struct stat st {};
    if (lstat("/", &st) != 0 || !safe_on_the_way("/", st, error)) return false;
    resolved.clear(); // "" stands for the root
    push_components(path);
    for (int links = 0; !todo.empty();) {
        const std::string part = todo.back();
        todo.pop_back();
        if (part == ".") continue;
        if (part == "..") {
            resolved.resize(resolved.rfind('/') == std::string::npos ? 0 : resolved.rfind('/'));
            continue;
        }
        const std::string next = resolved + "/" + part;
        if (lstat(next.c_str(), &st) != 0) {
            error = "cannot use " + next + ": " + errno_text();
            return false;
        }
        if (!safe_on_the_way(next, st, error)) return false;
        if (!S_ISLNK(st.st_mode)) {
            resolved = next;
            continue;
        }
        char target[4096];
        const ssize_t n = readlink(next.c_str(), target, sizeof target);
        if (n <= 0 || size_t(n) >= sizeof target || ++links > 40) {
            error = "cannot follow the link " + next;
            return false;
        }
        const std::string to(target, size_t(n));
        if (to[0] == '/') resolved.clear();
        push_components(to);
    }
    return true;
}

// The directory must be ours alone: a directory (not a link), owned by this
// user, with no rights for anybody else.
bool check_private_dir(const std::string& dir, std::string& error) {
    struct stat st {};
    if (lstat(dir.c_str(), &st) != 0) {
        error = "cannot use " + dir + ": " + errno_text();
        return false;
    }
    if (S_ISLNK(st.st_mode)) {
        error = dir + " is a link: the meeting directory must be a directory of its own";
        return false;
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077) != 0) {
        error = dir + " must be a directory of this user with no rights for others (0700)";
        return false;
    }
    return true;
}

// A file of the meeting place, opened without following a link and without
// waiting (a FIFO would wait for a writer for good): -1 unless it is a
// regular file.
int open_regular(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    struct stat st {};
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

bool read_key(const std::string& path, WireKey& key, std::string& error) {
    int fd = open_regular(path, O_RDONLY);
    if (fd < 0) {
        error = "cannot read the key " + path + ": " +
                (errno == EINVAL ? std::string("not a regular file") : errno_text());
        return false;
    }
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && st.st_uid == getuid() && (st.st_mode & 077) == 0 &&
              st.st_size == static_cast<off_t>(kWireKeySize) &&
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
    std::string given = directory;
    while (given.size() > 1 && given.back() == '/')
        given.pop_back();
    const size_t cut       = given.rfind('/');
    const std::string last = given.substr(cut + 1);
    if (last.empty() || last == "." || last == "..") {
        error = "the meeting directory " + directory + " must end in a directory's name";
        return false;
    }
    // Every step up to the directory is checked before it is made, and the
    // way without links is kept, so that nobody can turn it elsewhere later.
    std::string parent;
    if (!walk_safely(given.substr(0, cut), parent, error)) return false;
    const std::string dir = parent + "/" + last;
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot make " + dir + ": " + errno_text();
        return false;
    }
    if (!check_private_dir(dir, error)) return false;
    std::string key_path = dir + "/" + kKeyFile;
    if (access(key_path.c_str(), F_OK) != 0 && !make_key(dir, error)) return false;
    if (!read_key(key_path, key_, error)) return false;
    dir_ = dir;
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

int NetRendezvous::claim(const WireName& name, const NetEndpoint& at, std::string& why) {
    if (dir_.empty()) return -2;
    const std::string path = path_of(name);
    std::string shown(reinterpret_cast<const char*>(name.data()),
                      strnlen(reinterpret_cast<const char*>(name.data()), 15));
    while (!shown.empty() && shown.back() == ' ')
        shown.pop_back();
    // The file stays when the name is let go: removing it could let two
    // claimants lock two different files of one name.
    int fd = open_regular(path, O_RDWR | O_CREAT);
    if (fd < 0) {
        const std::string error = errno_text();
        struct stat st {};
        const bool other = lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
        why              = "the name " + shown + " cannot be held here: " + path +
              (other ? S_ISLNK(st.st_mode)    ? " is a link"
                       : S_ISFIFO(st.st_mode) ? " is a FIFO"
                                              : " is not a regular file"
                     : ": " + error);
        return -2;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int taken = errno == EWOULDBLOCK;
        why       = "the name " + shown + " cannot be held here: " + path + ": " + errno_text();
        close(fd);
        return taken ? -1 : -2;
    }
    std::string where = at.address + " " + std::to_string(at.port) + "\n";
    if (ftruncate(fd, 0) != 0 ||
        pwrite(fd, where.data(), where.size(), 0) != static_cast<ssize_t>(where.size())) {
        why = "the name " + shown + " cannot be held here: " + path + ": " + errno_text();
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
    int fd = open_regular(path_of(name), O_RDONLY);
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
