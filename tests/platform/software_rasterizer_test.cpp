// Our software rasterizer: coverage by the top-left rule, depth, Gouraud colours, points,
// safety with bad triangles, and the fast path against the plain per-pixel form.
#include "platform/soft3d/software_rasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "platform/soft3d/raster_spans.h"

namespace lv {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Point2 {
    float x;
    float y;
};

Vertex3d vertex(Point2 p, float depth = 1.0f, float red = 255, float green = 255,
                float blue = 255) {
    return {p.x, p.y, depth, red, green, blue};
}

// The pixels a rasterizer drew since its last clear: those with a depth above farthest.
std::vector<bool> drawnPixels(const SoftwareRasterizer& r) {
    std::vector<bool> drawn(static_cast<size_t>(r.width()) * static_cast<size_t>(r.height()));
    for (size_t i = 0; i < drawn.size(); ++i) drawn[i] = r.depth()[i] > 0.0f;
    return drawn;
}

int64_t countDrawn(const SoftwareRasterizer& r) {
    int64_t n = 0;
    for (bool d : drawnPixels(r)) n += d ? 1 : 0;
    return n;
}

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

Rgb backAt(const SoftwareRasterizer& r, int32_t x, int32_t y) {
    const uint8_t* p = r.back() + (static_cast<size_t>(y) * r.width() + x) * rasterspan::kPixelBytes;
    return {p[0], p[1], p[2]};
}

class RasterizerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(raster.allocate());
        raster.clear(0, 0, 0);
    }
    SoftwareRasterizer raster;
};

// Where the centre of pixel (px, py) lies against a convex polygon: 1 strictly inside, -1
// strictly outside, 0 on its boundary. Worked in 1/16 pixels (the test corners lie on that
// grid).
int32_t sideOf(const std::vector<Point2>& polygon, int32_t px, int32_t py) {
    const int64_t cx = int64_t{px} * 16 + 8;
    const int64_t cy = int64_t{py} * 16 + 8;
    int64_t area = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Point2 a = polygon[i];
        const Point2 b = polygon[(i + 1) % polygon.size()];
        area += std::llround(a.x * 16) * std::llround(b.y * 16) -
                std::llround(b.x * 16) * std::llround(a.y * 16);
    }
    bool onBoundary = false;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Point2 a = polygon[i];
        const Point2 b = polygon[(i + 1) % polygon.size()];
        const int64_t ax = std::llround(a.x * 16), ay = std::llround(a.y * 16);
        const int64_t bx = std::llround(b.x * 16), by = std::llround(b.y * 16);
        const int64_t cross = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
        if (cross == 0) onBoundary = true;
        if ((cross > 0 && area < 0) || (cross < 0 && area > 0)) return -1;
    }
    return onBoundary ? 0 : 1;
}

struct QuadCase {
    const char* name;
    Point2 a, b, c, d;                                     // in order around the quad
    int32_t exactLeft, exactTop, exactRight, exactBottom;  // expected rectangle, or right < 0
};

