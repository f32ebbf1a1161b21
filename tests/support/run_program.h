#pragma once
// Runs the built lumivex98 program with arguments and collects what it prints.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <csignal>
#include <sstream>
#include <string>
#include <vector>

namespace lv::test {

struct ProgramResult {
    int status = -1;     // exit status, -1 when it did not exit normally
    std::string output;  // standard output, and standard error when asked for
};

inline ProgramResult runProgram(const std::string& arguments, bool withErrors = true) {
    ProgramResult result;
    std::string command = std::string(LUMI_BINARY) + " " + arguments + (withErrors ? " 2>&1" : " 2>/dev/null");
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char chunk[4096];
    size_t n = 0;
    while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) result.output.append(chunk, n);
    int raw = pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

// Starts the program (arguments split at blanks) with its standard error in `errors`;
// `fileLimit` bytes (if not 0) is the largest file it may write, as on a disk that fills up.
inline pid_t startProgram(const std::string& arguments, const char* errors, rlim_t fileLimit = 0) {
    std::vector<std::string> words{LUMI_BINARY};
    std::istringstream split(arguments);
    for (std::string word; split >> word;) words.push_back(word);
    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (fileLimit != 0) {
        const rlimit limit{fileLimit, fileLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
        signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
    }
    if (std::freopen(errors, "w", stderr) == nullptr || std::freopen("/dev/null", "w", stdout) == nullptr) _exit(126);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

}  // namespace lv::test
