#include <gtest/gtest.h>

#include <string>

#include "support/run_program.h"

namespace lv::test {
namespace {

size_t countLines(const std::string& text) {
    size_t lines = 0;
    for (char c : text) lines += c == '\n' ? 1 : 0;
    return lines;
}

TEST(CommandLine, HeadlessRunIsRepeatableFrameForFrame) {
    ProgramResult first = runProgram("--headless --frames 300 --seed 1 --print-frame-hashes", false);
    ProgramResult second = runProgram("--headless --frames 300 --seed 1 --print-frame-hashes", false);
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(countLines(first.output), 300u);
    EXPECT_EQ(first.output.rfind("frame 1 ", 0), 0u);
    EXPECT_EQ(first.output, second.output);
}

TEST(CommandLine, RejectsBadOptionValues) {
    EXPECT_NE(runProgram("--headless --video-mode 1024").status, 0);
    EXPECT_NE(runProgram("--headless --fps 45").status, 0);
    EXPECT_NE(runProgram("--headless --data-dir /nonexistent/lumivex").status, 0);
    EXPECT_EQ(runProgram("--help").status, 0);
}

}  // namespace
}  // namespace lv::test
