// The track listing over a simulated disc.
#include <gtest/gtest.h>

#include "cd_fixture.h"
#include "cdaudio/cd_audio.h"

namespace lv::test {
namespace {

// Splits a listing into its lines, dropping the empty ones between them.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        if (end > start) out.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return out;
}

TEST_F(CdTest, ListsTwentyOfTwentyFiveTracksInMinutesSecondsFrames) {
    // Track lengths of 3:17 and 37 frames: each start moves on by that much.
    disc.insertDisc(std::vector<uint32_t>(25, (3 * 60 + 17) * 75 + 37));
    std::string text = "old";
    ASSERT_EQ(cdBuildTrackList(text), CdResult::Ok);
    const std::vector<std::string> got = lines(text);
    ASSERT_EQ(got.size(), 20u);
    EXPECT_EQ(got[0], "Track  1 - 00:02:00");
    EXPECT_EQ(got[1], "Track  2 - 03:19:37");
    EXPECT_EQ(got[2], "Track  3 - 06:36:74");
    EXPECT_EQ(got[19], "Track 20 - 62:34:28");
    EXPECT_EQ(text.substr(0, 23), "Track  1 - 00:02:00\r\n\r\n");
    EXPECT_EQ(device().openDeviceCount(), 0) << "the listing closes its device";
}

TEST_F(CdTest, ListingFailuresKeepTheLinesMadeAndCloseTheDevice) {
    disc.insertDisc({75, 75});
    disc.failOperation(SimulatedFailure::ReadTracks, CdResult::ReadFailed);
    std::string text;
    EXPECT_EQ(cdBuildTrackList(text), CdResult::ReadFailed);
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(device().openDeviceCount(), 0);

    disc.failOperation(SimulatedFailure::ReadTracks, CdResult::Ok);
    disc.removeDisc();
    EXPECT_EQ(cdBuildTrackList(text), CdResult::NotReady);
    EXPECT_EQ(device().openDeviceCount(), 0);

    disc.setDrivePresent(false);
    EXPECT_EQ(cdBuildTrackList(text), CdResult::NoDevice);
    EXPECT_TRUE(shownErrors().empty()) << "only the shared opening shows its failure";
}

// A query may fail at any track (a disc taken out half-way): the lines before it stay, and the
// listing stops there with that query's result.
TEST(CdTrackLines, AFailedQueryKeepsTheLinesBeforeItAndStops) {
    struct Case {
        int32_t failingTrack;
        size_t linesKept;
    };
    for (const Case c : {Case{1, 0}, Case{3, 2}, Case{20, 19}, Case{0, 20}}) {
        std::vector<int32_t> asked;
        const auto position = [&](int32_t track, uint32_t& packed) {
            asked.push_back(track);
            if (track == c.failingTrack) return CdResult::NotReady;
            packed = static_cast<uint32_t>(track) << 8;  // 00:TT:00
            return CdResult::Ok;
        };
        std::string text = "Earlier text\r\n";
        const CdResult result = cdAppendTrackLines(25, position, text);
        EXPECT_EQ(result, c.failingTrack == 0 ? CdResult::Ok : CdResult::NotReady);
        const std::vector<std::string> got = lines(text);
        ASSERT_EQ(got.size(), c.linesKept + 1) << "failing at track " << c.failingTrack;
        EXPECT_EQ(got[0], "Earlier text");
        if (c.linesKept >= 2) {
            EXPECT_EQ(got[2], "Track  2 - 00:02:00");
        }
        EXPECT_EQ(asked.size(), c.failingTrack == 0 ? 20u : static_cast<size_t>(c.failingTrack))
            << "no track is asked for after a failure, nor past the twentieth";
    }
}

}  // namespace
}  // namespace lv::test
