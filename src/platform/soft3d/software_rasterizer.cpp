#include "platform/soft3d/software_rasterizer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "platform/soft3d/raster_spans.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lv {

namespace {

// Far enough off any screen; keeps every edge product below 2^53.
constexpr float kMaxCoordinate = 1048576.0f;
// Added to a coordinate in single precision, it leaves four bits below the binary point for
// anything within 2^18 pixels of the screen, so the sum is rounded to the 1/16-pixel grid
// (ties to even); taking it off again is exact.
constexpr float kGridSnapBias = 786432.0f;

float snapToGrid(float value) {
    const float onGrid = value + kGridSnapBias;
    return onGrid - kGridSnapBias;
}

// Keeps attribute differences finite.
constexpr float kMaxReciprocalDepth = 1e30f;

// Plain pixels to 1/16 pixels, rounded to nearest. False for a coordinate that is not a
// number.
bool toSubpixels(float value, int64_t& out) {
    if (!std::isfinite(value)) return false;
    value = std::clamp(value, -kMaxCoordinate, kMaxCoordinate);
    const double scaled = static_cast<double>(value) * 16.0;
    out = static_cast<int64_t>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
    return true;
}

float colourIn(float value) {
    return value > 0.0f ? std::min(value, 255.0f) : 0.0f;
}

// A reciprocal depth that is not a number counts as infinitely far.
float depthIn(float value) {
    return std::isfinite(value) ? std::clamp(value, -kMaxReciprocalDepth, kMaxReciprocalDepth)
                                : 0.0f;
}

// Rounded to nearest within 0..255; not a number gives 0. Written with selects rather than
// branches, which the compiler turns into min and max.
[[maybe_unused]] uint8_t roundColour(float value) {
    float c = value > 0.0f ? value : 0.0f;
    c = c < 254.5f ? c : 254.5f;
    return static_cast<uint8_t>(static_cast<int32_t>(c + 0.5f));
}

// Whole pixels below and above a position in 1/16 pixels: a right shift of a signed value
// rounds towards minus infinity, so no division is needed.
int64_t floorSixteenths(int64_t a) {
    return a >> 4;
}

int64_t ceilSixteenths(int64_t a) {
    return -((-a) >> 4);
}

// With the vertices clockwise on the screen, a top edge runs to the right and a left edge
// runs upwards.
bool isTopLeft(int64_t dx, int64_t dy) {
    return dy < 0 || (dy == 0 && dx > 0);
}

// The pixels whose centres (16 p + 8 in 1/16 pixels) lie in [low, high], within [0, size).
void pixelRange(int64_t low, int64_t high, int32_t size, int32_t& first, int32_t& last) {
    const int64_t from = std::max<int64_t>(0, ceilSixteenths(low - 8));
    const int64_t to = std::min<int64_t>(size - 1, floorSixteenths(high - 8));
    first = static_cast<int32_t>(std::min<int64_t>(from, size));
    last = static_cast<int32_t>(std::max<int64_t>(to, -1));
}

// Each attribute's value at vertex 0 and its change per unit of edge 1's and edge 2's values.
void setUpAttributes(const PreparedVertex* const v[3], int64_t area, float base[4], float k1[4], float k2[4]) {
    const double scale = 1.0 / static_cast<double>(area);
    for (int32_t a = 0; a < 4; ++a) {
        base[a] = v[0]->values[a];
        k1[a] = static_cast<float>((static_cast<double>(v[1]->values[a]) - v[0]->values[a]) * scale);
        k2[a] = static_cast<float>((static_cast<double>(v[2]->values[a]) - v[0]->values[a]) * scale);
    }
}

// The smallest and largest coordinates of a triangle's prepared corners, in 1/16 pixels.
struct CornerBounds {
    int64_t lowX, highX, lowY, highY;
};

CornerBounds boundsOf(const PreparedVertex& a, const PreparedVertex& b, const PreparedVertex& c) {
    return {std::min(a.x, std::min(b.x, c.x)), std::max(a.x, std::max(b.x, c.x)), std::min(a.y, std::min(b.y, c.y)),
            std::max(a.y, std::max(b.y, c.y))};
}

// Twice the signed area of a triangle of prepared corners: positive when they run clockwise on
// the screen (y down).
int64_t signedArea(const PreparedVertex& a, const PreparedVertex& b, const PreparedVertex& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// One triangle's interpolation, copied out of its setup so that it stays in registers while
// pixels are written (byte stores could otherwise alias it).
struct Shading {
    float base[4];
    float k1[4];
    float k2[4];
};

Shading shadingOf(const TriangleSetup& t) {
    Shading s;
    for (int32_t a = 0; a < 4; ++a) {
        s.base[a] = t.base[a];
        s.k1[a] = t.k1[a];
        s.k2[a] = t.k2[a];
    }
    return s;
}

// One covered pixel with edge values e1, e2: depth test against the stored reciprocal depth
// ("less" on depth), then colour and depth written. Shared by both paths, so they agree to
// the bit. The four attributes are worked out side by side in one vector, with the same
// operations in the same order as one at a time.
inline void shadePixel(const Shading& s, int64_t e1, int64_t e2, float* depth, uint8_t* rgb) {
    const float f1 = static_cast<float>(e1);
    const float f2 = static_cast<float>(e2);
#if defined(__SSE2__)
    const __m128 v = _mm_add_ps(_mm_add_ps(_mm_loadu_ps(s.base), _mm_mul_ps(_mm_set1_ps(f1), _mm_loadu_ps(s.k1))),
                                _mm_mul_ps(_mm_set1_ps(f2), _mm_loadu_ps(s.k2)));
    const float z = _mm_cvtss_f32(v);
    if (!(z > *depth)) return;
    *depth = z;
    // Rounded to nearest within 0..255, not a number to 0: max(v, 0) takes 0 for a NaN.
    const __m128 clamped = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(254.5f));
    const __m128i whole = _mm_cvttps_epi32(_mm_add_ps(clamped, _mm_set1_ps(0.5f)));
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(whole, whole), _mm_setzero_si128());
    // Depth, red, green, blue in the four bytes: shifted down, the colours with a zero byte.
    const uint32_t pixel = static_cast<uint32_t>(_mm_cvtsi128_si32(bytes)) >> 8;
    std::memcpy(rgb, &pixel, sizeof pixel);
#else
    const float z = s.base[0] + f1 * s.k1[0] + f2 * s.k2[0];
    if (!(z > *depth)) return;
    *depth = z;
    rgb[0] = roundColour(s.base[1] + f1 * s.k1[1] + f2 * s.k2[1]);
    rgb[1] = roundColour(s.base[2] + f1 * s.k1[2] + f2 * s.k2[2]);
    rgb[2] = roundColour(s.base[3] + f1 * s.k1[3] + f2 * s.k2[3]);
#endif
}


