/*
 * Runs the built program with command-line options and checks what it prints and its exit status.
 * It covers three things: headless runs that must give the same frame hashes each time, usage
 * errors that must give exactly one line and status 2, and help, version and device listings.
 * `countLines` turns printed output into a count of frames. The audio device test builds its
 * expected text from a second run of the program.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/run_program.h"

namespace lv::test {
namespace {

size_t countLines(const std::string& text) {
    // Only '\n' is counted, so a last line without a newline is not counted. "300 lines" therefore
    // means 300 lines, each ending in a newline.
    size_t lines = 0;
    for (char c : text) lines += c == '\n' ? 1 : 0;
    return lines;
}

TEST(CommandLine, HeadlessRunIsRepeatableFrameForFrame) {
    ProgramResult first = runProgram("--headless --frames 300 --seed 1 --print-frame-hashes", false);
    ProgramResult second = runProgram("--headless --frames 300 --seed 1 --print-frame-hashes", false);
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(countLines(first.output), 300u);
    // rfind starting at position 0 only matches at the very start, so this checks that the first
    // hash line is for frame 1.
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
    // The same seed and demo with only --no-3d added, so the output differs only because of the
    // picture mode.
    ProgramResult flat = runProgram(run + " --no-3d", false);
    ASSERT_EQ(first.status, 0);
    EXPECT_EQ(countLines(first.output), 600u);
    EXPECT_EQ(first.output, second.output);
    EXPECT_EQ(countLines(flat.output), 600u);
    EXPECT_NE(first.output, flat.output);
    // Without --demo or --data-dir, a run must still end with status 0.
    EXPECT_EQ(runProgram("--headless --frames 600 --seed 1 --print-frame-hashes", false).status, 0);
}

// Usage errors end with status 2 and one plain line naming the option, then a pointer to --help.
TEST(CommandLine, UsageErrorsGiveOnePlainLineAndStatusTwo) {
    const struct {
        const char* arguments;
        const char* line;
    } cases[] = {
        {"--headless --video-mode 1024", "lumivex98: --video-mode: must be 320, 640 or 800, not '1024'\n"},
        {"--headless --fps 45", "lumivex98: --fps: must be 30 or 60, not '45'\n"},
        {"--headless --frames -1", "lumivex98: --frames: must be a whole number of 0 or more, not '-1'\n"},
        {"--headless --dump-every 0", "lumivex98: --dump-every: must be a whole number of 1 or more, not '0'\n"},
        {"--headless --data-dir ''", "lumivex98: --data-dir: must not be empty\n"},
        {"--headless --audio-file ''", "lumivex98: --audio-file: must not be empty\n"},
        {"--headless --renderer fast", "lumivex98: --renderer: must be auto, software or opengl, not 'fast'\n"},
        {"--headless --no-such-option", "lumivex98: The following argument was not expected: --no-such-option\n"},
    };
    for (const auto& c : cases) {
        const ProgramResult result = runProgram(c.arguments);
        EXPECT_EQ(result.status, 2) << c.arguments;
        // The whole output is compared, so any extra text makes the test fail, as does a missing
        // pointer to --help.
        EXPECT_EQ(result.output, std::string(c.line) + "Run 'lumivex98 --help' for the options.\n") << c.arguments;
    }
}

// A capture device named on the command line that is not there is refused before anything
// opens: one line saying so, the devices there are, and status 2.
TEST(CommandLine, AudioDeviceThatIsNotThereIsRefusedWithTheDevices) {
    // The last argument 0 keeps any value already set in the environment, so a driver chosen
    // outside the test is kept.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const ProgramResult devices = runProgram("--list-audio-devices", false);
    ASSERT_EQ(devices.status, 0);
    std::string listed;
    // Indents each listed device by two spaces. A last line without a newline is still taken: find
    // gives npos, and substr then takes the rest. For example, "a\nb" becomes "  a\n  b\n".
    for (size_t start = 0; start < devices.output.size();) {
        const size_t end = devices.output.find('\n', start);
        listed += "  " + devices.output.substr(start, end - start) + "\n";
        start = end == std::string::npos ? devices.output.size() : end + 1;
    }
    const ProgramResult refused = runProgram("--audio-device nosuchdevice --run --demo");
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.output,
              "lumivex98: no capture device matches 'nosuchdevice'; the capture devices are:\n" +
                  (listed.empty() ? std::string("  (none)\n") : listed));
}

TEST(CommandLine, HelpVersionAndRunFailures) {
    const ProgramResult help = runProgram("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("Keys during a run:"), std::string::npos);
    EXPECT_NE(help.output.find("--fps FPS"), std::string::npos);
    const ProgramResult version = runProgram("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, "lumivex98 " LUMI_VERSION "\n");
    // A data folder that does not exist is treated as a usage error, so the status is 2 and not 1.
    EXPECT_EQ(runProgram("--headless --data-dir /nonexistent/lumivex").status, 2);
}

}  // namespace
}  // namespace lv::test
