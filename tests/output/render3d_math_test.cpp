// The 3D view's geometry: matrices against values worked by hand, the landscape's heights,
// colours and clamped corners, and which particles are drawn.
#include "output/render3d_math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace lv {
namespace {

using Rows = std::array<float, 16>;

// A device that only records what it was asked to draw.
class RecordingDevice : public Device3d {
  public:
    bool open() override { return true; }
    void close() override {}
    bool isOpen() const override { return true; }
    void clear(uint8_t, uint8_t, uint8_t) override {}
    void drawPoint(const Vertex3d& v) override { points.push_back(v); }
    void drawTriangle(const Vertex3d& a, const Vertex3d& b, const Vertex3d& c) override {
        triangleVertices.insert(triangleVertices.end(), {a, b, c});
    }
    bool swap() override { return true; }
    bool windowChanged(WindowChange) override { return true; }

    std::vector<Vertex3d> points;
    std::vector<Vertex3d> triangleVertices;
};

// The degree factor is a little below pi / 180, so "90 degrees" leaves a cosine of about
// 1e-6: close to the values worked by hand, not equal.
void expectMatrix(const Matrix4& actual, const Rows& expected) {
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual.m[i], expected[i], 1e-5f) << "row " << i / 4 << " column " << i % 4;
    }
}

struct MatrixCase {
    const char* name;
    Matrix4 actual;
    Rows expected;
};