// The two triangles (A, B, C) and (A, D, C) of a quad, as the landscape draws its cells:
// no pixel is drawn by both, every pixel whose centre lies inside is drawn, none outside.
TEST_F(RasterizerTest, TheTwoTrianglesOfAQuadDrawEachOfItsPixelsOnce) {
    const QuadCase cases[] = {
        {"on pixel corners", {10, 10}, {50, 10}, {50, 30}, {10, 30}, 10, 10, 49, 29},
        {"on pixel centres",
         {10.5f, 10.5f},
         {50.5f, 10.5f},
         {50.5f, 30.5f},
         {10.5f, 30.5f},
         10,
         10,
         49,
         29},
        {"diagonal through centres", {0, 0}, {64, 0}, {64, 64}, {0, 64}, 0, 0, 63, 63},
        {"turned, fractional",
         {100.3125f, 50.6875f},
         {180.875f, 90.25f},
         {140.125f, 170.5625f},
         {60.8125f, 120.375f},
         0,
         0,
         -1,
         -1},
        {"thin sliver",
         {5.0625f, 200},
         {600.9375f, 201.125f},
         {600.9375f, 202.0625f},
         {5.0625f, 200.5f},
         0,
         0,
         -1,
         -1},
        {"mirror winding",
         {300.5f, 300.25f},
         {250.125f, 380.75f},
         {320.0625f, 460.5f},
         {390.875f, 350.125f},
         0,
         0,
         -1,
         -1},
    };
    for (const QuadCase& q : cases) {
        SCOPED_TRACE(q.name);
        raster.clear(0, 0, 0);
        raster.drawTriangle(vertex(q.a), vertex(q.b), vertex(q.c));
        const std::vector<bool> first = drawnPixels(raster);
        raster.clear(0, 0, 0);
        raster.drawTriangle(vertex(q.a), vertex(q.d), vertex(q.c));
        const std::vector<bool> second = drawnPixels(raster);

        const std::vector<Point2> quad = {q.a, q.b, q.c, q.d};
        int64_t twice = 0, missing = 0, outside = 0;
        for (int32_t y = 0; y < raster.height(); ++y) {
            for (int32_t x = 0; x < raster.width(); ++x) {
                const size_t i = static_cast<size_t>(y) * raster.width() + x;
                const bool drawn = first[i] || second[i];
                twice += first[i] && second[i] ? 1 : 0;
                int32_t side = sideOf(quad, x, y);
                if (q.exactRight >= 0) {
                    const bool in = x >= q.exactLeft && x <= q.exactRight && y >= q.exactTop &&
                                    y <= q.exactBottom;
                    side = in ? 1 : -1;
                }
                missing += side > 0 && !drawn ? 1 : 0;
                outside += side < 0 && drawn ? 1 : 0;
            }
        }
        EXPECT_EQ(twice, 0);
        EXPECT_EQ(missing, 0);
        EXPECT_EQ(outside, 0);
    }
}

// Triangles sharing a centre and their edges, around a convex polygon: no pixel drawn twice.
TEST_F(RasterizerTest, AFanOfTrianglesDrawsNoPixelTwice) {
    const Point2 centre{320.3125f, 240.5625f};
    std::vector<int32_t> count(static_cast<size_t>(raster.width()) * raster.height(), 0);
    const int32_t sides = 37;
    for (int32_t i = 0; i < sides; ++i) {
        const double a0 = 2 * std::numbers::pi * i / sides;
        const double a1 = 2 * std::numbers::pi * (i + 1) / sides;
        const Point2 p0{std::round(static_cast<float>(320 + 200 * std::cos(a0)) * 16) / 16,
                        std::round(static_cast<float>(240 + 200 * std::sin(a0)) * 16) / 16};
        const Point2 p1{std::round(static_cast<float>(320 + 200 * std::cos(a1)) * 16) / 16,
                        std::round(static_cast<float>(240 + 200 * std::sin(a1)) * 16) / 16};
        raster.clear(0, 0, 0);
        raster.drawTriangle(vertex(centre), vertex(p0), vertex(p1));
        const std::vector<bool> drawn = drawnPixels(raster);
        for (size_t k = 0; k < drawn.size(); ++k) count[k] += drawn[k] ? 1 : 0;
    }
    int64_t twice = 0, covered = 0;
    for (int32_t c : count) {
        twice += c > 1 ? 1 : 0;
        covered += c;
    }
    EXPECT_EQ(twice, 0);
    EXPECT_GT(covered, 100000);  // about pi * 200^2, less the polygon's corners
}

struct DepthCase {
    const char* name;
    float nearDepth;  // reciprocal depths: larger is nearer
    float farDepth;
};

