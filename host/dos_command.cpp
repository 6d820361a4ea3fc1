// The command interpreter stand-in: "cd" with a current directory of its own,
// ">nul:" for the program's output, and a program of the current directory
// started directly with its arguments.
//
// No shell ever sees a command line. The words reach the program as an
// argument vector exactly as they were split, so ; & | > $ ` and quotes in
// them mean nothing here. Only a regular executable file of the current
// directory can be started: never one found through PATH, never a path.
#include "host/chain.h"
#include "host/dos.h"
#include "host/dos_path.h"
#include "host/machine.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string& interpreter_directory() {
    static std::string dir;
    if (dir.empty()) dir = dos_process_directory();
    return dir;
}

std::vector<std::string> split_words(const char* line) {
    std::vector<std::string> words;
    std::string word;
    for (const char* p = line;; ++p) {
        if (*p != '\0' && *p != ' ' && *p != '\t') {
            word += *p;
            continue;
        }
        if (!word.empty()) words.push_back(word);
        word.clear();
        if (*p == '\0') break;
    }
    return words;
}

bool is_nul_redirection(const std::string& word) {
    return dos_same_name(word, ">nul:") || dos_same_name(word, ">nul");
}

// "cd" alone only shows the directory in DOS; here it does nothing.
int change_directory(const std::vector<std::string>& args) {
    if (args.empty()) return 0;
    if (args.size() > 1) return -1;
    std::string host;
    struct stat st;
    if (!dos_map_path_in(args[0].c_str(), interpreter_directory(), host) ||
        stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return -1;
    interpreter_directory() = host;
    return 0;
}

// DOS also takes "cd.." and "cd\" without a blank.
bool split_glued_cd(std::vector<std::string>& words) {
    const std::string& first = words[0];
    if (first.size() > 2 && dos_same_name(first.substr(0, 2), "cd") &&
        (first[2] == '.' || first[2] == '\\' || first[2] == '/')) {
        std::string rest = first.substr(2);
        words[0]         = "cd";
        words.insert(words.begin() + 1, rest);
    }
    return dos_same_name(words[0], "cd");
}

int wait_for(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // DOS knows no signals; report a killed program as a shell would.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

int spawn(const std::string& path, const std::string& dir, const std::vector<std::string>& args,
          bool output_to_nul) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return -1;
    bool ok = posix_spawn_file_actions_addchdir_np(&actions, dir.c_str()) == 0;
    if (ok && output_to_nul)
        ok = posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0) ==
             0;
    // Whatever this program has printed comes before the child's output.
    std::fflush(nullptr);
    // The child runs on this machine: it starts where the machine stands now,
    // and this program resumes where the child leaves it.
    ChainChild child;
    ok        = ok && chain_open_child(child);
    pid_t pid = 0;
    ok        = ok &&
         posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), child.envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    chain_child_started(child);
    const int code = ok ? wait_for(pid) : -1;
    chain_close_child(child);
    return code;
}

} // namespace

int dos_run(const char* program, const std::vector<std::string>& args, bool output_to_nul) {
    host_poll();
    if (program == nullptr || program[0] == '\0') return -1;
    std::string name = program;
    if (name.find_first_of("/\\:") != std::string::npos) return -1;
    const std::string& dir = interpreter_directory();
    std::string found;
    if (!dos_find_entry(dir, name, found)) return -1;
    std::string path = dir + "/" + found;
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(path.c_str(), X_OK) != 0)
        return -1;
    return spawn(path, dir, args, output_to_nul);
}

int dos_command(const char* line) {
    host_poll();
    if (line == nullptr) return -1;
    std::vector<std::string> words;
    bool output_to_nul = false;
    for (std::string& w : split_words(line)) {
        if (is_nul_redirection(w))
            output_to_nul = true;
        else
            words.push_back(std::move(w));
    }
    if (words.empty()) return -1;
    if (split_glued_cd(words)) return change_directory({words.begin() + 1, words.end()});
    return dos_run(words[0].c_str(), {words.begin() + 1, words.end()}, output_to_nul);
}

std::string dos_command_directory() {
    return interpreter_directory();
}

void dos_command_reset() {
    interpreter_directory() = dos_process_directory();
}
