#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct Result {
    int status = -1;
    std::string out;
};

Result runProgram(const std::string& arguments) {
    Result result;
    std::string command = std::string(LUMI_BINARY) + " " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char chunk[4096];
    size_t n = 0;
    while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) result.out.append(chunk, n);
    int raw = pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

size_t countLines(const std::string& text) {
    size_t lines = 0;
    for (char c : text) lines += c == '\n' ? 1 : 0;
    return lines;
}

TEST(CommandLine, HeadlessRunIsRepeatableFrameForFrame) {
    Result first = runProgram("--headless --frames 300 --seed 1 --print-frame-hashes");
    Result second = runProgram("--headless --frames 300 --seed 1 --print-frame-hashes");
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(countLines(first.out), 300u);
    EXPECT_EQ(first.out.rfind("frame 1 ", 0), 0u);
    EXPECT_EQ(first.out, second.out);
}

TEST(CommandLine, RejectsBadOptionValues) {
    EXPECT_NE(runProgram("--headless --video-mode 1024").status, 0);
    EXPECT_NE(runProgram("--headless --fps 45").status, 0);
    EXPECT_NE(runProgram("--headless --data-dir /nonexistent/lumivex").status, 0);
    EXPECT_EQ(runProgram("--help").status, 0);
}

}  // namespace
