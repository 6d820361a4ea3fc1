// DOS paths onto host paths.
//
// "C:" (either case) stands for the host directory of drive C; a path that
// starts with a slash and has no drive is rooted there too (C is the current
// drive). Any other path is relative to the current DOS directory. Both slash
// kinds separate elements. Each element is looked up in its host directory
// without regard to case, because the program names its files in any case it
// likes while the host file system is case-sensitive. An element that does not
// exist keeps the spelling given, so that a create or a make-directory makes it
// as written. ".." never climbs above drive C's root.
#include "host/dos_path.h"

#include "host/dos.h"
#include "host/machine.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Parts = std::vector<std::string>;

bool is_slash(char c) {
    return c == '/' || c == '\\';
}

char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Splits a host path lexically, resolving "." and "..".
Parts split_host(const std::string& path) {
    Parts parts;
    size_t i = 0;
    while (i < path.size()) {
        size_t end = path.find('/', i);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(i, end - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = end + 1;
    }
    return parts;
}

std::string join(const Parts& parts) {
    if (parts.empty()) return "/";
    std::string out;
    for (const std::string& p : parts)
        out += "/" + p;
    return out;
}

bool has_prefix(const Parts& parts, const Parts& prefix) {
    if (prefix.size() > parts.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (parts[i] != prefix[i]) return false;
    return true;
}

void make_directories(const Parts& parts) {
    std::string path;
    for (const std::string& p : parts) {
        path += "/" + p;
        if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return;
    }
}

} // namespace

bool dos_same_name(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

std::string dos_process_directory() {
    char buffer[PATH_MAX];
    if (!getcwd(buffer, sizeof buffer)) return "";
    return buffer;
}

std::string dos_drive_c_root() {
    // Remember the last answer: the settings rarely change, and mapping every
    // file name must not make directories and resolve links each time.
    static std::string last_setting;
    static std::string last_root;
    std::string setting = host_settings().drive_c;
    if (setting.empty()) return "";
    if (setting[0] != '/') setting = dos_process_directory() + "/" + setting;
    struct stat st;
    if (setting == last_setting && stat(last_root.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return last_root;
    Parts parts = split_host(setting);
    make_directories(parts);
    std::string root = join(parts);
    // The real path, so that a working directory inside drive C is recognised
    // as such even when the setting goes through a symbolic link.
    if (char* real = realpath(root.c_str(), nullptr)) {
        root = real;
        std::free(real);
    }
    last_setting = setting;
    last_root    = root;
    return root;
}

bool dos_find_entry(const std::string& dir, const std::string& name, std::string& found) {
    struct stat st;
    std::string exact = dir + "/" + name;
    if (lstat(exact.c_str(), &st) == 0) {
        found = name;
        return true;
    }
    DIR* d = opendir(dir.c_str());
    if (!d) return false;
    bool any = false;
    while (const dirent* e = readdir(d)) {
        std::string entry = e->d_name;
        if (entry == "." || entry == ".." || !dos_same_name(entry, name)) continue;
        if (!any || entry < found) found = entry;
        any = true;
    }
    closedir(d);
    return any;
}

bool dos_map_path_in(const char* dos_path, const std::string& cwd, std::string& host_path) {
    if (dos_path == nullptr || dos_path[0] == '\0') return false;
    const char* rest = dos_path;
    bool rooted      = false;
    if (rest[1] == ':') {
        if (ascii_lower(rest[0]) != 'c') return false;
        rest += 2;
        rooted = true;
    } else if (is_slash(rest[0])) {
        rooted = true;
    }

    Parts parts;
    size_t floor = 0;
    Parts root   = split_host(dos_drive_c_root());
    if (rooted) {
        if (root.empty()) return false;
        parts = root;
        floor = root.size();
    } else {
        if (cwd.empty()) return false;
        parts = split_host(cwd);
        floor = (!root.empty() && has_prefix(parts, root)) ? root.size() : 0;
    }

    // parts[0, known) exist on the host; below a missing element nothing can.
    size_t known = parts.size();
    std::string element;
    for (const char* p = rest;; ++p) {
        if (*p != '\0' && !is_slash(*p)) {
            element += *p;
            continue;
        }
        if (element == "..") {
            if (parts.size() > floor) parts.pop_back();
            known = std::min(known, parts.size());
        } else if (!element.empty() && element != ".") {
            std::string found;
            if (known == parts.size() && dos_find_entry(join(parts), element, found)) {
                parts.push_back(found);
                known = parts.size();
            } else {
                parts.push_back(element);
            }
        }
        element.clear();
        if (*p == '\0') break;
    }
    host_path = join(parts);
    return true;
}

bool dos_map_path(const char* dos_path, std::string& host_path) {
    return dos_map_path_in(dos_path, dos_process_directory(), host_path);
}
