// The input gain on the captured sound: what the setting reads, a fixed gain, and the automatic
// gain that brings quiet music up slowly, drops at once before a clip and leaves silence alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "audio/input_gain.h"
#include "support/run_program.h"

namespace lv::test {
namespace {

constexpr int32_t kBytes = 2048;

// A captured frame of a tone whose swing from the centre line peaks at `peak`.
std::vector<uint8_t> toneFrame(int32_t peak) {
    std::vector<uint8_t> frame(kBytes);
    for (int32_t i = 0; i < kBytes; ++i) {
        frame[i] = static_cast<uint8_t>(128 + std::lround(peak * std::sin(i * 2 * M_PI / 64)));
    }
    return frame;
}

int32_t peakOf(const std::vector<uint8_t>& frame) {
    int32_t peak = 0;
    for (uint8_t sample : frame) peak = std::max(peak, std::abs(sample - 128));
    return peak;
}

// The peak of the frame after the gain.
int32_t gained(int32_t peak) {
    std::vector<uint8_t> frame = toneFrame(peak);
    applyInputGain(frame.data(), kBytes);
    return peakOf(frame);
}

class InputGainTest : public ::testing::Test {
  protected:
    void SetUp() override { resetInputGain(); }
    void TearDown() override {
        inputGainSetting = InputGainSetting{};
        resetInputGain();
    }
};

TEST(InputGainSetting, ReadsAutoOffAndDecibelsInRange) {
    struct Case {
        const char* text;
        bool read;
        bool automatic;
        float decibels;
        const char* shown;
    };
    const Case cases[] = {
        {"auto", true, true, 0, "auto"},   {"off", true, false, 0, "off"},
        {"0", true, false, 0, "off"},       {"+6 dB", true, false, 6, "+6 dB"},
        {"12dB", true, false, 12, "+12 dB"}, {"-3.5", true, false, -3.5F, "-3.5 dB"},
        {"36", true, false, 36, "+36 dB"},  {"-24", true, false, -24, "-24 dB"},
        {"", false, false, 0, ""},   {"loud", false, false, 0, ""}, {"37", false, false, 0, ""},
        {"-30", false, false, 0, ""}, {"nan", false, false, 0, ""}, {"6 decibels", false, false, 0, ""},
    };
    for (const Case& c : cases) {
        InputGainSetting setting{true, 99};
        EXPECT_EQ(parseInputGain(c.text, setting), c.read) << c.text;
        if (!c.read) continue;
        EXPECT_EQ(setting.automatic, c.automatic) << c.text;
        EXPECT_FLOAT_EQ(setting.decibels, c.decibels) << c.text;
        EXPECT_EQ(inputGainText(setting), c.shown) << c.text;
    }
}

TEST_F(InputGainTest, OffLeavesTheSoundAsRecordedAndAFixedGainScalesIt) {
    const std::vector<uint8_t> tone = toneFrame(30);
    std::vector<uint8_t> frame = tone;
    applyInputGain(frame.data(), kBytes);
    EXPECT_EQ(frame, tone) << "off by default";

    struct Case {
        float decibels;
        int32_t inputPeak;
        int32_t peak;
    };
    // +6.02 dB doubles; -6.02 dB halves; a gain past full scale clips at 0 and 255.
    for (const Case c : {Case{6.0206F, 30, 60}, Case{-6.0206F, 30, 15}, Case{12.0412F, 60, 128}}) {
        inputGainSetting = InputGainSetting{false, c.decibels};
        EXPECT_EQ(gained(c.inputPeak), c.peak) << c.decibels;
    }
}

TEST_F(InputGainTest, AutomaticGainBringsQuietMusicNearTheTargetSlowly) {
    inputGainSetting = InputGainSetting{true, 0};
    // Silence first: left alone, and the gain does not move.
    std::vector<uint8_t> silence(kBytes, 128);
    applyInputGain(silence.data(), kBytes);
    EXPECT_EQ(silence, std::vector<uint8_t>(kBytes, 128));
    EXPECT_FLOAT_EQ(currentInputGain(), 1.0F);

    // The first sound sets the gain at once: a swing of 10 is brought to the target.
    EXPECT_NEAR(gained(10), kAutoGainTargetPeak, 2);
    // A sudden loud passage: it may clip for three frames, then the gain drops and the clip ends.
    std::vector<int32_t> loud;
    for (int i = 0; i < 40; ++i) loud.push_back(gained(60));
    EXPECT_LE(std::count(loud.begin(), loud.begin() + 3, 128), 3);
    EXPECT_TRUE(std::all_of(loud.begin() + 4, loud.end(), [](int32_t peak) { return peak <= 127; }));
    EXPECT_NEAR(loud.back(), kAutoGainTargetPeak, 30);
    // Quiet again: the gain comes back up by a few dB a second (a frame is about 23 ms), not at once.
    EXPECT_LT(gained(10), kAutoGainTargetPeak / 2);
    int32_t frames = 1;
    while (gained(10) < kAutoGainTargetPeak - 2 && frames < 2000) ++frames;
    EXPECT_GT(frames, 50) << "more than a second";
    EXPECT_LT(frames, 1000) << "less than 25 seconds";
    // Very quiet music is lifted by 24 dB at most.
    for (int i = 0; i < 3000; ++i) gained(3);
    EXPECT_NEAR(currentInputGain(), std::pow(10.0F, kAutoGainMostDb / 20), 0.01);
}

TEST_F(InputGainTest, TheSameSoundGetsTheSameGainAfterAReset) {
    inputGainSetting = InputGainSetting{true, 0};
    std::vector<int32_t> first;
    std::vector<int32_t> second;
    for (std::vector<int32_t>* peaks : {&first, &second}) {
        resetInputGain();
        for (int i = 0; i < 300; ++i) peaks->push_back(gained(5 + (i * 7) % 50));
    }
    EXPECT_EQ(first, second);
}

TEST(InputGainOption, AGainThatCannotBeReadIsRefusedWithOneLine) {
    const ProgramResult result = runProgram("--headless --demo --frames 1 --gain loud");
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.output.find("--gain: must be auto, off or decibels from -24 to 36, not 'loud'"), std::string::npos)
        << result.output;
}

}  // namespace
}  // namespace lv::test
