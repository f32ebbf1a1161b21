#include <cmath>
#include <string>

#include "effects/wave_test_fixture.h"

namespace lv::test {
namespace {

class WaveBoundsTest : public WaveTest {
  protected:
    // A varied frame: noise, full-scale squares, extremes, silence, lone spikes and sines of
    // random loudness, so that the launch waves see swells and falls.
    static void fillFrame(int32_t frame) {
        switch (frame % 7) {
            case 0:
                for (int32_t i = 0; i < 2048; ++i) sound.frame[i] = static_cast<uint8_t>(rnd());
                break;
            case 1:
                for (int32_t i = 0; i < 2048; ++i)
                    sound.frame[i] = (i / 2 / (1 + frame % 13)) % 2 ? 255 : 0;
                break;
            case 2:
                setAll(frame % 2 ? 0 : 255, frame % 2 ? 255 : 0);
                break;
            case 3:
                setSilence();
                break;
            case 4:
                setSilence();
                sound.frame[rnd() % 2048] = static_cast<uint8_t>(rnd() % 2 ? 0 : 255);
                break;
            default: {
                const double amplitude = rnd() % 128;
                for (int32_t i = 0; i < 1024; ++i) {
                    sound.frame[2 * i] = static_cast<uint8_t>(128 + amplitude * std::sin(i * 0.05));
                    sound.frame[2 * i + 1] =
                        static_cast<uint8_t>(128 + amplitude * std::cos(i * 0.031));
                }
                break;
            }
        }
    }
};

// Every work area a display mode can give: 320x200, 640x480 and 800x600 buffers with the
// divisors 1x1, 1x2, 2x2 and 2x1. Wave state carries over from one size to the next, as it
// does when the display mode changes during a run.
TEST_F(WaveBoundsTest, EveryWaveStaysInsideEveryWorkArea) {
    const Pixel buffers[] = {{320, 200}, {800, 600}, {640, 480}};
    const Pixel divisors[] = {{1, 1}, {1, 2}, {2, 2}, {2, 1}};
    int32_t frame = 0;
    for (int32_t pass = 0; pass < 2; ++pass) {
        for (const Pixel& buffer : buffers) {
            for (const Pixel& divisor : divisors) {
                setArea(buffer.first / divisor.first, buffer.second / divisor.second);
                for (int32_t row = 0; row < 28; ++row) {
                    for (int32_t call = 0; call < 24; ++call, ++frame) {
                        engine.colourScheme = frame % 10;
                        fillFrame(frame);
                        runRow(row);
                        ASSERT_TRUE(guardIntact()) << waveTable[row].name << " at " << width()
                                                   << "x" << height() << ", frame " << frame;
                    }
                }
            }
        }
    }
}

TEST_F(WaveBoundsTest, TheDisabledRowsDrawOnSoundAndKeepInside) {
    for (const Pixel& size : {Pixel{160, 100}, Pixel{800, 600}}) {
        for (int32_t row = 23; row < 28; ++row) {
            setArea(size.first, size.second);
            for (int32_t i = 0; i < 1024; ++i) {
                sound.frame[2 * i] = static_cast<uint8_t>(128 + 100 * std::sin(i * 0.05));
                sound.frame[2 * i + 1] = static_cast<uint8_t>(128 + 60 * std::sin(i * 0.13));
            }
            runRow(row);
            EXPECT_FALSE(written().empty()) << waveTable[row].name;
            EXPECT_TRUE(guardIntact()) << waveTable[row].name;
        }
    }
}

// Without a work buffer nothing is drawn anywhere: not into the buffer the waves drew into
// a frame before (which a wave holding on to it would reach), and no call fails.
TEST_F(WaveBoundsTest, NoWaveDrawsWithoutAWorkBuffer) {
    setAll(0, 255);
    for (int32_t row = 0; row < 28; ++row) runRow(row);
    ASSERT_FALSE(written().empty());
    const std::vector<uint8_t> before = block_;
    engine.workBuffer = nullptr;
    for (int32_t frame = 0; frame < 3; ++frame) {
        fillFrame(frame);
        for (int32_t row = 0; row < 28; ++row) runRow(row);
    }
    drawLine(0, 0, 10, 10, 1);
    drawVerticalSpan(0, 10, 0, 1);
    drawHorizontalSpan(0, 10, 0, 1);
    EXPECT_TRUE(block_ == before) << "a wave drew without a work buffer";
}

}  // namespace
}  // namespace lv::test
