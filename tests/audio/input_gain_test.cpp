// The input gain on the captured sound: what the setting reads, a fixed gain worked out in
// integers, and the automatic gain that compresses the music towards its target, bends its
// peaks instead of cutting them, comes down fast and back up slowly, and leaves silence alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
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
        frame[i] = static_cast<uint8_t>(128 + std::lround(peak * std::sin(i * 2 * std::numbers::pi / 64)));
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

// The RMS swing of a frame.
double rmsOf(const std::vector<uint8_t>& frame) {
    double squares = 0;
    for (uint8_t sample : frame) squares += (sample - 128.0) * (sample - 128.0);
    return std::sqrt(squares / static_cast<double>(frame.size()));
}

// The RMS swing of the tone frame of `peak` after the gain.
double gainedRms(int32_t peak) {
    std::vector<uint8_t> frame = toneFrame(peak);
    applyInputGain(frame.data(), kBytes);
    return rmsOf(frame);
}

TEST(InputGainFactor, TenthsOfADecibelGiveTheirFactorsInIntegers) {
    for (int32_t tenths : {0, 1, 5, 60, -60, 120, 200, -240, 255, 360, 511, -511}) {
        const double expected = std::pow(10.0, tenths / 200.0) * 65536;
        EXPECT_NEAR(gainFactorOfTenths(tenths), expected, expected * 2e-5 + 1) << tenths;
    }
    EXPECT_EQ(gainFactorOfTenths(0), 65536U);
}

TEST_F(InputGainTest, AutomaticGainCompressesTowardsTheTargetAndLeavesSilenceAlone) {
    inputGainSetting = InputGainSetting{true, 0};
    // Silence and hiss: left as recorded, and the gain does not move.
    for (const int32_t peak : {0, 2}) {
        const std::vector<uint8_t> hiss = toneFrame(peak);
        std::vector<uint8_t> frame = hiss;
        applyInputGain(frame.data(), kBytes);
        EXPECT_EQ(frame, hiss) << peak;
        EXPECT_FLOAT_EQ(currentInputGain(), 1.0F);
    }
    // Steady tones of rising loudness: each settles on three quarters of its distance (in dB) to
    // the target lifted, so the quieter one is lifted more and the louder one still ends louder.
    double lastGain = 1e9;
    double lastRms = 0;
    for (const int32_t peak : {4, 10, 25, 50, 100}) {
        for (int i = 0; i < 200; ++i) gained(peak);
        const double rms = rmsOf(toneFrame(peak));
        const double expected = std::pow(kAutoGainTargetRms / rms, 0.75);
        EXPECT_NEAR(currentInputGain(), std::clamp(expected, 0.5, static_cast<double>(kAutoGainMostFactor)),
                    expected * 0.01)
            << peak;
        EXPECT_LT(currentInputGain(), lastGain) << peak;
        const double after = gainedRms(peak);
        EXPECT_GT(after, lastRms) << peak;
        lastGain = currentInputGain();
        lastRms = after;
    }
}

TEST_F(InputGainTest, SwingsAboveTheKneeAreBentNotCutAndLongLoudPassagesBringTheGainDown) {
    inputGainSetting = InputGainSetting{true, 0};
    for (int i = 0; i < 200; ++i) gained(6);
    const float quietGain = currentInputGain();
    // A ramp across every swing at the quiet passage's gain: the order of the samples is kept,
    // linear below the knee, and past full scale they are bent below 127 instead of cut flat.
    std::vector<uint8_t> ramp(kBytes);
    for (int32_t i = 0; i < kBytes; ++i) ramp[i] = static_cast<uint8_t>(i % 2 == 0 ? 128 + i / 2 % 6 : 128 - i / 2 % 7);
    ramp[0] = 128 + 127;  // one loud sample; the frame's loudness hardly changes
    std::vector<uint8_t> frame = ramp;
    applyInputGain(frame.data(), kBytes);
    EXPECT_NEAR(currentInputGain(), quietGain, quietGain * 0.05);
    EXPECT_LT(frame[0], 255) << "a peak far past full scale is bent, not cut";
    EXPECT_GT(frame[0], 128 + kAutoGainKnee);
    for (int32_t i = 1; i < kBytes; ++i) {
        EXPECT_EQ(frame[i] > 128, ramp[i] > 128) << i;
        const double linear = (ramp[i] - 128) * currentInputGain();
        if (std::abs(linear) < kAutoGainKnee) {
            EXPECT_NEAR(frame[i] - 128, linear, 0.51) << i;
        }
    }
    // A sudden loud passage: it may be driven past twice full scale for three frames at most.
    for (int i = 0; i < 40; ++i) {
        gained(120);
        if (i > 3) {
            EXPECT_LE(120 * currentInputGain(), 2 * 127 + 1) << i;
        }
    }
    // Quiet again, 26 dB down: the gain comes back up within a few seconds (a frame is about
    // 23 ms), not at once.
    const float loudGain = currentInputGain();
    gained(6);
    EXPECT_LT(currentInputGain(), (loudGain + quietGain) / 2);
    int32_t frames = 1;
    while (currentInputGain() < quietGain * 0.95F && frames < 2000) {
        gained(6);
        ++frames;
    }
    EXPECT_GT(frames, 10);
    EXPECT_LT(frames, 200);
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