TEST_F(RasterizerTest, TheNearerTriangleWinsWhateverTheOrder) {
    const DepthCase cases[] = {
        {"far apart", 2.0f, 0.5f},
        {"as close as landscape cells", 1.0f / 100.4f, 1.0f / 100.45f},
        {"nearest against farthest drawn", 1e-6f, 0.0f},
    };
    const Point2 a0{100, 100}, a1{300, 120}, a2{150, 300};
    const Point2 b0{120, 90}, b1{320, 280}, b2{90, 260};
    for (const DepthCase& c : cases) {
        for (bool nearFirst : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << c.name << (nearFirst ? ", near first" : ", far first"));
            raster.clear(0, 0, 0);
            auto drawNear = [&] {
                raster.drawTriangle(vertex(a0, c.nearDepth, 200, 0, 0),
                                    vertex(a1, c.nearDepth, 200, 0, 0),
                                    vertex(a2, c.nearDepth, 200, 0, 0));
            };
            auto drawFar = [&] {
                raster.drawTriangle(vertex(b0, c.farDepth, 0, 0, 200),
                                    vertex(b1, c.farDepth, 0, 0, 200),
                                    vertex(b2, c.farDepth, 0, 0, 200));
            };
            if (nearFirst) {
                drawNear();
                drawFar();
            } else {
                drawFar();
                drawNear();
            }
            // (160, 160) lies inside both; (250, 250) only in the far one; (280, 125) only in the
            // near one.
            EXPECT_EQ(backAt(raster, 160, 160), (Rgb{200, 0, 0}));
            EXPECT_EQ(backAt(raster, 280, 125), (Rgb{200, 0, 0}));
            EXPECT_EQ(backAt(raster, 250, 250), c.farDepth > 0 ? (Rgb{0, 0, 200}) : (Rgb{0, 0, 0}));
        }
    }
}

// Each vertex in turn placed first, second and third: the pixel at the vertex (the top-left
// corner, drawn by the fill rule) shows that vertex's colour exactly.
TEST_F(RasterizerTest, GouraudColoursAreExactAtTheVertices) {
    const Point2 corner{10.5f, 10.5f}, right{400.5f, 10.5f}, below{10.5f, 300.5f};
    const Rgb colours[] = {{255, 0, 128}, {1, 254, 37}, {77, 77, 200}};
    const Vertex3d v[3] = {vertex(corner, 1, 255, 0, 128), vertex(right, 1, 1, 254, 37),
                           vertex(below, 1, 77, 77, 200)};
    const int order[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};
    for (const auto& o : order) {
        raster.clear(0, 0, 0);
        raster.drawTriangle(v[o[0]], v[o[1]], v[o[2]]);
        EXPECT_EQ(backAt(raster, 10, 10), colours[0]);
        // Just inside the other two corners the colours are within one step of theirs.
        const Rgb nearRight = backAt(raster, 398, 11);
        EXPECT_NEAR(nearRight.r, colours[1].r, 2);
        EXPECT_NEAR(nearRight.g, colours[1].g, 2);
        const Rgb nearBelow = backAt(raster, 11, 298);
        EXPECT_NEAR(nearBelow.b, colours[2].b, 2);
    }
}

TEST_F(RasterizerTest, GouraudColoursAreInterpolatedAndRoundedPerChannel) {
    // Red rises by one per pixel along the top row; green is flat; blue falls.
    raster.drawTriangle(vertex({0.5f, 0.5f}, 1, 0, 90, 255), vertex({255.5f, 0.5f}, 1, 255, 90, 0),
                        vertex({0.5f, 200.5f}, 1, 0, 90, 255));
    for (int32_t x = 0; x < 255; ++x) {
        ASSERT_EQ(backAt(raster, x, 0), (Rgb{x, 90, 255 - x})) << "x " << x;
    }
    // 3.33 and 6.67 round to the nearest whole value.
    raster.drawTriangle(vertex({0.5f, 210.5f}, 1, 0, 0, 0), vertex({3.5f, 210.5f}, 1, 10, 0, 0),
                        vertex({0.5f, 220.5f}, 1, 0, 0, 0));
    EXPECT_EQ(backAt(raster, 1, 210).r, 3);
    EXPECT_EQ(backAt(raster, 2, 210).r, 7);
}

struct UnsafeCase {
    const char* name;
    Point2 a, b, c;
    int64_t expectDrawn;  // -1: any number
};