#if defined(LV_RASTER_AVX2)
bool processorHasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// Where a row's pixels go: the depth and colour buffers, rows `width` pixels apart.
struct RowTarget {
    float* depth;
    uint8_t* rgb;
    int32_t width;
    // The colour of the pixel `at` pixels from the first.
    uint8_t* colourAt(size_t at) const { return rgb + at * rasterspan::kPixelBytes; }
};

// The value of edge i at the centre of pixel (px, py), from the edge's value at pixel (0, 0):
// the same number edgeValueAt gives, with no products of coordinates.
int64_t steppedEdgeValue(const TriangleSetup& t, int32_t i, int32_t px, int32_t py) {
    return t.origin[i] + int64_t{px} * t.stepX[i] + int64_t{py} * t.stepY[i];
}

// Edge values stay clear of 32-bit overflow within this bound, with room for one group step.
constexpr int64_t kLaneLimit = int64_t{1} << 30;

// Pixels filled at once on a path: 1, 4 or 8.
int32_t groupOf(RasterPath path) {
    switch (path) {
#if defined(__SSE2__)
        case RasterPath::Sse2:
            return rasterspan::kSse2Group;
#endif
#if defined(LV_RASTER_AVX2)
        case RasterPath::Avx2:
            return rasterspan::kAvx2Group;
#endif
        default:
            return 1;
    }
}

// Whether every edge value over the triangle's box, widened by a group on either side, and
// one group's step fit the lanes with room to spare; `start` holds the edge values at the
// box's upper-left pixel. Edge values are linear, so their largest size over the box is at
// most that at one corner plus the steps across it.
bool fitsLanes(const TriangleSetup& t, const int64_t start[3], int32_t group) {
    const int64_t columns = int64_t{t.maxX} - t.minX + 2 * group;
    const int64_t rows = int64_t{t.maxY} - t.minY;
    for (int32_t i = 0; i < 3; ++i) {
        const int64_t corner = start[i] - group * t.stepX[i];
        const int64_t reach = std::abs(corner) + std::abs(t.stepX[i]) * columns + std::abs(t.stepY[i]) * rows;
        if (reach >= kLaneLimit) return false;
    }
    return true;
}