TEST(Render3dMatrices, BuildersAndProductsMatchHandWorkedValues) {
    const float c30 = 0.8660254f;  // cos 30 and sin 30
    const float s30 = 0.5f;
    const MatrixCase cases[] = {
        {"identity", identityMatrix(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"about X by 90", rotationAboutX(90), {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1}},
        {"about X by 30",
         rotationAboutX(30),
         {1, 0, 0, 0, 0, c30, s30, 0, 0, -s30, c30, 0, 0, 0, 0, 1}},
        {"about Y by 90", rotationAboutY(90), {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
        {"about Y by -30",
         rotationAboutY(-30),
         {c30, 0, s30, 0, 0, 1, 0, 0, -s30, 0, c30, 0, 0, 0, 0, 1}},
        {"translation",
         translationMatrix(1, 2, 3),
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}},
        // Y by 90, then X by 90: x -> (0, 1, 0), y -> (0, 0, 1), z -> (1, 0, 0).
        {"Y then X",
         multiply(rotationAboutY(90), rotationAboutX(90)),
         {0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
        // X by 90, then Y by 90: x -> (0, 0, -1), y -> (1, 0, 0), z -> (0, -1, 0).
        {"X then Y",
         multiply(rotationAboutX(90), rotationAboutY(90)),
         {0, 0, -1, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 1}},
        // A translation before a turn turns the translation: (1, 2, 3) -> (3, 2, -1).
        {"translate then Y",
         multiply(translationMatrix(1, 2, 3), rotationAboutY(90)),
         {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 3, 2, -1, 1}},
        {"the face-on view",
         composeView(90, 90, 0, 0, 1.1f),
         {0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1.1f, 1}},
    };
    for (const MatrixCase& c : cases) {
        SCOPED_TRACE(c.name);
        expectMatrix(c.actual, c.expected);
    }
}

TEST(Render3dMatrices, PointsAreRowVectorsOnTheLeftThenProjected) {
    // The face-on view turned by 90 takes (x, y, z) to (z, x, y + 1.1).
    const Vector4 t = transform({0.2f, -0.3f, 0.4f, 1.0f}, composeView(90, 90, 0, 0, 1.1f));
    EXPECT_NEAR(t.x, 0.4f, 1e-6f);
    EXPECT_NEAR(t.y, 0.2f, 1e-6f);
    EXPECT_NEAR(t.z, 0.8f, 1e-6f);
    EXPECT_NEAR(t.w, 1.0f, 1e-6f);
    const Projected p = project(t);
    EXPECT_NEAR(p.sx, 0.75f, 1e-6f);  // (0.4 / 0.8 + 1) / 2
    EXPECT_NEAR(p.sy, 0.625f, 1e-6f);
    EXPECT_NEAR(p.reciprocalZ, 1.25f, 1e-6f);
    EXPECT_NEAR(p.z, 0.8f, 1e-6f);
}

TEST(Render3dMatrices, AnglesTurnByHalfADegreeAndWrapAt360) {
    const struct {
        float before, after;
    } cases[] = {{0, 0.5f}, {359.5f, 0}, {359.75f, 0.25f}, {180, 180.5f}};
    for (const auto& c : cases) {
        float angle = c.before;
        advanceAngle(angle);
        EXPECT_FLOAT_EQ(angle, c.after) << c.before;
    }
}

class Render3dMeshTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetRender3dState(state);
        for (int32_t i = 0; i < 256; ++i) {
            palette[3 * i] = static_cast<uint8_t>(i);
            palette[3 * i + 1] = static_cast<uint8_t>(255 - i);
            palette[3 * i + 2] = static_cast<uint8_t>(i / 2);
        }
    }
    std::vector<uint8_t> uniform(uint8_t value) {
        return std::vector<uint8_t>(kMeshImageSide * kMeshImageSide, value);
    }
    void frame(const std::vector<uint8_t>& image, bool downwards = false) {
        device.triangleVertices.clear();
        drawMeshFrame(device, state, image.data(), kMeshImageSide, kMeshImageSide, palette.data(),
                      downwards);
    }

    Render3dState state;
    std::array<uint8_t, 768> palette{};
    RecordingDevice device;
};

TEST_F(Render3dMeshTest, AUniformImageOfZeroGivesAFlatMeshInColourZero) {
    const std::vector<uint8_t> image = uniform(0);
    for (int32_t n = 0; n < 5; ++n) frame(image);
    ASSERT_EQ(device.triangleVertices.size(), static_cast<size_t>(kMeshTriangles) * 3);
    for (float h : state.heights) ASSERT_EQ(h, 0.0f);
    // Face on, a flat mesh lies at one depth.
    const float depth = device.triangleVertices[0].reciprocalDepth;
    EXPECT_NEAR(depth, 1.0f / 101.1f, 1e-7f);
    for (const Vertex3d& v : device.triangleVertices) {
        ASSERT_EQ(v.reciprocalDepth, depth);
        ASSERT_EQ(v.red, 0.0f);
        ASSERT_EQ(v.green, 255.0f);
        ASSERT_EQ(v.blue, 0.0f);
    }
}

TEST_F(Render3dMeshTest, AUniform255MovesEveryHeightAnEighthOfTheWayPerFrame) {
    const std::vector<uint8_t> image = uniform(255);
    const float target = -255.0f / 512.0f;
    float expectedDistance = -target;
    for (int32_t n = 1; n <= 30; ++n) {
        frame(image);
        expectedDistance *= 7.0f / 8.0f;
        for (float h : state.heights) {
            ASSERT_NEAR(h - target, expectedDistance, 1e-6f) << "frame " << n;
        }
    }
    EXPECT_EQ(device.triangleVertices.back().red, 255.0f);
}

TEST_F(Render3dMeshTest, SamplesEveryFourthPixelOfEveryFourthRow) {
    std::vector<uint8_t> image = uniform(0);
    image[4 * 10 * kMeshImageSide + 4 * 20] = 200;      // row 40, column 80: grid vertex (10, 20)
    image[4 * 10 * kMeshImageSide + 4 * 20 + 1] = 100;  // between samples: never read
    frame(image);
    for (int32_t at = 0; at < kMeshVertices; ++at) {
        const float expected = at == 10 * kMeshSide + 20 ? -200.0f / 512.0f / 8.0f : 0.0f;
        ASSERT_FLOAT_EQ(state.heights[static_cast<size_t>(at)], expected) << at;
    }
}

// At a 45-degree turn the corners of the face-on mesh reach past every side of the screen:
// they are squashed against it, not dropped.
TEST_F(Render3dMeshTest, CornersOffTheScreenAreClamped) {
    for (bool downwards : {false, true}) {
        SCOPED_TRACE(downwards ? "downwards" : "face on");
        resetRender3dState(state);
        state.meshAngle = 44.5f;
        frame(uniform(0), downwards);
        ASSERT_EQ(device.triangleVertices.size(), static_cast<size_t>(kMeshTriangles) * 3);
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const Vertex3d& v : device.triangleVertices) {
            const float x = v.screenX;
            const float y = v.screenY;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
        EXPECT_EQ(minX, 0.0f);
        EXPECT_EQ(maxX, 638.0f);
        EXPECT_GE(minY, 0.0f);
        EXPECT_EQ(maxY, 478.0f);
        if (!downwards) {
            EXPECT_EQ(minY, 0.0f);
        }
    }
}

// The landscape seen face on is tilted 90 degrees and pushed 1.1 away; seen downwards it is
// tilted 15 degrees and also shifted 0.25 down. With the turn at 0 every corner of every
// triangle lands where that tilt and shift put it: cells row by row, (A, B, C) then (A, D, C).
TEST_F(Render3dMeshTest, TheTwoViewsTiltAndShiftTheMesh) {
    struct View {
        bool downwards;
        double tilt;
        double shiftY;
    };
    for (const View& view : {View{false, 90, 0}, View{true, 15, 0.25}}) {
        SCOPED_TRACE(view.downwards ? "downwards" : "face on");
        resetRender3dState(state);
        state.meshAngle = 359.5f;  // the frame's half degree brings it round to 0
        frame(uniform(0), view.downwards);
        ASSERT_EQ(device.triangleVertices.size(), static_cast<size_t>(kMeshTriangles) * 3);
        const double a = view.tilt * 0.01745328;
        // A flat corner (x, 0, z) turned by nothing, tilted and shifted, projected.
        auto expected = [&](int32_t p, int32_t q) {
            const double x = p / 63.0 - 0.5;
            const double z = q / 63.0 - 0.5;
            const double tx = x;
            const double ty = -z * std::sin(a) + view.shiftY;
            const double tz = z * std::cos(a) + 1.1;
            const double sx = (tx / tz + 1) * 0.5;
            const double sy = (ty / tz + 1) * 0.5;
            return Vertex3d{static_cast<float>(std::clamp((2 * sx - 0.5) * 639, 0.0, 638.0)),
                            static_cast<float>(std::clamp((2 * sy - 0.5) * 479, 0.0, 478.0)),
                            static_cast<float>(std::fabs(1 / (tz + 100))), 0, 0, 0};
        };
        for (int32_t t = 0; t < kMeshTriangles; t += 97) {
            const int32_t p = t / 2 / 63;
            const int32_t q = t / 2 % 63;
            const std::pair<int32_t, int32_t> corners[3] = {
                {p, q}, t % 2 == 0 ? std::pair{p + 1, q} : std::pair{p, q + 1}, {p + 1, q + 1}};
            for (int32_t c = 0; c < 3; ++c) {
                const Vertex3d want = expected(corners[c].first, corners[c].second);
                const Vertex3d& got = device.triangleVertices[static_cast<size_t>(3 * t + c)];
                ASSERT_NEAR(got.screenX, want.screenX, 0.01f) << "triangle " << t << " corner " << c;
                ASSERT_NEAR(got.screenY, want.screenY, 0.01f) << "triangle " << t << " corner " << c;
                ASSERT_NEAR(got.reciprocalDepth, want.reciprocalDepth, 1e-8f)
                    << "triangle " << t << " corner " << c;
            }
        }
    }
}

TEST(Render3dMeshCorner, MapsTheProjectionToScreenPixels) {
    const struct {
        float sx, sy, z;
        float x, y;
    } cases[] = {
        {0.5f, 0.5f, 1.0f, 319.5f, 239.5f},  // the centre of the view
        {0.25f, 0.25f, 1.0f, 0.0f, 0.0f},    // the top-left corner
        {0.1f, 0.9f, 1.0f, 0.0f, 478.0f},    // clamped
        {2.0f, -3.0f, 1.0f, 638.0f, 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.5f, 1.0f, 0.0f, 239.5f},
    };
    for (const auto& c : cases) {
        const Vertex3d v = meshCorner({c.sx, c.sy, 1.0f / c.z, c.z}, {1, 2, 3});
        EXPECT_NEAR(v.screenX, c.x, 1.0f / 16) << c.sx;
        EXPECT_NEAR(v.screenY, c.y, 1.0f / 16) << c.sy;
        EXPECT_FLOAT_EQ(v.reciprocalDepth, 1.0f / 101.0f);
        EXPECT_EQ(v.blue, 3.0f);
    }
}

struct ParticleCase {
    const char* name;
    float z;
    bool drawn;
};

TEST(Render3dParticles, OnlyParticlesInFrontOfTheViewerAreDrawn) {
    const ParticleCase cases[] = {
        {"behind", -1.0f, false},
        {"exactly at the eye's depth", 0.0f, false},
        {"at negative zero", -0.0f, false},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), false},
        {"just in front", 1e-30f, true},
        {"in front", 2.0f, true},
    };
    for (const ParticleCase& c : cases) {
        SCOPED_TRACE(c.name);
        Vertex3d point;
        EXPECT_EQ(particlePoint({1.0f, -1.0f, c.z, 1.0f}, {10, 20, 30}, point), c.drawn);
    }
    Vertex3d point;
    ASSERT_TRUE(particlePoint({1.0f, -1.0f, 2.0f, 1.0f}, {10, 20, 30}, point));
    EXPECT_FLOAT_EQ(point.screenX, 560.0f);  // 0.75 * 320 + 320
    EXPECT_FLOAT_EQ(point.screenY, 300.0f);  // 0.25 * 240 + 240
    EXPECT_FLOAT_EQ(point.reciprocalDepth, 0.5f);
    EXPECT_EQ(point.green, 20.0f);
}

