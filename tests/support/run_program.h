#pragma once
// Runs the built lumivex98 program with arguments and collects what it prints.
#include <sys/wait.h>

#include <cstdio>
#include <string>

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

}  // namespace lv::test