// The triangle as the span kernels take it (its edge values must fit the lanes).
rasterspan::SpanSetup lanesOf(const TriangleSetup& t) {
    rasterspan::SpanSetup lanes;  // every field set below
    for (int32_t i = 0; i < 3; ++i) {
        lanes.step[i] = static_cast<int32_t>(t.stepX[i]);
        lanes.rowStep[i] = static_cast<int32_t>(t.stepY[i]);
        lanes.threshold[i] = static_cast<int32_t>(-1 - t.bias[i]);  // e + bias >= 0
    }
    for (int32_t a = 0; a < 4; ++a) {
        lanes.base[a] = t.base[a];
        lanes.k1[a] = t.k1[a];
        lanes.k2[a] = t.k2[a];
    }
    return lanes;
}

#if defined(__SSE2__)
// Columns x0..end-1 (whole groups) of rows firstRow..lastRow through the box kernel of the group's
// width; `edge` holds the edge values at pixel (x0, firstRow).
void fillBox(const rasterspan::SpanSetup& lanes, const int32_t edge[3], int32_t group, int32_t x0, int32_t end,
             int32_t firstRow, int32_t lastRow, const RowTarget& target) {
    const int32_t groups = (end - x0) / group;
    const int32_t rows = lastRow - firstRow + 1;
    const size_t at = static_cast<size_t>(firstRow) * static_cast<size_t>(target.width) + static_cast<size_t>(x0);
#if defined(LV_RASTER_AVX2)
    if (group == rasterspan::kAvx2Group) {
        rasterspan::fillBoxAvx2(lanes, edge, groups, rows, target.width, target.depth + at, target.colourAt(at));
        return;
    }
#endif
    rasterspan::fillBoxSse2(lanes, edge, groups, rows, target.width, target.depth + at, target.colourAt(at));
}
#endif

// The columns x0..end-1 that a box kernel fills for a box's pixels minX..maxX: whole groups from
// minX, moved left where they would run off the screen. Starting at the box rather than at a
// multiple of the group spares a group in many rows of a small triangle. False when the groups
// are wider than the box kernels take or than the screen.
[[maybe_unused]] bool boxColumns(int32_t minX, int32_t maxX, int32_t group, int32_t width, int32_t& x0, int32_t& end) {
    const int32_t span = (maxX - minX + group) & ~(group - 1);
    if (span > rasterspan::kBoxWidth || span > width) return false;
    x0 = std::min(minX, width - span);
    end = x0 + span;
    return true;
}

// A small triangle filled in one call of the box kernel. False (nothing drawn) when the path
// has no groups, the box's groups do not fit (boxColumns), or its edge values do not fit the
// lanes: the caller then walks its rows.
bool fillSmallBox([[maybe_unused]] const TriangleSetup& t, [[maybe_unused]] RasterPath path,
                  [[maybe_unused]] const RowTarget& target) {
#if defined(__SSE2__)
    const int32_t group = groupOf(path);
    if (group == 1) return false;
    int32_t x0, end;
    if (!boxColumns(t.minX, t.maxX, group, target.width, x0, end)) return false;
    const int64_t start[3] = {steppedEdgeValue(t, 0, t.minX, t.minY), steppedEdgeValue(t, 1, t.minX, t.minY),
                              steppedEdgeValue(t, 2, t.minX, t.minY)};
    if (!fitsLanes(t, start, group)) return false;
    const rasterspan::SpanSetup lanes = lanesOf(t);
    int32_t edge[3];
    for (int32_t i = 0; i < 3; ++i) edge[i] = static_cast<int32_t>(start[i] + int64_t{x0 - t.minX} * t.stepX[i]);
    fillBox(lanes, edge, group, x0, end, t.minY, t.maxY, target);
    return true;
#else
    return false;  // no vector units: every triangle walks its rows
#endif
}

// Corners less than this many 1/16 pixels apart across and down (64 pixels) keep every edge
// value of the box kernel below 2^22 in size, with room to spare in the lanes: no edge's
// reach needs working out.
[[maybe_unused]] constexpr int64_t kSmallExtent = 1024;

