// The CD options of the command line.
#include <gtest/gtest.h>

#include "support/cd_image_writer.h"
#include "support/run_program.h"
#include "support/startup_temp_dir.h"

namespace lv::test {
namespace {

// Tracks of 225, 150 and 80 sectors, at 75 per second after a 150-sector offset, start at 150, 375
// and 525 sectors, which print as 00:02:00, 00:05:00 and 00:07:00.
TEST(CdCommandLine, ListsAnImagesTracksOneLineEachOrSaysWhyNot) {
    ScopedTempDir dir;
    const std::filesystem::path sheet = writeToneImage(dir.path(), "tones", {225, 150, 80});
    ProgramResult listed =
        runProgram("--list-cd-tracks --cd-image \"" + sheet.string() + "\"", false);
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.output, "Track  1 - 00:02:00\nTrack  2 - 00:05:00\nTrack  3 - 00:07:00\n");

    // Frame 80 is past the 75 frames in a second, so the sheet is refused with status 1 and one
    // line of output.
    const std::string bad = "FILE \"tones.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:80\n";
    writeFile(dir.path() / "bad.cue", bad.data(), bad.size());
    ProgramResult failed = runProgram("--list-cd-tracks --cd-image bad.cue");
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.output.find("bad time '00:00:80'"), std::string::npos) << failed.output;
    EXPECT_EQ(std::count(failed.output.begin(), failed.output.end(), '\n'), 1) << failed.output;

    EXPECT_EQ(runProgram("--headless --play-cd --cd-image \"" + sheet.string() + "\"").status, 2);
    EXPECT_NE(runProgram("--cd-image a.cue --cd-device /dev/sr0 --list-cd-tracks").status, 0);
}

}  // namespace
}  // namespace lv::test
