// A headless run on a silent sound file: the frame loop writes the silence message into the
// picture from the 256th quiet frame to the 513th, then starts counting again with a new
// message at a new row.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "effects/effects_state.h"
#include "engine/engine_internals.h"
#include "engine/startup.h"
#include "engine/text.h"
#include "support/headless_fixture.h"
#include "support/startup_temp_dir.h"

namespace lv::test {
namespace {

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 200;
constexpr int32_t kScheme = 1;  // colour-map entry 0 of this scheme is 255, so the text shows
constexpr int32_t kCycle = kSilenceRestartAfter + 1;  // quiet frames from one restart to the next

bool writeSilentWav(const char* name) {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
    SNDFILE* file = sf_open(name, SFM_WRITE, &info);
    if (file == nullptr) return false;
    std::vector<short> samples(2 * 4410, 0);
    const bool ok = sf_write_short(file, samples.data(), static_cast<sf_count_t>(samples.size())) ==
                    static_cast<sf_count_t>(samples.size());
    return sf_close(file) == 0 && ok;
}

// What one frame showed: the quiet-frame number it belonged to and whether the work buffer
// held exactly the expected message (or exactly nothing).
struct FrameRecord {
    int32_t quietFrame = 0;
    bool message = false;
    bool asExpected = false;
    int32_t messageIndex = 0;
    int32_t messageRow = 0;
};

class SilenceMessageTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        current = this;
        dir = std::make_unique<ScopedTempDir>();
        ASSERT_TRUE(writeSilentWav("silence.wav"));
        std::string error;
        ASSERT_TRUE(soundSource.useFile("silence.wav", error)) << error;

        geometry.bufferWidth = geometry.workWidth = kWidth;
        geometry.bufferHeight = geometry.workHeight = kHeight;
        work.assign(kWidth * kHeight, 0);
        second.assign(kWidth * kHeight, 0);
        engine.workBuffer = work.data();
        engine.secondBuffer = second.data();
        buildWaveColourMaps();
        engine.colourScheme = kScheme;
        engineInternals.displayIndex = 0;
        engineInternals.flameHandler = nullptr;
        engineInternals.waveHandler = nullptr;
        engineInternals.displayHandler = &SilenceMessageTest::recordFrame;
        // One frame per burst, so the test sees every frame.
        engineConstants.minFramesPerBurst = 1;
        engineConstants.extraFramesPerBurst = 1;
    }
    void TearDown() override {
        engine.workBuffer = engine.secondBuffer = nullptr;
        current = nullptr;
        HeadlessTest::TearDown();
        dir.reset();
    }

    // Stands in for the display handler: checks the picture, clears it for the next frame and
    // lets 40 ms of sound arrive.
    static void recordFrame() { current->checkFrame(); }

    void checkFrame() {
        const int32_t counter = engineInternals.silenceCounter;
        // A quiet frame moves the counter on by one; the 513th draws and then restarts it.
        const bool quiet = counter == lastCounter + 1 || (counter == 0 && lastCounter == kSilenceRestartAfter);
        if (quiet) ++quietFrame;
        lastCounter = counter;

        // The message row and index in force when this frame drew: a restart has already
        // picked the next ones, so the 513th frame still used the previous pair.
        const int32_t ordinal = (quietFrame - 1) % kCycle + 1;
        FrameRecord record;
        record.quietFrame = quietFrame;
        record.messageIndex = ordinal == kCycle ? shownIndex : engineInternals.messageIndex;
        record.messageRow = ordinal == kCycle ? shownRow : engineInternals.messageRow;
        shownIndex = engineInternals.messageIndex;
        shownRow = engineInternals.messageRow;

        std::vector<uint8_t> expected(work.size(), 0);
        record.message = quiet && ordinal > kSilenceShowAfter;
        if (record.message) {
            uint8_t* saved = engine.workBuffer;
            engine.workBuffer = expected.data();
            const char* text = silenceMessage(record.messageIndex);
            drawText(0, record.messageRow, 2, effects.colourMaps[kScheme][0] & 0xFF, text);
            drawText(1, record.messageRow + 1, 2,
                     effects.colourMaps[kScheme][std::min(ordinal - kSilenceShowAfter, 255)] & 0xFF, text);
            engine.workBuffer = saved;
        }
        record.asExpected = std::memcmp(engine.workBuffer, expected.data(), expected.size()) == 0;
        frames.push_back(record);
        std::fill_n(engine.workBuffer, kWidth * kHeight, 0);
        clock.advance(40);
    }

    static SilenceMessageTest* current;
    std::unique_ptr<ScopedTempDir> dir;
    std::vector<uint8_t> work;
    std::vector<uint8_t> second;
    std::vector<FrameRecord> frames;
    int32_t lastCounter = 0;
    int32_t quietFrame = 0;
    int32_t shownIndex = 0;
    int32_t shownRow = 42;
};

SilenceMessageTest* SilenceMessageTest::current = nullptr;

TEST_F(SilenceMessageTest, WheresTheMusicShowsAtRow42FromQuietFrame256To513) {
    while (quietFrame < 513 + 300) {
        runFrameBurst();
        ASSERT_LT(frames.size(), 2000u) << "the silent input never counted as quiet";
    }
    int32_t firstShown = 0, lastShown = 0;
    for (const FrameRecord& f : frames) {
        ASSERT_TRUE(f.asExpected) << "quiet frame " << f.quietFrame;
        if (f.quietFrame <= 513 && f.message) {
            if (firstShown == 0) firstShown = f.quietFrame;
            lastShown = f.quietFrame;
            EXPECT_EQ(f.messageIndex, 0);
            EXPECT_EQ(f.messageRow, 42);
            EXPECT_STREQ(silenceMessage(f.messageIndex), " Wheres the music? ");
        }
    }
    EXPECT_EQ(firstShown, 256);
    EXPECT_EQ(lastShown, 513);

    // The count restarted: quiet frames 514 to 768 show nothing, then the new message.
    for (const FrameRecord& f : frames) {
        if (f.quietFrame > 513) {
            EXPECT_EQ(f.message, f.quietFrame >= 513 + 256) << f.quietFrame;
        }
    }
    EXPECT_GE(engineInternals.messageRow, 0);
    EXPECT_LT(engineInternals.messageRow, kSilenceRowRange);
}

}  // namespace
}  // namespace lv::test