// How drawSmallTriangle left a triangle: drawn, or found to have nothing to draw; or too large
// for it, with nothing drawn.
enum class SmallTriangle { Done, TooLarge };

// The common triangle of a landscape, small and on the screen, from its prepared corners
// straight into the box kernel: the same set-up as setUpPreparedTriangle and fillSmallBox, and
// so the same pixels, without the general record between them. A mesh draws thousands of
// these a frame, so their set-up costs as much as filling them.
SmallTriangle drawSmallTriangle([[maybe_unused]] const PreparedVertex& a, [[maybe_unused]] const PreparedVertex& b,
                                [[maybe_unused]] const PreparedVertex& c, [[maybe_unused]] int32_t group,
                                [[maybe_unused]] int32_t height, [[maybe_unused]] const RowTarget& target) {
#if defined(__SSE2__)
    if (group == 1) return SmallTriangle::TooLarge;
    if (!a.usable || !b.usable || !c.usable) return SmallTriangle::Done;
    const CornerBounds bounds = boundsOf(a, b, c);
    if (bounds.highX - bounds.lowX >= kSmallExtent || bounds.highY - bounds.lowY >= kSmallExtent) {
        return SmallTriangle::TooLarge;
    }
    int64_t area = signedArea(a, b, c);
    if (area == 0) return SmallTriangle::Done;
    const PreparedVertex* v[3] = {&a, &b, &c};
    if (area < 0) {
        std::swap(v[1], v[2]);
        area = -area;
    }
    int32_t minX, maxX, minY, maxY;
    pixelRange(bounds.lowX, bounds.highX, target.width, minX, maxX);
    pixelRange(bounds.lowY, bounds.highY, height, minY, maxY);
    if (minX > maxX || minY > maxY) return SmallTriangle::Done;
    int32_t x0, end;
    if (!boxColumns(minX, maxX, group, target.width, x0, end)) return SmallTriangle::TooLarge;
    rasterspan::SpanSetup lanes;  // every field set below
    int32_t edge[3];
    const int64_t cx = int64_t{x0} * 16 + 8;
    const int64_t cy = int64_t{minY} * 16 + 8;
    for (int32_t i = 0; i < 3; ++i) {
        const PreparedVertex& from = *v[(i + 1) % 3];
        const PreparedVertex& to = *v[(i + 2) % 3];
        const int64_t dx = to.x - from.x;
        const int64_t dy = to.y - from.y;
        lanes.step[i] = static_cast<int32_t>(-dy * 16);
        lanes.rowStep[i] = static_cast<int32_t>(dx * 16);
        lanes.threshold[i] = isTopLeft(dx, dy) ? -1 : 0;  // e >= 0 on a top or left edge, e > 0 elsewhere
        edge[i] = static_cast<int32_t>(dx * (cy - from.y) - dy * (cx - from.x));
    }
    setUpAttributes(v, area, lanes.base, lanes.k1, lanes.k2);
    fillBox(lanes, edge, group, x0, end, minY, maxY, target);
    return SmallTriangle::Done;
#else
    return SmallTriangle::TooLarge;  // no vector units: every triangle walks its rows
#endif
}

// A triangle's rows from top to bottom: the edge values at the box's left column, the
// possibly covered span of each row, and its pixels filled on the chosen path.
class RowWalk {
  public:
    RowWalk(const TriangleSetup& t, RasterPath path) : t_(t), shading_(shadingOf(t)) {
        for (int32_t i = 0; i < 3; ++i) {
            start_[i] = steppedEdgeValue(t, i, t.minX, t.minY);
            inverse_[i] = t.stepX[i] != 0 ? 1.0 / static_cast<double>(t.stepX[i]) : 0.0;
        }
        group_ = groupOf(path);
        if (group_ > 1 && !fitsLanes(t, start_, group_)) group_ = 1;  // huge triangles are filled pixel by pixel
        if (group_ > 1) setUpLanes();
        groupShift_ = std::countr_zero(static_cast<uint32_t>(group_));
    }