TEST_F(RasterizerTest, DegenerateHugeAndOffScreenTrianglesAreSafe) {
    const int64_t all = int64_t{kScreen3dWidth} * kScreen3dHeight;
    const UnsafeCase cases[] = {
        {"one point", {50, 50}, {50, 50}, {50, 50}, 0},
        {"on a line", {10, 10}, {100, 100}, {200, 200}, 0},
        {"two equal corners", {10, 10}, {10, 10}, {300, 40}, 0},
        {"left of the screen", {-500, 10}, {-10, 100}, {-300, 400}, 0},
        {"right of the screen", {640, 0}, {900, 100}, {700, 470}, 0},
        {"above the screen", {10, -100}, {600, -50}, {300, -0.5f}, 0},
        {"below the screen", {10, 480}, {600, 480}, {300, 1000}, 0},
        {"around the screen", {-1000, -1000}, {5000, -1000}, {-1000, 5000}, all},
        {"larger than any coordinate", {-1e30f, -1e30f}, {1e30f, -1e30f}, {0, 1e30f}, all},
        {"enormous sliver", {-1e9f, 240}, {1e9f, 240.0625f}, {1e9f, 240.125f}, -1},
        {"not a number", {kNaN, 10}, {100, 100}, {10, 200}, 0},
        {"infinite", {-kInf, 10}, {kInf, 100}, {10, 200}, 0},
        {"half off the edge", {-200, 100}, {300, 150}, {-100, 700}, -1},
    };
    for (const UnsafeCase& c : cases) {
        SCOPED_TRACE(c.name);
        raster.clear(0, 0, 0);
        raster.drawTriangle(vertex(c.a), vertex(c.b), vertex(c.c));
        if (c.expectDrawn >= 0) {
            EXPECT_EQ(countDrawn(raster), c.expectDrawn);
        }
        raster.clear(0, 0, 0);
        raster.drawTriangleReference(vertex(c.a), vertex(c.b), vertex(c.c));
        if (c.expectDrawn >= 0) {
            EXPECT_EQ(countDrawn(raster), c.expectDrawn);
        }
    }
}

TEST_F(RasterizerTest, BadDepthsAndColoursDrawNothingWrong) {
    raster.drawTriangle(vertex({10, 10}, kNaN, kNaN, 300, -5), vertex({100, 10}, kNaN, 0, 0, 0),
                        vertex({10, 100}, kNaN, 0, 0, 0));
    EXPECT_EQ(countDrawn(raster), 0) << "a depth that is not a number counts as infinitely far";
    raster.drawTriangle(vertex({10, 10}, 1, kNaN, 300, -5), vertex({100, 10}, 1, kNaN, 300, -5),
                        vertex({10, 100}, 1, kNaN, 300, -5));
    EXPECT_EQ(backAt(raster, 20, 20), (Rgb{0, 255, 0}));
}

struct PointCase {
    float x, y;
    int32_t px, py;  // the pixel drawn, or px < 0 for none
};

TEST_F(RasterizerTest, PointsOnTheScreenAreDrawnAndNoneBeyondIt) {
    const PointCase cases[] = {
        {0, 0, 0, 0},
        {639.99f, 479.99f, 639, 479},
        {639, 0, 639, 0},
        {0, 479, 0, 479},
        {319.5f, 239.9f, 319, 239},
        {640, 10, -1, 0},
        {10, 480, -1, 0},
        {-0.001f, 10, -1, 0},
        {10, -0.5f, -1, 0},
        {-1, -1, -1, 0},
        {1e30f, 1e30f, -1, 0},
        {-1e30f, 5, -1, 0},
        {kNaN, 5, -1, 0},
        {5, kNaN, -1, 0},
        {kInf, 5, -1, 0},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        raster.clear(0, 0, 0);
        raster.drawPoint(vertex({c.x, c.y}, 1.0f, 10, 20, 30));
        if (c.px < 0) {
            EXPECT_EQ(countDrawn(raster), 0);
        } else {
            EXPECT_EQ(countDrawn(raster), 1);
            EXPECT_EQ(backAt(raster, c.px, c.py), (Rgb{10, 20, 30}));
        }
    }
}

