/*
 * Drives presentFrame with the 3D renderer selected and frame pacing off, then measures results on
 * the recorded RGB frame and the device's swap count. The palette is set so every value shows as a
 * grey of the same level. The tests cover these cases: no video opens nothing; a picture draws a
 * landscape; an interlude draws points only once the particle pool is marked created; and a frame
 * limit makes the clock sleep.
 */
#include "output/renderer3d.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/particle_pool.h"
#include "output/screen.h"
#include "resources/resource_state.h"
#include "support/headless_fixture.h"

namespace lv::test {
namespace {

class Renderer3dTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        settings.use3dRenderer = true;
        settings.frameRateLimit = 0;
        // Entry v is (v, v, v): the picture's values show as greys.
        for (int32_t v = 0; v < 256; ++v) std::memset(resources.outputPalette + 3 * v, v, 3);
    }
    // Pixels of the last frame that are not black.
    int64_t litPixels() const {
        int64_t lit = 0;
        const std::vector<uint8_t>& rgb = display.lastRgbFrame();
        // A pixel counts as lit when any of its three channels is nonzero. The loop steps through
        // the frame three bytes at a time.
        for (size_t i = 0; i + 2 < rgb.size(); i += 3) lit += (rgb[i] | rgb[i + 1] | rgb[i + 2]) != 0 ? 1 : 0;
        return lit;
    }
};

TEST_F(Renderer3dTest, WithNoVideoNothingOpensAndNothingIsDrawn) {
    settings.noVideo = true;
    EXPECT_TRUE(openScreen());
    std::vector<uint8_t> picture(256 * 256, 200);
    presentFrame(picture.data(), false);
    EXPECT_EQ(display.openCalls(), 0);
    EXPECT_EQ(device3d.swappedFrames(), 0);
}

TEST_F(Renderer3dTest, ThePictureBecomesALandscapeAndInterludesACloudOfPoints) {
    ASSERT_TRUE(openScreen());
    std::vector<uint8_t> picture(256 * 256, 200);
    presentFrame(picture.data(), false);
    const int64_t landscape = litPixels();
    EXPECT_GT(landscape, 640 * 480 / 10) << "the mesh covers much of the screen";

    engine.interludeKind = 1;
    presentFrame(picture.data(), false);
    // particlePool.created is still false, so the cloud draws nothing.
    EXPECT_EQ(litPixels(), 0) << "no particles before the pool exists";

    for (int32_t k = 0; k < kParticleCount; ++k) {
        Particle& p = particlePool.particles[k];
        // Life 255 selects palette entry 255, which is white, so each drawn point shows as lit.
        p = Particle{static_cast<float>(k % 256), static_cast<float>(k / 10), 128, 0, 0, 0, 255};
    }
    particlePool.created = true;
    presentFrame(picture.data(), false);
    const int64_t points = litPixels();
    EXPECT_GT(points, 100);
    EXPECT_LE(points, kParticleCount);
    // Each of the three presentFrame calls after openScreen swaps once.
    EXPECT_EQ(device3d.swappedFrames(), 3);
}

TEST_F(Renderer3dTest, FramesArePacedLikeThe8BitOutput) {
    settings.frameRateLimit = 16;
    ASSERT_TRUE(openScreen());
    std::vector<uint8_t> picture(256 * 256, 0);
    for (int i = 0; i < 10; ++i) presentFrame(picture.data(), false);
    // Ten frames must sleep at least eight periods of 16 in total, which allows for frames that
    // need no wait.
    EXPECT_GE(clock.totalSlept(), 16u * 8);
}

}  // namespace
}  // namespace lv::test