    // The first and last pixel of the row that may be covered, at most one more on each side
    // than exact division would give: per edge, the covered columns k (from minX) satisfy
    // c + k s >= 0, so k >= -c / s for a rightward step and k <= -c / s for a leftward one.
    // The edge tests of the fill decide each pixel. False when no pixel can be covered.
    bool span(int32_t& first, int32_t& last) const {
        double from = t_.minX;
        double to = t_.maxX;
        for (int32_t i = 0; i < 3; ++i) {
            const int64_t c = start_[i] + t_.bias[i];
            if (t_.stepX[i] == 0) {
                if (c < 0) return false;
                continue;
            }
            const double bound = t_.minX - static_cast<double>(c) * inverse_[i];
            if (t_.stepX[i] > 0) {
                from = std::max(from, bound - 1.0);
            } else {
                to = std::min(to, bound + 1.0);
            }
        }
        if (!(from <= to)) return false;
        // Both lie in [minX, maxX], so not below 0: truncation is floor, and one more where it
        // cut something off is ceil.
        const int32_t fromDown = static_cast<int32_t>(from);
        first = fromDown + (static_cast<double>(fromDown) < from ? 1 : 0);
        last = static_cast<int32_t>(to);
        return first <= last;
    }

    void fill(const RowTarget& target, int32_t py, int32_t first, int32_t last) const {
        if (group_ > 1) {
            fillGroups(target, py, first, last);
        } else {
            fillPlain(target, py, first, last);
        }
    }

    void nextRow() {
        for (int32_t i = 0; i < 3; ++i) start_[i] += t_.stepY[i];
    }

  private:
    void setUpLanes() { lanes_ = lanesOf(t_); }

    int64_t edgeAt(int32_t i, int32_t px) const { return start_[i] + (int64_t{px} - t_.minX) * t_.stepX[i]; }

    // Pixel by pixel, each tested against the three edges.
    void fillPlain(const RowTarget& target, int32_t py, int32_t first, int32_t last) const {
        int64_t e[3] = {edgeAt(0, first), edgeAt(1, first), edgeAt(2, first)};
        const size_t at = static_cast<size_t>(py) * static_cast<size_t>(target.width) + static_cast<size_t>(first);
        float* depth = target.depth + at;
        uint8_t* rgb = target.colourAt(at);
        for (int32_t px = first; px <= last; ++px, ++depth, rgb += rasterspan::kPixelBytes) {
            if (e[0] + t_.bias[0] >= 0 && e[1] + t_.bias[1] >= 0 && e[2] + t_.bias[2] >= 0) {
                shadePixel(shading_, e[1], e[2], depth, rgb);
            }
            for (int32_t i = 0; i < 3; ++i) e[i] += t_.stepX[i];
        }
    }

    // Whole groups aligned to the group's width and ending before the last part group of the
    // screen row, so that no lane lies off the screen (where a triangle may still cover it);
    // what is left at the end of the row is filled pixel by pixel.
    // Groups are 4 or 8 pixels, so masks stand in for division.
    void fillGroups(const RowTarget& target, int32_t py, int32_t first, int32_t last) const {
        const int32_t mask = group_ - 1;
        const int32_t limit = target.width & ~mask;
        const int32_t x0 = first & ~mask;
        const int32_t end = std::min((last + group_) & ~mask, limit);
        if (last >= end) fillPlain(target, py, std::max(first, end), last);
        if (end <= x0) return;
#if defined(__SSE2__)
        const int32_t groups = (end - x0) >> groupShift_;
        const int32_t edge[3] = {static_cast<int32_t>(edgeAt(0, x0)), static_cast<int32_t>(edgeAt(1, x0)),
                                 static_cast<int32_t>(edgeAt(2, x0))};
        const size_t at = static_cast<size_t>(py) * static_cast<size_t>(target.width) + static_cast<size_t>(x0);
#if defined(LV_RASTER_AVX2)
        if (group_ == rasterspan::kAvx2Group) {
            rasterspan::fillGroupsAvx2(lanes_, edge, groups, target.depth + at, target.colourAt(at));
            return;
        }
#endif
        rasterspan::fillGroupsSse2(lanes_, edge, groups, target.depth + at, target.colourAt(at));
#endif  // without vector units no group is ever chosen: group_ stays 1
    }

    const TriangleSetup& t_;
    const Shading shading_;
    int64_t start_[3];     // edge values at (minX, the current row)
    double inverse_[3];    // 1 / stepX of each edge, 0 for a step of 0
    int32_t group_ = 1;    // pixels filled at once: 1, 4 or 8
    int32_t groupShift_ = 0;  // log2 of group_
    rasterspan::SpanSetup lanes_;  // set up only when group_ > 1
};