TEST_F(RasterizerTest, PointsAreDepthTested) {
    raster.drawPoint(vertex({5, 5}, 2.0f, 10, 0, 0));
    raster.drawPoint(vertex({5, 5}, 1.0f, 20, 0, 0));  // farther: hidden
    raster.drawPoint(vertex({6, 5}, 0.0f, 30, 0, 0));  // at the farthest depth: never drawn
    raster.drawPoint(vertex({7, 5}, -1.0f, 30, 0, 0));
    EXPECT_EQ(backAt(raster, 5, 5).r, 10);
    EXPECT_EQ(countDrawn(raster), 1);
}

TEST_F(RasterizerTest, SwapShowsTheBackBuffer) {
    raster.clear(1, 2, 3);
    raster.swap();
    raster.clear(0, 0, 0);
    const uint8_t* front = raster.front();
    EXPECT_EQ(front[0], 1);
    EXPECT_EQ(front[kScreen3dBytes - 1], 3);
    EXPECT_EQ(raster.back()[0], 0);
}

TEST_F(RasterizerTest, SnappedTrianglesLandOnTheSixteenthPixelGrid) {
    // A left edge at 10.03 snaps to 10, at 10.49 and 10.53 to 10.5 (on column 10's centre:
    // drawn, as a left edge), and at 10.54 to 10.5625, past that centre.
    const struct {
        float left;
        int32_t firstColumn;
    } cases[] = {{10.03f, 10}, {10.49f, 10}, {10.53f, 10}, {10.54f, 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        raster.clear(0, 0, 0);
        raster.drawSnappedTriangle(vertex({c.left, 20.0f}), vertex({50.0f, 20.0f}),
                                   vertex({c.left, 40.0f}));
        EXPECT_EQ(backAt(raster, c.firstColumn - 1, 21), (Rgb{0, 0, 0}));
        EXPECT_EQ(backAt(raster, c.firstColumn, 21), (Rgb{255, 255, 255}));
    }
}

// Pixels whose colour or depth differs between two rasterizers of one size, bit for bit.
int64_t differingPixels(const SoftwareRasterizer& a, const SoftwareRasterizer& b) {
    const size_t pixels = static_cast<size_t>(a.width()) * static_cast<size_t>(a.height());
    int64_t differing = 0;
    for (size_t i = 0; i < pixels; ++i) {
        const size_t at = rasterspan::kPixelBytes * i;
        const bool colour = std::memcmp(a.back() + at, b.back() + at, rasterspan::kPixelBytes) != 0;
        const bool depth = std::memcmp(a.depth() + i, b.depth() + i, sizeof(float)) != 0;
        differing += colour || depth ? 1 : 0;
    }
    return differing;
}

// Random triangles, on and off the screen, large, tiny, mid-sized (boxes of several groups) and narrow but tall, in both windings, with overlapping
// depths, some drawn twice at the same depth, some with corners far off (beyond what 32-bit
// lanes hold): each path draws the same colours and depths as the plain per-pixel form. Screen
// widths that are not a multiple of a group leave a part group at the end of each row.
class RasterPathTest : public ::testing::TestWithParam<RasterPath> {};

// A rasterizer on the path under test beside one for the plain per-pixel form, of one size.
struct RasterPair {
    RasterPair(int32_t width, int32_t height, RasterPath path) : fast(width, height), plain(width, height) {
        ready = fast.allocate() && plain.allocate();
        fast.usePath(path);
    }
    SoftwareRasterizer fast;
    SoftwareRasterizer plain;
    bool ready = false;
};

TEST_P(RasterPathTest, MatchesTheReferenceOnRandomTriangles) {
    if (!rasterPathRuns(GetParam())) GTEST_SKIP() << "this processor lacks the path";
    struct Screen {
        int32_t width, height;
    };
    const Screen screens[] = {{200, 150}, {203, 97}, {5, 7}, {640, 480}};
    std::mt19937 random(12345);
    for (const Screen& screen : screens) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        RasterPair pair(screen.width, screen.height, GetParam());
        ASSERT_TRUE(pair.ready);
        SoftwareRasterizer& fast = pair.fast;
        SoftwareRasterizer& plain = pair.plain;
        ASSERT_EQ(fast.path(), GetParam());
        const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
        std::uniform_real_distribution<float> acrossX(-0.5f * w, 1.5f * w), acrossY(-0.5f * h, 1.5f * h);
        std::uniform_real_distribution<float> nearby(-6.0f, 6.0f), midway(-26.0f, 26.0f), farOff(-1e6f, 1e6f);
        std::uniform_real_distribution<float> depth(0.001f, 2.0f);
        std::uniform_real_distribution<float> colour(-20.0f, 275.0f);
        for (int32_t frame = 0; frame < 12; ++frame) {
            fast.clear(0, 0, 0);
            plain.clear(0, 0, 0);
            for (int32_t n = 0; n < 120; ++n) {
                Vertex3d v[3];
                const float cx = acrossX(random), cy = acrossY(random);
                for (int32_t k = 0; k < 3; ++k) {
                    Vertex3d& p = v[k];
                    const bool small = n % 3 == 0, huge = n % 17 == 5 && k == 0;
                    const bool tall = n % 7 == 4;  // narrow and many rows high
                    const bool mid = n % 11 == 8;  // up to about the widest box filled whole
                    p.screenX = huge ? farOff(random) : small || tall ? cx + nearby(random) : mid ? cx + midway(random) : acrossX(random);
                    p.screenY = huge ? farOff(random) : small ? cy + nearby(random) : tall ? cy + 8 * nearby(random) : mid ? cy + midway(random) : acrossY(random);
                    if (n % 4 == 1) {  // on the 1/16 grid, as the snap leaves them
                        p.screenX = std::round(p.screenX * 16) / 16;
                        p.screenY = std::round(p.screenY * 16) / 16;
                    }
                    p.reciprocalDepth = depth(random);
                    p.red = colour(random);
                    p.green = colour(random);
                    p.blue = colour(random);
                }
                const int32_t times = n % 5 == 2 ? 2 : 1;  // the second time meets equal depths
                for (int32_t t = 0; t < times; ++t) {
                    fast.drawTriangle(v[0], v[1], v[2]);
                    plain.drawTriangleReference(v[0], v[1], v[2]);
                }
            }
            ASSERT_EQ(differingPixels(fast, plain), 0) << "frame " << frame;
        }
    }
}

