// The flames against their plain one-pixel-at-a-time form, on every buffer size and work
// area, for several frames in a row, byte for byte over the whole buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "effects/flame_reference.h"
#include "effects/flames.h"
#include "support/headless_fixture.h"

namespace lv::test {
namespace {

enum class Pattern {
    Noise,   // every value
    Sparse,  // mostly dark, a few bright pixels, as waves draw
    // Rows alternating 0 and 7: under Right Slow a chain of 1s and a chain of 0s both hold
    // steady there, so a chain started from a wrong value never meets the true one.
    Stripes,
};

void fill(std::vector<uint8_t>& buffer, int32_t w, Pattern pattern, std::mt19937& random) {
    for (size_t i = 0; i < buffer.size(); ++i) {
        switch (pattern) {
            case Pattern::Noise:
                buffer[i] = static_cast<uint8_t>(random());
                break;
            case Pattern::Sparse:
                buffer[i] = random() % 16 == 0 ? static_cast<uint8_t>(random()) : 0;
                break;
            case Pattern::Stripes:
                buffer[i] = (i / static_cast<size_t>(w)) % 2 == 0 ? 0 : 7;
                break;
        }
    }
}

struct Size {
    int32_t width;
    int32_t height;
};

class FlameReferenceTest : public HeadlessTest, public ::testing::WithParamInterface<Size> {};

TEST_P(FlameReferenceTest, EveryFlameMatchesThePlainFormOnEveryWorkArea) {
    const Size size = GetParam();
    const int32_t divisors[4][2] = {{1, 1}, {1, 2}, {2, 2}, {2, 1}};
    const size_t total = static_cast<size_t>(size.width) * size.height;
    std::vector<uint8_t> fast(total), plain(total), before(total);
    std::mt19937 random(1234);
    geometry.bufferWidth = size.width;
    geometry.bufferHeight = size.height;
    engine.workBuffer = fast.data();
    for (const auto& divisor : divisors) {
        const int32_t w = size.width / divisor[0];
        const int32_t h = size.height / divisor[1];
        geometry.workWidth = w;
        geometry.workHeight = h;
        for (int32_t row = 0; row < 13; ++row) {
            if (row > 0 && flameTable[row].handler == flameTable[row - 1].handler) continue;  // a twin
            for (Pattern pattern : {Pattern::Noise, Pattern::Sparse, Pattern::Stripes}) {
                SCOPED_TRACE(std::string(flameTable[row].name) + " on " + std::to_string(w) + "x" +
                             std::to_string(h) + ", pattern " + std::to_string(static_cast<int>(pattern)));
                fill(fast, w, pattern, random);
                plain = before = fast;
                for (int32_t frame = 0; frame < 2; ++frame) {
                    flameTable[row].handler();
                    referenceFlame(row, plain.data(), w, h);
                    ASSERT_TRUE(fast == plain) << "frame " << frame;
                }
                // Outside the work area nothing changed.
                const size_t area = static_cast<size_t>(w) * h;
                ASSERT_TRUE(std::equal(fast.begin() + static_cast<std::ptrdiff_t>(area), fast.end(),
                                       before.begin() + static_cast<std::ptrdiff_t>(area)));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BufferSizes, FlameReferenceTest,
                         ::testing::Values(Size{320, 200}, Size{640, 480}, Size{800, 600}),
                         [](const ::testing::TestParamInfo<Size>& param) {
                             return std::to_string(param.param.width) + "x" + std::to_string(param.param.height);
                         });

}  // namespace
}  // namespace lv::test
