#pragma once
// A work area of a chosen size inside a larger block whose margins must stay untouched, a
// controllable sound frame and fresh wave state.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "app/program_reset.h"
#include "audio/sound_frame.h"
#include "core/engine_state.h"
#include "core/random.h"
#include "effects/effects_state.h"
#include "effects/wave_state.h"
#include "effects/waves.h"

namespace lv::test {

using Pixel = std::pair<int32_t, int32_t>;  // (x, y)

class WaveTest : public ::testing::Test {
  protected:
    static constexpr int32_t kGuardBytes = 4096;
    static constexpr uint8_t kGuardByte = 0xA5;

    void SetUp() override {
        resetProgramState();
        buildSineTable();
        buildWaveColourMaps();
        seedRnd(1);
        setSilence();
        setArea(640, 480);
    }
    void TearDown() override {
        engine.workBuffer = nullptr;
        resetProgramState();
    }

    // A work area of w x h filled with `background`, framed by guard bytes.
    void setArea(int32_t w, int32_t h, uint8_t background = 7) {
        block_.assign(static_cast<size_t>(2 * kGuardBytes + w * h), kGuardByte);
        geometry.bufferWidth = geometry.workWidth = w;
        geometry.bufferHeight = geometry.workHeight = h;
        engine.workBuffer = block_.data() + kGuardBytes;
        clearArea(background);
    }
    void clearArea(uint8_t background = 7) {
        background_ = background;
        std::memset(engine.workBuffer, background, static_cast<size_t>(width() * height()));
    }

    int32_t width() const { return geometry.workWidth; }
    int32_t height() const { return geometry.workHeight; }
    uint8_t pixel(int32_t x, int32_t y) const { return engine.workBuffer[y * width() + x]; }

    bool guardIntact() const {
        const size_t area = static_cast<size_t>(width() * height());
        for (size_t i = 0; i < kGuardBytes; ++i) {
            if (block_[i] != kGuardByte || block_[kGuardBytes + area + i] != kGuardByte)
                return false;
        }
        return true;
    }

    // Every pixel that no longer holds the background, in row order.
    std::vector<Pixel> written() const {
        std::vector<Pixel> result;
        for (int32_t y = 0; y < height(); ++y) {
            for (int32_t x = 0; x < width(); ++x) {
                if (pixel(x, y) != background_) result.emplace_back(x, y);
            }
        }
        return result;
    }

    static void setSilence() { std::memset(sound.frame, 128, sizeof sound.frame); }
    static void setAll(uint8_t left, uint8_t right) {
        for (int32_t i = 0; i < 1024; ++i) {
            sound.frame[2 * i] = left;
            sound.frame[2 * i + 1] = right;
        }
    }

    static void runRow(int32_t row) { waveTable[row].handler(); }

    std::vector<uint8_t> block_;
    uint8_t background_ = 7;
};

}  // namespace lv::test