TEST(Render3dParticles, TheCloudDrawsParticlesInFrontInTheColourOfTheirLife) {
    std::array<uint8_t, 768> palette{};
    palette[3 * 77] = 99;
    Render3dState state;
    RecordingDevice device;
    Particle particles[3];
    particles[0] = {128, 128, 128, 0, 0, 0, 77};    // the middle of the cube
    particles[1] = {128, 128, -5000, 0, 0, 0, 77};  // far behind the viewer
    particles[2] = {128, 128, 256, 0, 0, 0, 77};    // the back of the cube
    drawParticleCloud(device, state, particles, 3, 256, 256, palette.data());
    ASSERT_EQ(device.points.size(), 2u);
    EXPECT_EQ(device.points[0].red, 99.0f);
    EXPECT_GT(device.points[0].reciprocalDepth, device.points[1].reciprocalDepth);
    EXPECT_FLOAT_EQ(state.particleAngle, 0.5f);

    drawParticleCloud(device, state, nullptr, 0, 256, 256, palette.data());
    EXPECT_EQ(device.points.size(), 2u);
    EXPECT_FLOAT_EQ(state.particleAngle, 1.0f) << "the cloud turns with no particles";
}

// The cloud's points worked out four at a time have the bits of those worked out one at a
// time: particles in and far out of the cube, behind the viewer, on its plane and not numbers,
// counts that leave a part group of four, several turns and buffer sizes.
TEST(Render3dParticles, PointsInLanesMatchThePlainFormBitForBit) {
    std::array<uint8_t, 768> palette{};
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(i * 7);
    std::mt19937 random(31);
    std::uniform_real_distribution<float> inside(-20.0f, 280.0f), outside(-3000.0f, 3000.0f);
    std::vector<Particle> particles(203);
    for (size_t i = 0; i < particles.size(); ++i) {
        Particle& p = particles[i];
        const bool far = i % 7 == 3;
        p.x = far ? outside(random) : inside(random);
        p.y = inside(random);
        p.z = far ? outside(random) : inside(random);
        p.life = static_cast<uint8_t>(random());
    }
    particles[5].z = std::numeric_limits<float>::quiet_NaN();
    particles[6].x = std::numeric_limits<float>::infinity();
    const struct {
        float turn;
        int32_t width, height, count;
    } cases[] = {{0.0f, 256, 256, 203}, {37.5f, 256, 256, 202}, {181.0f, 640, 480, 201}, {359.5f, 3, 1000, 103}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.turn);
        const Matrix4 view = composeView(c.turn, 5.0f, -0.5f, -0.5f, 1.1f);
        std::vector<Vertex3d> lanes(particles.size()), plain(particles.size());
        const int32_t inLanes = cloudPoints(particles.data(), c.count, view, c.width, c.height, palette.data(), true,
                                            lanes.data());
        const int32_t onePerCall = cloudPoints(particles.data(), c.count, view, c.width, c.height, palette.data(),
                                               false, plain.data());
        ASSERT_EQ(inLanes, onePerCall);
        EXPECT_GT(onePerCall, c.count / 3) << "the case draws points";
        EXPECT_LT(onePerCall, c.count) << "and leaves some out";
        EXPECT_EQ(std::memcmp(lanes.data(), plain.data(), sizeof(Vertex3d) * static_cast<size_t>(onePerCall)), 0);
    }
}

}  // namespace
}  // namespace lv