// A landscape's grid: small cells, jittered, most corners on the sixteenth grid, some cells
// folded over their neighbours, drawn as two triangles each and twice over at other depths, on screens whose
// width ends in a part group. Small boxes, and the rows and columns where boxes meet the
// screen's edges, draw what the plain form draws.
TEST_P(RasterPathTest, MatchesTheReferenceOnAJitteredGrid) {
    if (!rasterPathRuns(GetParam())) GTEST_SKIP() << "this processor lacks the path";
    struct Case {
        int32_t width, height;
        float cell;  // grid spacing in pixels
    };
    const Case cases[] = {{640, 480, 10.0f}, {203, 97, 5.5f}, {61, 45, 3.0f}, {640, 480, 21.0f}};
    std::mt19937 random(777);
    std::uniform_real_distribution<float> jitter(-0.7f, 0.7f), depth(0.01f, 1.0f), colour(-5.0f, 260.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        RasterPair pair(c.width, c.height, GetParam());
        ASSERT_TRUE(pair.ready);
        SoftwareRasterizer& fast = pair.fast;
        SoftwareRasterizer& plain = pair.plain;
        const int32_t across = static_cast<int32_t>(c.width / c.cell) + 3;
        const int32_t down = static_cast<int32_t>(c.height / c.cell) + 3;
        std::vector<Vertex3d> grid(static_cast<size_t>(across * down));
        for (int32_t pass = 0; pass < 2; ++pass) {
            for (int32_t row = 0; row < down; ++row) {
                for (int32_t column = 0; column < across; ++column) {
                    Vertex3d& v = grid[static_cast<size_t>(row * across + column)];
                    v.screenX = (static_cast<float>(column) - 1.0f + jitter(random)) * c.cell;
                    v.screenY = (static_cast<float>(row) - 1.0f + jitter(random)) * c.cell;
                    if ((row + column) % 3 != 0) {  // most on the sixteenth grid, as the device snaps them
                        v.screenX = std::round(v.screenX * 16) / 16;
                        v.screenY = std::round(v.screenY * 16) / 16;
                    }
                    v.reciprocalDepth = depth(random);
                    v.red = colour(random);
                    v.green = colour(random);
                    v.blue = colour(random);
                }
            }
            for (int32_t row = 0; row + 1 < down; ++row) {
                for (int32_t column = 0; column + 1 < across; ++column) {
                    const Vertex3d& a = grid[static_cast<size_t>(row * across + column)];
                    const Vertex3d& b = grid[static_cast<size_t>((row + 1) * across + column)];
                    const Vertex3d& d = grid[static_cast<size_t>(row * across + column + 1)];
                    const Vertex3d& e = grid[static_cast<size_t>((row + 1) * across + column + 1)];
                    fast.drawTriangle(a, b, e);
                    plain.drawTriangleReference(a, b, e);
                    fast.drawTriangle(a, d, e);
                    plain.drawTriangleReference(a, d, e);
                }
            }
        }
        ASSERT_EQ(differingPixels(fast, plain), 0);
    }
}

