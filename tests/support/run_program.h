#pragma once
// Runs the built lumivex98 program with arguments and collects what it prints.
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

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

// With `timeLimitSeconds` (not 0) the program is stopped when it runs longer, with status 124;
// Windows' command interpreter has no such limit, and there it runs to its end.
inline ProgramResult runProgram(const std::string& arguments, bool withErrors = true, int timeLimitSeconds = 0) {
    ProgramResult result;
#ifdef _WIN32
    (void)timeLimitSeconds;
    std::string command = std::string(LUMI_BINARY) + " " + arguments + (withErrors ? " 2>&1" : " 2>NUL");
    FILE* pipe = _popen(command.c_str(), "rb");
#else
    const std::string limit =
        timeLimitSeconds > 0 ? "timeout -k 5 " + std::to_string(timeLimitSeconds) + " " : std::string();
    std::string command = limit + LUMI_BINARY + " " + arguments + (withErrors ? " 2>&1" : " 2>/dev/null");
    FILE* pipe = popen(command.c_str(), "r");
#endif
    if (pipe == nullptr) return result;
    char chunk[4096];
    size_t n = 0;
    while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) result.output.append(chunk, n);
#ifdef _WIN32
    result.status = _pclose(pipe);
    // Windows ends lines with CR LF; the tests compare the program's own lines.
    std::erase(result.output, '\r');
#else
    int raw = pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
    return result;
}

#ifndef _WIN32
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
#endif

}  // namespace lv::test
