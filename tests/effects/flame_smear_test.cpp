// Right Slow's chain kernels against its plain form: each path this processor runs, on areas
// that hold whole groups, a shorter last group and a plain tail, or fewer pixels than a group.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "effects/flame_spans.h"

namespace lv::test {
namespace {

using flamespan::SmearPath;

enum class Pattern {
    Noise,
    Sparse,   // mostly dark with a few bright pixels, as waves draw
    Stripes,  // rows of 0 and 7: a chain started from a wrong value never meets the true one
    Bright,   // every pixel 255: the largest sums
};

std::vector<uint8_t> picture(int32_t w, int32_t h, Pattern pattern, std::mt19937& random) {
    std::vector<uint8_t> p(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < p.size(); ++i) {
        switch (pattern) {
            case Pattern::Noise:
                p[i] = static_cast<uint8_t>(random());
                break;
            case Pattern::Sparse:
                p[i] = random() % 16 == 0 ? static_cast<uint8_t>(random()) : 0;
                break;
            case Pattern::Stripes:
                p[i] = (i / static_cast<size_t>(w)) % 2 == 0 ? 0 : 7;
                break;
            case Pattern::Bright:
                p[i] = 255;
                break;
        }
    }
    return p;
}

class SmearPathTest : public ::testing::TestWithParam<SmearPath> {};

TEST_P(SmearPathTest, MatchesThePlainFormOnEveryArea) {
    if (!flamespan::smearPathRuns(GetParam())) GTEST_SKIP() << "this processor lacks the path";
    struct Area {
        int32_t w, h;
    };
    // 3 x 90 is below one group; 320 x 200 ends in a shorter group and a tail; 640 x 480 and
    // 800 x 600 are the common work areas; 1023 x 37 has odd rows.
    const Area areas[] = {{3, 90}, {2, 300}, {320, 200}, {640, 480}, {800, 600}, {1023, 37}};
    std::mt19937 random(99);
    for (const Area& area : areas) {
        for (Pattern pattern : {Pattern::Noise, Pattern::Sparse, Pattern::Stripes, Pattern::Bright}) {
            SCOPED_TRACE(std::to_string(area.w) + "x" + std::to_string(area.h) + ", pattern " +
                         std::to_string(static_cast<int>(pattern)));
            std::vector<uint8_t> fast = picture(area.w, area.h, pattern, random);
            std::vector<uint8_t> plain = fast;
            for (int32_t frame = 0; frame < 3; ++frame) {
                flamespan::rightSmearOn(GetParam(), fast.data(), area.w, area.h);
                flamespan::rightSmearOn(SmearPath::Plain, plain.data(), area.w, area.h);
                ASSERT_TRUE(fast == plain) << "frame " << frame;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, SmearPathTest, ::testing::Values(SmearPath::Sse2, SmearPath::Avx2),
                         [](const ::testing::TestParamInfo<SmearPath>& param) {
                             return param.param == SmearPath::Sse2 ? "Sse2" : "Avx2";
                         });

}  // namespace
}  // namespace lv::test
