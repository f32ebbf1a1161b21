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

// With the 3D view on, as it is by default, frames are hashed from the RGB screen; with
// --no-3d they are the 8-bit ones, which differ.
TEST(CommandLine, DefaultRunsIn3dRepeatablyAndNo3dStaysPalettized) {
    const std::string run = "--headless --frames 600 --seed 1 --demo --data-dir " + std::string(LUMI_DATA_DIR) +
                            " --print-frame-hashes";
    ProgramResult first = runProgram(run, false);
    ProgramResult second = runProgram(run, false);
    ProgramResult flat = runProgram(run + " --no-3d", false);
    ASSERT_EQ(first.status, 0);
    EXPECT_EQ(countLines(first.output), 600u);
    EXPECT_EQ(first.output, second.output);
    EXPECT_EQ(countLines(flat.output), 600u);
    EXPECT_NE(first.output, flat.output);
    EXPECT_EQ(runProgram("--headless --frames 600 --seed 1 --print-frame-hashes", false).status, 0);
}

TEST(CommandLine, RejectsBadOptionValues) {
    EXPECT_NE(runProgram("--headless --video-mode 1024").status, 0);
    EXPECT_NE(runProgram("--headless --fps 45").status, 0);
    EXPECT_NE(runProgram("--headless --data-dir /nonexistent/lumivex").status, 0);
    EXPECT_EQ(runProgram("--help").status, 0);
}

}  // namespace
}  // namespace lv::test
