#pragma once
// Runs the built lumivex98 program with arguments and collects what it prints.
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cstdio>
#include <string>

namespace lv::test {

struct ProgramResult {
    int status = -1;     // exit status, -1 when it did not exit normally
    std::string output;  // standard output, and standard error when asked for
};

inline ProgramResult runProgram(const std::string& arguments, bool withErrors = true) {
    ProgramResult result;
#ifdef _WIN32
    std::string command = std::string(LUMI_BINARY) + " " + arguments + (withErrors ? " 2>&1" : " 2>NUL");
    FILE* pipe = _popen(command.c_str(), "rb");
#else
    std::string command = std::string(LUMI_BINARY) + " " + arguments + (withErrors ? " 2>&1" : " 2>/dev/null");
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

}  // namespace lv::test