// Triangles drawn together from a vertex array and an index list draw what the same
// triangles draw one call at a time: vertices shared by many triangles, off the sixteenth
// grid, far off the screen or not numbers, and indices naming no vertex, drawn twice over.
TEST_P(RasterPathTest, TrianglesFromAnIndexListMatchOneAtATime) {
    if (!rasterPathRuns(GetParam())) GTEST_SKIP() << "this processor lacks the path";
    SoftwareRasterizer together(203, 97);
    SoftwareRasterizer single(203, 97);
    ASSERT_TRUE(together.allocate());
    ASSERT_TRUE(single.allocate());
    together.usePath(GetParam());
    single.usePath(GetParam());
    std::mt19937 random(4242);
    std::uniform_real_distribution<float> acrossX(-40.0f, 243.0f), acrossY(-30.0f, 127.0f);
    std::uniform_real_distribution<float> depth(0.01f, 1.0f), colour(-5.0f, 260.0f);
    std::vector<Vertex3d> vertices(60);
    for (size_t i = 0; i < vertices.size(); ++i) {
        Vertex3d& v = vertices[i];
        v = {acrossX(random), acrossY(random), depth(random), colour(random), colour(random), colour(random)};
        if (i % 13 == 4) v.screenX = kNaN;
        if (i % 17 == 6) v.screenY = kInf;
        if (i % 19 == 7) v.screenX = -3e6f;
    }
    const int32_t count = static_cast<int32_t>(vertices.size());
    std::uniform_int_distribution<int32_t> index(-2, count + 1);  // a few name no vertex
    std::vector<int32_t> indices(3 * 400);
    for (int32_t& i : indices) i = index(random);
    const int32_t triangles = static_cast<int32_t>(indices.size() / 3);
    for (int32_t pass = 0; pass < 2; ++pass) {
        together.drawSnappedTriangles(vertices.data(), count, indices.data(), triangles);
        for (int32_t t = 0; t < triangles; ++t) {
            const int32_t* corner = &indices[static_cast<size_t>(3 * t)];
            if (std::min({corner[0], corner[1], corner[2]}) < 0 || std::max({corner[0], corner[1], corner[2]}) >= count) {
                continue;
            }
            single.drawSnappedTriangle(vertices[static_cast<size_t>(corner[0])], vertices[static_cast<size_t>(corner[1])],
                                       vertices[static_cast<size_t>(corner[2])]);
        }
        ASSERT_EQ(differingPixels(together, single), 0) << "pass " << pass;
    }
    EXPECT_GT(countDrawn(together), 203 * 97 / 2) << "the case draws something";
}