// Whether a triangle's three indices all name one of `vertexCount` vertices.
bool cornersIn(const int32_t* corner, int32_t vertexCount) {
    for (int32_t i = 0; i < 3; ++i) {
        if (corner[i] < 0 || corner[i] >= vertexCount) return false;
    }
    return true;
}

}  // namespace

PreparedVertex prepareVertex(const Vertex3d& v) {
    PreparedVertex out;
    out.usable = toSubpixels(v.screenX, out.x) && toSubpixels(v.screenY, out.y);
    out.values[0] = depthIn(v.reciprocalDepth);
    out.values[1] = colourIn(v.red);
    out.values[2] = colourIn(v.green);
    out.values[3] = colourIn(v.blue);
    return out;
}

PreparedVertex prepareSnappedVertex(const Vertex3d& v) {
    Vertex3d snapped = v;
    snapped.screenX = snapToGrid(v.screenX);
    snapped.screenY = snapToGrid(v.screenY);
    return prepareVertex(snapped);
}

bool setUpTriangle(const Vertex3d& a, const Vertex3d& b, const Vertex3d& c, int32_t width,
                   int32_t height, TriangleSetup& out) {
    const PreparedVertex prepared[3] = {prepareVertex(a), prepareVertex(b), prepareVertex(c)};
    return setUpPreparedTriangle(prepared[0], prepared[1], prepared[2], width, height, out);
}

bool setUpPreparedTriangle(const PreparedVertex& a, const PreparedVertex& b, const PreparedVertex& c,
                           int32_t width, int32_t height, TriangleSetup& out) {
    if (!a.usable || !b.usable || !c.usable) return false;
    const PreparedVertex* v[3] = {&a, &b, &c};
    int64_t xs[3] = {a.x, b.x, c.x};
    int64_t ys[3] = {a.y, b.y, c.y};
    int64_t area = signedArea(a, b, c);
    if (area == 0) return false;
    if (area < 0) {
        std::swap(v[1], v[2]);
        std::swap(xs[1], xs[2]);
        std::swap(ys[1], ys[2]);
        area = -area;
    }
    const CornerBounds bounds = boundsOf(a, b, c);
    pixelRange(bounds.lowX, bounds.highX, width, out.minX, out.maxX);
    pixelRange(bounds.lowY, bounds.highY, height, out.minY, out.maxY);
    if (out.minX > out.maxX || out.minY > out.maxY) return false;

    out.area = area;
    for (int32_t i = 0; i < 3; ++i) {
        out.x[i] = xs[i];
        out.y[i] = ys[i];
        const int64_t dx = xs[(i + 2) % 3] - xs[(i + 1) % 3];
        const int64_t dy = ys[(i + 2) % 3] - ys[(i + 1) % 3];
        out.stepX[i] = -dy * 16;
        out.stepY[i] = dx * 16;
        out.bias[i] = isTopLeft(dx, dy) ? 0 : -1;
        out.origin[i] = dx * (8 - ys[(i + 1) % 3]) - dy * (8 - xs[(i + 1) % 3]);
    }
    setUpAttributes(v, area, out.base, out.k1, out.k2);
    return true;
}

int64_t edgeValueAt(const TriangleSetup& t, int32_t i, int32_t px, int32_t py) {
    const int32_t from = (i + 1) % 3;
    const int32_t to = (i + 2) % 3;
    const int64_t cx = int64_t{px} * 16 + 8;
    const int64_t cy = int64_t{py} * 16 + 8;
    return (t.x[to] - t.x[from]) * (cy - t.y[from]) - (t.y[to] - t.y[from]) * (cx - t.x[from]);
}

bool rasterPathRuns(RasterPath path) {
    switch (path) {
        case RasterPath::Plain:
            return true;
        case RasterPath::Sse2:
#if defined(__SSE2__)
            return true;
#else
            return false;
#endif
        case RasterPath::Avx2:
#if defined(LV_RASTER_AVX2)
            return processorHasAvx2();
#else
            return false;
#endif
    }
    return false;
}

RasterPath fastestRasterPath() {
    for (RasterPath path : {RasterPath::Avx2, RasterPath::Sse2}) {
        if (rasterPathRuns(path)) return path;
    }
    return RasterPath::Plain;
}

