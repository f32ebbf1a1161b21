// Damaged and hostile CUE sheets: the check refuses them before the image driver sees them,
// and opening such an image shows the device's error text.
#include "platform/cd/cue_sheet.h"

#include <gtest/gtest.h>

#include "cd_image_fixture.h"
#include "cdaudio/cd_audio.h"
#include "cdaudio/cd_control.h"

namespace lv::test {
namespace {

// The tone image's two tracks, 225 + 150 sectors, as a data-file size in bytes. Track starts are
// checked against it.
constexpr uint64_t kTwoTrackBytes = 375ull * kCueSectorBytes;

// Builds a one-file sheet of `count` audio tracks. Track t's INDEX 01 is cueTime(t - 1), so starts
// rise one sector apart.
std::string manyTracks(int32_t count) {
    std::string text = "FILE \"tones.bin\" BINARY\n";
    for (int32_t t = 1; t <= count; ++t) {
        text += "TRACK " + std::to_string(t) + " AUDIO\nINDEX 01 " +
                cueTime(static_cast<uint32_t>(t - 1)) + "\n";
    }
    return text;
}

TEST(CueSheet, AcceptsTheSheetsWeWriteAndGapsInsideTheFile) {
    CueSheet sheet;
    std::string error;
    ASSERT_TRUE(
        parseCueSheet(toneImageSheet("tones.bin", {225, 150}), kTwoTrackBytes, sheet, error))
        << error;
    ASSERT_EQ(sheet.tracks.size(), 2u);
    EXPECT_EQ(sheet.tracks[1].startSector, 225u);
    EXPECT_EQ(sheet.dataFile, "tones.bin");

    // This sheet adds a byte-order mark, a REM line, lower-case keywords, CRLF line ends,
    // indentation and a quoted name with spaces and a folder.
    const std::string gaps =
        "\xEF\xBB\xBFREM x\r\nfile \"sub dir/a b.bin\" binary\r\n track 01 audio\r\n  index 01 "
        "00:00:00\r\n"
        " TRACK 02 AUDIO\r\n  INDEX 00 00:02:00\r\n  INDEX 01 00:04:00\r\n";
    ASSERT_TRUE(parseCueSheet(gaps, kTwoTrackBytes, sheet, error)) << error;
    EXPECT_EQ(sheet.dataFile, "sub dir/a b.bin");
    // Track 2's start comes from INDEX 01 at 00:04:00 = 4 * 75 = 300, not from INDEX 00.
    EXPECT_EQ(sheet.tracks[1].startSector, 300u);
    // 99 tracks are accepted here; the case list refuses 100.
    EXPECT_TRUE(parseCueSheet(manyTracks(99), kTwoTrackBytes, sheet, error)) << error;
}

TEST(CueSheet, RefusesMalformedSheets) {
    const std::string head = "FILE \"tones.bin\" BINARY\nTRACK 01 AUDIO\n";
    const struct {
        const char* name;
        std::string text;
        uint64_t bytes;
    } cases[] = {
        {"seconds out of range", head + "INDEX 01 00:60:00\n", kTwoTrackBytes},
        {"frames out of range", head + "INDEX 01 00:00:75\n", kTwoTrackBytes},
        {"not a time", head + "INDEX 01 0a:00:00\n", kTwoTrackBytes},
        {"negative time", head + "INDEX 01 -1:00:00\n", kTwoTrackBytes},
        {"huge minutes", head + "INDEX 01 99999999999:00:00\n", kTwoTrackBytes},
        {"1000 tracks", manyTracks(1000), kTwoTrackBytes},
        {"100 tracks", manyTracks(100), kTwoTrackBytes},
        {"track past the end", head + "INDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:06:00\n",
         kTwoTrackBytes},
        {"empty data file", head + "INDEX 01 00:00:00\n", 0},
        {"partial sector", head + "INDEX 01 00:00:00\n", kTwoTrackBytes + 1},
        {"no INDEX 01", head + "INDEX 00 00:00:00\n", kTwoTrackBytes},
        {"no FILE", "TRACK 01 AUDIO\nINDEX 01 00:00:00\n", kTwoTrackBytes},
        {"no tracks", "FILE \"tones.bin\" BINARY\n", kTwoTrackBytes},
        {"tracks out of order", head + "INDEX 01 00:00:00\nTRACK 03 AUDIO\nINDEX 01 00:01:00\n",
         kTwoTrackBytes},
        {"times going back", head + "INDEX 01 00:01:00\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n",
         kTwoTrackBytes},
        {"absolute data file", "FILE \"/etc/passwd\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n",
         kTwoTrackBytes},
        {"parent data file", "FILE \"../x.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n",
         kTwoTrackBytes},
        {"unclosed quote", "FILE \"tones.bin BINARY\n", kTwoTrackBytes},
        {"two data files", "FILE a BINARY\nFILE b BINARY\n", kTwoTrackBytes},
        {"data track of 2048 bytes", "FILE a BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\n",
         kTwoTrackBytes},
        {"control bytes", std::string("FILE a BINARY\n\x01\x02", 16), kTwoTrackBytes},
        {"unknown keyword", head + "INDEX 01 00:00:00\nFROB 1\n", kTwoTrackBytes},
        {"long line", head + "INDEX 01 00:00:00\nREM " + std::string(600, 'x') + "\n",
         kTwoTrackBytes},
        {"too long", std::string(kCueMaxTextBytes + 1, ' '), kTwoTrackBytes},
    };
    // Each case gets a fresh sheet and error string. A failure must also leave an error text.
    for (const auto& c : cases) {
        CueSheet sheet;
        std::string error;
        EXPECT_FALSE(parseCueSheet(c.text, c.bytes, sheet, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

class BadImageTest : public CdImageTest {
  protected:
    // Replaces the fixture's image by this sheet and a data file of `binBytes` bytes (none
    // when negative); opening it must fail with the image's error shown once.
    void expectOpenFails(const char* name, const std::string& text, int64_t binBytes) {
        // The old data file is removed first. Otherwise the "missing data file" case, with
        // binBytes of -1, would find one written by an earlier call.
        std::filesystem::remove(dir.path() / "bad.bin");
        if (binBytes >= 0) {
            std::vector<uint8_t> bytes(static_cast<size_t>(binBytes), 0x55);
            writeFile(dir.path() / "bad.bin", bytes.data(), bytes.size());
        }
        writeFile(dir.path() / "bad.cue", text.data(), text.size());
        usePlayerFor(dir.path() / "bad.cue");
        shownErrors().clear();
        // Forced true, so the false expected below can only come from this open failing.
        cdState.controlsEnabled = true;
        cdOnMainWindowCreated();
        EXPECT_FALSE(cdState.controlsEnabled) << name;
        ASSERT_EQ(shownErrors().size(), 1u) << name;
        // rfind(..., 0) == 0 holds when the shown text begins with the BadImage text; detail may
        // follow it.
        EXPECT_EQ(shownErrors()[0].rfind(cdResultText(CdResult::BadImage), 0), 0u)
            << name << ": " << shownErrors()[0];
        std::string list;
        EXPECT_EQ(cdBuildTrackList(list), CdResult::BadImage) << name;
        EXPECT_TRUE(list.empty()) << name;
        cdOnMainWindowDestroyed();
    }
};

TEST_F(BadImageTest, MalformedImagesFailToOpenWithTheirErrorText) {
    const std::string head = "FILE \"bad.bin\" BINARY\nTRACK 01 AUDIO\n";
    // Two seconds of sectors, 150 * kCueSectorBytes.
    const int64_t twoSeconds = 150 * kCueSectorBytes;
    expectOpenFails("missing data file", head + "INDEX 01 00:00:00\n", -1);
    expectOpenFails("bad time", head + "INDEX 01 00:00:99\n", twoSeconds);
    expectOpenFails("1000 tracks", manyTracks(1000), twoSeconds);
    // Track 2 at 00:03:00 is sector 225, beyond the 150-sector file.
    expectOpenFails("track past the end",
                    head + "INDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:03:00\n", twoSeconds);
    expectOpenFails("empty data file", head + "INDEX 01 00:00:00\n", 0);
    // The literal is split so the escape does not take in the letters after it. The explicit
    // length 8 keeps the zero bytes inside the string.
    expectOpenFails("binary junk",
                    std::string("\x7f"
                                "ELF\0\0\xff\xfe",
                                8),
                    twoSeconds);
}

TEST_F(BadImageTest, AMissingSheetFailsToOpen) {
    usePlayerFor(dir.path() / "absent.cue");
    // A sheet that does not exist fails the open, returning 0, and shows exactly one error.
    EXPECT_EQ(cdOpenDevice(), 0);
    ASSERT_EQ(shownErrors().size(), 1u);
}

}  // namespace
}  // namespace lv::test