// Points drawn together draw what the same points draw one call at a time: many on a few
// pixels of a small screen, so that later ones meet earlier ones of equal, nearer and farther
// depths, within a batch and across batches; some off the screen or not numbers.
TEST(RasterPoints, PointsDrawnTogetherMatchOneAtATime) {
    SoftwareRasterizer together(13, 7);
    SoftwareRasterizer single(13, 7);
    ASSERT_TRUE(together.allocate());
    ASSERT_TRUE(single.allocate());
    std::mt19937 random(99);
    std::uniform_real_distribution<float> acrossX(-2.0f, 15.0f), acrossY(-2.0f, 9.0f), colour(-5.0f, 260.0f);
    std::uniform_int_distribution<int32_t> depth(-1, 4);  // few values, so ties are common
    std::vector<Vertex3d> points(500);
    for (size_t i = 0; i < points.size(); ++i) {
        Vertex3d& p = points[i];
        p = {acrossX(random), acrossY(random), static_cast<float>(depth(random)) / 2.0f, colour(random),
             colour(random), colour(random)};
        if (i % 11 == 3) p.screenX = kNaN;
        if (i % 23 == 5) p.reciprocalDepth = kNaN;
    }
    together.drawPoints(points.data(), static_cast<int32_t>(points.size()));
    for (const Vertex3d& p : points) single.drawPoint(p);
    EXPECT_EQ(differingPixels(together, single), 0);
    EXPECT_GT(countDrawn(together), 13 * 7 / 2) << "the case draws something";
}

// The shown picture takes red, green and blue of each drawn pixel and drops the fourth byte,
// for any number of pixels (whole groups and part groups), and writes nothing past its end.
TEST_P(RasterPathTest, PackingThePictureKeepsEachPixelsColourBytes) {
    if (!rasterPathRuns(GetParam())) GTEST_SKIP() << "this processor lacks the path";
    std::mt19937 random(31);
    for (const int32_t count : {0, 1, 3, 4, 7, 8, 9, 31, 640 * 3 + 5}) {
        SCOPED_TRACE(count);
        std::vector<uint8_t> pixels(static_cast<size_t>(count) * rasterspan::kPixelBytes);
        for (uint8_t& byte : pixels) byte = static_cast<uint8_t>(random());
        constexpr uint8_t kGuard = 0xA5;
        std::vector<uint8_t> packed(static_cast<size_t>(count) * 3 + 16, kGuard);
        packPixels(pixels.data(), count, packed.data(), GetParam());
        for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
            for (size_t c = 0; c < 3; ++c) {
                ASSERT_EQ(packed[3 * i + c], pixels[rasterspan::kPixelBytes * i + c]) << "pixel " << i << " byte " << c;
            }
        }
        for (size_t i = static_cast<size_t>(count) * 3; i < packed.size(); ++i) ASSERT_EQ(packed[i], kGuard) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, RasterPathTest,
                         ::testing::Values(RasterPath::Plain, RasterPath::Sse2, RasterPath::Avx2),
                         [](const ::testing::TestParamInfo<RasterPath>& param) {
                             switch (param.param) {
                                 case RasterPath::Plain:
                                     return "Plain";
                                 case RasterPath::Sse2:
                                     return "Sse2";
                                 case RasterPath::Avx2:
                                     return "Avx2";
                             }
                             return "Unknown";
                         });

// The widest path that runs is the one a new rasterizer takes.
TEST(RasterPaths, ANewRasterizerTakesTheFastestPathThatRuns) {
    EXPECT_TRUE(rasterPathRuns(RasterPath::Plain));
    EXPECT_TRUE(rasterPathRuns(fastestRasterPath()));
    EXPECT_EQ(SoftwareRasterizer(8, 8).path(), fastestRasterPath());
    if (rasterPathRuns(RasterPath::Avx2)) {
        EXPECT_EQ(fastestRasterPath(), RasterPath::Avx2);
    }
}

}  // namespace
}  // namespace lv