void packPixels(const uint8_t* pixels, int32_t count, uint8_t* rgb, RasterPath path) {
    [[maybe_unused]] const int32_t group = rasterPathRuns(path) ? groupOf(path) : 1;
    int32_t done = 0;  // pixels packed by a kernel: its whole groups
#if defined(LV_RASTER_AVX2)
    if (group == rasterspan::kAvx2Group) {
        rasterspan::packPixelsAvx2(pixels, count / group, rgb);
        done = count / group * group;
    }
#endif
#if defined(__SSE2__)
    if (group == rasterspan::kSse2Group) {
        rasterspan::packPixelsSse2(pixels, count / group, rgb);
        done = count / group * group;
    }
#endif
    for (int32_t i = done; i < count; ++i) {
        const uint8_t* pixel = pixels + static_cast<size_t>(i) * rasterspan::kPixelBytes;
        uint8_t* out = rgb + static_cast<size_t>(i) * 3;
        out[0] = pixel[0];
        out[1] = pixel[1];
        out[2] = pixel[2];
    }
}

SoftwareRasterizer::SoftwareRasterizer(int32_t width, int32_t height)
    : width_(std::max(1, width)), height_(std::max(1, height)), path_(fastestRasterPath()) {}

void SoftwareRasterizer::usePath(RasterPath path) {
    if (rasterPathRuns(path)) path_ = path;
}

bool SoftwareRasterizer::allocate() {
    if (allocated()) return true;
    const size_t pixels = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    try {
        front_.assign(pixels * 3, 0);
        back_.assign(pixels * rasterspan::kPixelBytes, 0);
        depth_.assign(pixels, 0.0f);
    } catch (const std::bad_alloc&) {
        release();
        return false;
    }
    return true;
}

void SoftwareRasterizer::release() {
    std::vector<uint8_t>().swap(front_);
    std::vector<uint8_t>().swap(back_);
    std::vector<float>().swap(depth_);
}

void SoftwareRasterizer::clear(uint8_t red, uint8_t green, uint8_t blue) {
    if (!allocated()) return;
    if (red == 0 && green == 0 && blue == 0) {
        std::memset(back_.data(), 0, back_.size());
    } else {
        const uint8_t pixel[rasterspan::kPixelBytes] = {red, green, blue, 0};
        uint32_t word;
        std::memcpy(&word, pixel, sizeof word);
        for (size_t i = 0; i < back_.size(); i += sizeof word) std::memcpy(&back_[i], &word, sizeof word);
    }
    std::fill(depth_.begin(), depth_.end(), 0.0f);
}

bool SoftwareRasterizer::pixelOf(const Vertex3d& vertex, size_t& at) const {
    const float x = vertex.screenX;
    const float y = vertex.screenY;
    if (!(x >= 0.0f && x < static_cast<float>(width_) && y >= 0.0f &&
          y < static_cast<float>(height_))) {
        return false;
    }
    const int32_t px = static_cast<int32_t>(x);
    const int32_t py = static_cast<int32_t>(y);
    at = static_cast<size_t>(py) * static_cast<size_t>(width_) + static_cast<size_t>(px);
    return true;
}

uint8_t* SoftwareRasterizer::colourAt(size_t at) { return back_.data() + at * rasterspan::kPixelBytes; }

void SoftwareRasterizer::plot(const Vertex3d& vertex, size_t at) {
    const float depth = depthIn(vertex.reciprocalDepth);
    if (!(depth > depth_[at])) return;
    depth_[at] = depth;
    uint8_t* pixel = colourAt(at);
    pixel[0] = roundColour(colourIn(vertex.red));
    pixel[1] = roundColour(colourIn(vertex.green));
    pixel[2] = roundColour(colourIn(vertex.blue));
}

void SoftwareRasterizer::drawPoint(const Vertex3d& vertex) {
    size_t at = 0;
    if (allocated() && pixelOf(vertex, at)) plot(vertex, at);
}

namespace {

// Points whose pixels are asked for together before the first of them is drawn.
constexpr int32_t kPointBatch = 32;
// Marks a point that lies off the screen.
constexpr size_t kOffScreen = ~size_t{0};

}  // namespace

void SoftwareRasterizer::drawPoints(const Vertex3d* vertices, int32_t count) {
    if (!allocated()) return;
    // Scattered points miss the caches one by one; finding a batch's pixels first lets their
    // memory be fetched side by side. They are then drawn in their order, as one at a time.
    size_t at[kPointBatch];
    for (int32_t from = 0; from < count; from += kPointBatch) {
        const int32_t batch = std::min(kPointBatch, count - from);
        for (int32_t i = 0; i < batch; ++i) {
            if (!pixelOf(vertices[from + i], at[i])) {
                at[i] = kOffScreen;
                continue;
            }
#if defined(__GNUC__)
            __builtin_prefetch(&depth_[at[i]], 1);
            __builtin_prefetch(colourAt(at[i]), 1);
#endif
        }
        for (int32_t i = 0; i < batch; ++i) {
            if (at[i] != kOffScreen) plot(vertices[from + i], at[i]);
        }
    }
}

void SoftwareRasterizer::drawTriangleReference(const Vertex3d& a, const Vertex3d& b,
                                               const Vertex3d& c) {
    TriangleSetup t;
    if (!allocated() || !setUpTriangle(a, b, c, width_, height_, t)) return;
    const Shading shading = shadingOf(t);
    for (int32_t py = t.minY; py <= t.maxY; ++py) {
        for (int32_t px = t.minX; px <= t.maxX; ++px) {
            const int64_t e0 = edgeValueAt(t, 0, px, py);
            const int64_t e1 = edgeValueAt(t, 1, px, py);
            const int64_t e2 = edgeValueAt(t, 2, px, py);
            if (e0 + t.bias[0] < 0 || e1 + t.bias[1] < 0 || e2 + t.bias[2] < 0) continue;
            const size_t at = static_cast<size_t>(py) * static_cast<size_t>(width_) + px;
            shadePixel(shading, e1, e2, &depth_[at], colourAt(at));
        }
    }
}

void SoftwareRasterizer::drawTriangle(const Vertex3d& a, const Vertex3d& b, const Vertex3d& c) {
    if (allocated()) drawPrepared(prepareVertex(a), prepareVertex(b), prepareVertex(c));
}

void SoftwareRasterizer::drawPrepared(const PreparedVertex& a, const PreparedVertex& b, const PreparedVertex& c) {
    const RowTarget target{depth_.data(), back_.data(), width_};
    if (drawSmallTriangle(a, b, c, groupOf(path_), height_, target) == SmallTriangle::Done) return;
    TriangleSetup t;
    if (setUpPreparedTriangle(a, b, c, width_, height_, t)) fill(t);
}

void SoftwareRasterizer::fill(const TriangleSetup& t) {
    const RowTarget target{depth_.data(), back_.data(), width_};
    if (fillSmallBox(t, path_, target)) return;
    RowWalk walk(t, path_);
    for (int32_t py = t.minY; py <= t.maxY; ++py) {
        int32_t first = 0;
        int32_t last = -1;
        if (walk.span(first, last)) walk.fill(target, py, first, last);
        walk.nextRow();
    }
}

void SoftwareRasterizer::drawSnappedTriangle(const Vertex3d& a, const Vertex3d& b,
                                             const Vertex3d& c) {
    if (allocated()) drawPrepared(prepareSnappedVertex(a), prepareSnappedVertex(b), prepareSnappedVertex(c));
}

void SoftwareRasterizer::drawSnappedTriangles(const Vertex3d* vertices, int32_t vertexCount,
                                              const int32_t* indices, int32_t triangleCount) {
    if (!allocated() || vertexCount <= 0 || triangleCount <= 0) return;
    const size_t count = static_cast<size_t>(vertexCount);
    if (prepared_.size() < count) {
        try {
            prepared_.resize(count);  // grows to the largest mesh once, then is reused
        } catch (const std::bad_alloc&) {
            for (int32_t t = 0; t < triangleCount; ++t) {
                const int32_t* corner = indices + static_cast<ptrdiff_t>(t) * 3;
                if (!cornersIn(corner, vertexCount)) continue;
                drawSnappedTriangle(vertices[corner[0]], vertices[corner[1]], vertices[corner[2]]);
            }
            return;
        }
    }
    for (size_t i = 0; i < count; ++i) prepared_[i] = prepareSnappedVertex(vertices[i]);
    for (int32_t t = 0; t < triangleCount; ++t) {
        const int32_t* corner = indices + static_cast<ptrdiff_t>(t) * 3;
        if (!cornersIn(corner, vertexCount)) continue;
        drawPrepared(prepared_[static_cast<size_t>(corner[0])], prepared_[static_cast<size_t>(corner[1])],
                     prepared_[static_cast<size_t>(corner[2])]);
    }
}

void SoftwareRasterizer::swap() {
    if (allocated()) packPixels(back_.data(), width_ * height_, front_.data(), path_);
}

}  // namespace lv
