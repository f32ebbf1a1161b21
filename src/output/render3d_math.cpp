/*
 * Builds the 3D view's geometry and feeds it to a Device3d. Matrices are row-major with row-vector
 * points; composeView chains turn, tilt and translation, and project divides by depth. The
 * landscape mesh is allocated once in the passed Render3dState, its heights eased toward the
 * picture each frame, then projected and drawn as triangles. The particle cloud maps each particle
 * into a cube of side 2, keeps those in front of the viewer and draws them as points in blocks of
 * 64, four at a time with SSE2 where the build has it.
 */
#include "output/render3d_math.h"

#include <algorithm>
#include <cmath>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/portable_math.h"

namespace lv {

namespace {

// Screen mapping of the landscape's corners.
constexpr float kMeshScreenWidth = 639.0f;
constexpr float kMeshScreenHeight = 479.0f;
// Clamp limits, one below the mapping widths.
constexpr float kMeshMaxX = 638.0f;
constexpr float kMeshMaxY = 478.0f;
// Added to depth before the reciprocal, so vertices near z 0 give no huge or infinite depth value.
constexpr float kMeshDepthOffset = 100.0f;

// The particle cloud's place on the screen: half the screen per unit of projection.
constexpr float kCloudHalfWidth = 320.0f;
constexpr float kCloudHalfHeight = 240.0f;
constexpr float kCloudTilt = 5.0f;

// Writable counterpart of Matrix4::at, with the same row * 4 + column layout.
float& element(Matrix4& matrix, int32_t row, int32_t column) {
    return matrix.m[static_cast<size_t>(row * 4 + column)];
}

// Clamped into [low, high]; a value that is not a number goes to low.
float clampCoordinate(float value, float low, float high) {
    // Written as !(value >= low) because every comparison with NaN is false, which sends NaN to
    // low.
    if (!(value >= low)) return low;
    return value > high ? high : value;
}

std::array<float, 3> paletteColour(const uint8_t* palette, uint8_t index) {
    // Three bytes per entry, so entry 255 reads bytes 765 to 767 of a 768-byte palette.
    const size_t at = size_t{index} * 3;
    return {static_cast<float>(palette[at]), static_cast<float>(palette[at + 1]),
            static_cast<float>(palette[at + 2])};
}

size_t gridIndex(int32_t p, int32_t q) {
    return static_cast<size_t>(p * kMeshSide + q);
}

}  // namespace

Matrix4 identityMatrix() {
    Matrix4 result;
    // Matrix4 starts all zeros, so only the diagonal needs setting.
    for (int32_t i = 0; i < 4; ++i) element(result, i, i) = 1.0f;
    return result;
}

Matrix4 rotationAboutX(float degrees) {
    const float c = portableCos(degrees * kDegreesToRadians);
    const float s = portableSin(degrees * kDegreesToRadians);
    Matrix4 result = identityMatrix();
    element(result, 1, 1) = c;
    element(result, 1, 2) = s;
    element(result, 2, 1) = -s;
    element(result, 2, 2) = c;
    return result;
}

Matrix4 rotationAboutY(float degrees) {
    const float c = portableCos(degrees * kDegreesToRadians);
    const float s = portableSin(degrees * kDegreesToRadians);
    Matrix4 result = identityMatrix();
    element(result, 0, 0) = c;
    element(result, 0, 2) = -s;
    element(result, 2, 0) = s;
    element(result, 2, 2) = c;
    return result;
}

Matrix4 translationMatrix(float tx, float ty, float tz) {
    Matrix4 result = identityMatrix();
    element(result, 3, 0) = tx;
    element(result, 3, 1) = ty;
    element(result, 3, 2) = tz;
    return result;
}

Matrix4 multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 result;
    for (int32_t row = 0; row < 4; ++row) {
        for (int32_t column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int32_t k = 0; k < 4; ++k) sum += a.at(row, k) * b.at(k, column);
            element(result, row, column) = sum;
        }
    }
    return result;
}

Vector4 transform(const Vector4& p, const Matrix4& m) {
    Vector4 out;
    // Each output component takes a column of m, as a row vector times the matrix; with w 1 the
    // fourth row adds the translation.
    out.x = p.x * m.at(0, 0) + p.y * m.at(1, 0) + p.z * m.at(2, 0) + p.w * m.at(3, 0);
    out.y = p.x * m.at(0, 1) + p.y * m.at(1, 1) + p.z * m.at(2, 1) + p.w * m.at(3, 1);
    out.z = p.x * m.at(0, 2) + p.y * m.at(1, 2) + p.z * m.at(2, 2) + p.w * m.at(3, 2);
    out.w = p.x * m.at(0, 3) + p.y * m.at(1, 3) + p.z * m.at(2, 3) + p.w * m.at(3, 3);
    return out;
}

Matrix4 composeView(float turnDegrees, float tiltDegrees, float tx, float ty, float tz) {
    Matrix4 current = identityMatrix();
    // Multiplying in this order turns a point about Y first, then tilts it about X, then moves it.
    current = multiply(current, rotationAboutY(turnDegrees));
    current = multiply(current, rotationAboutX(tiltDegrees));
    return multiply(current, translationMatrix(tx, ty, tz));
}

Projected project(const Vector4& transformed) {
    Projected p;
    // Example: x 0.2 and z 1 give sx 0.6; x equal to z gives 1 and x equal to -z gives 0.
    p.sx = (transformed.x / transformed.z + 1.0f) * 0.5f;
    p.sy = (transformed.y / transformed.z + 1.0f) * 0.5f;
    p.reciprocalZ = 1.0f / transformed.z;
    p.z = transformed.z;
    return p;
}

void advanceAngle(float& degrees) {
    // Starting below 360, one subtraction after a half-degree step brings it back below 360.
    degrees += 0.5f;
    if (degrees >= 360.0f) degrees -= 360.0f;
}

void resetRender3dState(Render3dState& state) {
    state = Render3dState{};
}

bool buildMesh(Render3dState& state) {
    const size_t count = static_cast<size_t>(kMeshVertices);
    // Every vector is sized before any is filled; on bad_alloc the whole state is reset, which
    // also returns both angles to 0, and meshBuilt stays false so the next frame tries again.
    try {
        state.restX.assign(count, 0.0f);
        state.restZ.assign(count, 0.0f);
        state.sampleRow.assign(count, 0);
        state.sampleColumn.assign(count, 0);
        state.heights.assign(count, 0.0f);
        state.colours.assign(count, {0.0f, 0.0f, 0.0f});
        state.corners.assign(count, Vertex3d{});
        state.triangleCorners.assign(static_cast<size_t>(kMeshTriangles) * 3, 0);
    } catch (const std::bad_alloc&) {
        resetRender3dState(state);
        return false;
    }
    const float last = static_cast<float>(kMeshSide - 1);
    for (int32_t p = 0; p < kMeshSide; ++p) {
        for (int32_t q = 0; q < kMeshSide; ++q) {
            const size_t at = gridIndex(p, q);
            // p runs 0 to 63, so restX runs from -0.5 to 0.5; the sample row 4p runs 0 to 252 of
            // the 256-row image.
            state.restX[at] = static_cast<float>(p) / last - 0.5f;
            state.restZ[at] = static_cast<float>(q) / last - 0.5f;
            state.sampleRow[at] = kMeshSampleStep * p;
            state.sampleColumn[at] = kMeshSampleStep * q;
        }
    }
    size_t corner = 0;
    // 63 x 63 squares, six indices each, give 23814 indices, three for each of the 7938 triangles.
    for (int32_t p = 0; p + 1 < kMeshSide; ++p) {
        for (int32_t q = 0; q + 1 < kMeshSide; ++q) {
            const int32_t a = p * kMeshSide + q;
            const int32_t b = (p + 1) * kMeshSide + q;
            const int32_t c = (p + 1) * kMeshSide + q + 1;
            const int32_t d = p * kMeshSide + q + 1;
            // Example: square (0, 0) gives corners 0, 64, 65 and then 0, 1, 65.
            for (int32_t index : {a, b, c, a, d, c}) state.triangleCorners[corner++] = index;
        }
    }
    state.meshBuilt = true;
    return true;
}

void updateMesh(Render3dState& state, const uint8_t* image, int32_t width, int32_t height,
                const uint8_t* palette) {
    // A full 256-square image needs no clamping since samples reach only 252; a smaller one has
    // its samples pulled in to its last row or column.
    const bool fullSize = width == kMeshImageSide && height == kMeshImageSide;
    for (size_t at = 0; at < static_cast<size_t>(kMeshVertices); ++at) {
        int32_t row = state.sampleRow[at];
        int32_t column = state.sampleColumn[at];
        if (!fullSize) {
            row = row < height ? row : height - 1;
            column = column < width ? column : width - 1;
        }
        const uint8_t v = image[static_cast<size_t>(row) * static_cast<size_t>(width) +
                                static_cast<size_t>(column)];
        // Eases by an eighth each frame; example: old 0 and v 255 give (-0.498 + 0) / 8, about
        // -0.062, and repeated frames approach -0.498.
        state.heights[at] = (-static_cast<float>(v) / 512.0f + 7.0f * state.heights[at]) / 8.0f;
        state.colours[at] = paletteColour(palette, v);
    }
}

Vertex3d meshCorner(const Projected& p, const std::array<float, 3>& colour) {
    Vertex3d v;
    // The fraction is mapped at twice the scale: sx 0.25 gives 0, 0.5 gives 319.5 and 0.75 gives
    // 639, clamped to 638.
    const float x = (2.0f * p.sx - 0.5f) * kMeshScreenWidth;
    const float y = (2.0f * p.sy - 0.5f) * kMeshScreenHeight;
    v.screenX = clampCoordinate(x, 0.0f, kMeshMaxX);
    v.screenY = clampCoordinate(y, 0.0f, kMeshMaxY);
    v.reciprocalDepth = std::fabs(1.0f / (p.z + kMeshDepthOffset));
    v.red = colour[0];
    v.green = colour[1];
    v.blue = colour[2];
    return v;
}

void drawMeshFrame(Device3d& device, Render3dState& state, const uint8_t* image, int32_t width,
                   int32_t height, const uint8_t* palette, bool downwards) {
    if (image == nullptr || palette == nullptr || width <= 0 || height <= 0) return;
    // Returning before advanceAngle leaves the mesh angle still while there is no image or no
    // mesh.
    if (!state.meshBuilt && !buildMesh(state)) return;
    // Updated on every frame, the first included, so heights start easing from 0.
    updateMesh(state, image, width, height, palette);

    advanceAngle(state.meshAngle);
    // The downward view tilts 15 degrees and shifts y by 0.25; the face-on view tilts 90; both are
    // moved 1.1 in z.
    const Matrix4 view = downwards ? composeView(state.meshAngle, 15.0f, 0.0f, 0.25f, 1.1f)
                                   : composeView(state.meshAngle, 90.0f, 0.0f, 0.0f, 1.1f);
    for (size_t at = 0; at < static_cast<size_t>(kMeshVertices); ++at) {
        // The smoothed height is the vertex's y, so a larger sample value gives a more negative y.
        const Vector4 rest{state.restX[at], state.heights[at], state.restZ[at], 1.0f};
        state.corners[at] = meshCorner(project(transform(rest, view)), state.colours[at]);
    }
    device.drawTriangles(state.corners.data(), kMeshVertices, state.triangleCorners.data(), kMeshTriangles);
}

bool particlePoint(const Vector4& transformed, const std::array<float, 3>& colour, Vertex3d& out) {
    // Also rejects a NaN depth, since the comparison is false for it.
    if (!(transformed.z > 0.0f)) return false;
    const Projected p = project(transformed);
    // Example: a point straight ahead (x 0) has sx 0.5, so screenX 480.
    out.screenX = p.sx * kCloudHalfWidth + kCloudHalfWidth;
    out.screenY = p.sy * kCloudHalfHeight + kCloudHalfHeight;
    out.reciprocalDepth = p.reciprocalZ;
    out.red = colour[0];
    out.green = colour[1];
    out.blue = colour[2];
    return true;
}

namespace {

// A particle's place in the cube of side 2, as drawParticleCloud scales it.
Vector4 cloudPosition(const Particle& particle, float width, float height) {
    // Example: x 0 maps to -1 and x equal to width to 1; z runs over 0 to 256 the same way.
    return {2.0f * particle.x / width - 1.0f, 2.0f * particle.y / height - 1.0f,
            2.0f * particle.z / 256.0f - 1.0f, 1.0f};
}

int32_t cloudPointsPlain(const Particle* particles, int32_t count, const Matrix4& view, float width,
                         float height, const uint8_t* palette, Vertex3d* out) {
    // Points are packed: out[drawn] is written only for a point in front, so points behind leave
    // no gaps.
    int32_t drawn = 0;
    for (int32_t i = 0; i < count; ++i) {
        const Particle& particle = particles[i];
        if (particlePoint(transform(cloudPosition(particle, width, height), view),
                          paletteColour(palette, particle.life), out[drawn])) {
            ++drawn;
        }
    }
    return drawn;
}

#if defined(__SSE2__)
// Four particles side by side: each lane takes the operations of cloudPosition, transform,
// project and particlePoint in the same order, so the points come out with the same bits.
int32_t cloudPointsInLanes(const Particle* particles, int32_t count, const Matrix4& view, float width,
                           float height, const uint8_t* palette, Vertex3d* out) {
    const __m128 two = _mm_set1_ps(2.0f);
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 widths = _mm_set1_ps(width);
    const __m128 heights = _mm_set1_ps(height);
    const __m128 depths = _mm_set1_ps(256.0f);
    // Row r of the matrix spread over the lanes, element (r, c) as m[r][c].
    __m128 m[4][3];
    for (int32_t r = 0; r < 4; ++r) {
        for (int32_t c = 0; c < 3; ++c) m[r][c] = _mm_set1_ps(view.at(r, c));
    }
    const __m128 halfWidth = _mm_set1_ps(kCloudHalfWidth);
    const __m128 halfHeight = _mm_set1_ps(kCloudHalfHeight);
    int32_t drawn = 0;
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const Particle* p = particles + i;
        // (2 * x) / width - 1, in the same operation order as cloudPosition, so each lane rounds
        // as the plain path does.
        const __m128 px = _mm_sub_ps(_mm_div_ps(_mm_mul_ps(two, _mm_setr_ps(p[0].x, p[1].x, p[2].x, p[3].x)), widths), one);
        const __m128 py = _mm_sub_ps(_mm_div_ps(_mm_mul_ps(two, _mm_setr_ps(p[0].y, p[1].y, p[2].y, p[3].y)), heights), one);
        const __m128 pz = _mm_sub_ps(_mm_div_ps(_mm_mul_ps(two, _mm_setr_ps(p[0].z, p[1].z, p[2].z, p[3].z)), depths), one);
        __m128 t[3];
        for (int32_t c = 0; c < 3; ++c) {
            // Summed in transform's order, with w 1 as one * m[3][c]; the fourth column is not
            // needed because only x, y and z are used.
            t[c] = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(px, m[0][c]), _mm_mul_ps(py, m[1][c])), _mm_mul_ps(pz, m[2][c])),
                              _mm_mul_ps(one, m[3][c]));
        }
        // One bit per lane with z above 0; a group with none in front is skipped whole.
        const int32_t inFront = _mm_movemask_ps(_mm_cmpgt_ps(t[2], _mm_setzero_ps()));
        if (inFront == 0) continue;
        // Lanes behind the viewer are divided too, but their results are dropped below.
        const __m128 sx = _mm_mul_ps(_mm_add_ps(_mm_div_ps(t[0], t[2]), one), half);
        const __m128 sy = _mm_mul_ps(_mm_add_ps(_mm_div_ps(t[1], t[2]), one), half);
        alignas(16) float screenX[4];
        alignas(16) float screenY[4];
        alignas(16) float reciprocal[4];
        _mm_store_ps(screenX, _mm_add_ps(_mm_mul_ps(sx, halfWidth), halfWidth));
        _mm_store_ps(screenY, _mm_add_ps(_mm_mul_ps(sy, halfHeight), halfHeight));
        _mm_store_ps(reciprocal, _mm_div_ps(one, t[2]));
        // Lanes go out in particle order, matching the order of the plain path.
        for (int32_t lane = 0; lane < 4; ++lane) {
            if ((inFront & (1 << lane)) == 0) continue;
            const std::array<float, 3> colour = paletteColour(palette, p[lane].life);
            out[drawn++] = {screenX[lane], screenY[lane], reciprocal[lane], colour[0], colour[1], colour[2]};
        }
    }
    // The last count % 4 particles go through the plain path, written after the lane results.
    return drawn + cloudPointsPlain(particles + i, count - i, view, width, height, palette, out + drawn);
}
#endif

// Particles worked out at a time, into a block on the stack.
constexpr int32_t kCloudBlock = 64;

}  // namespace

int32_t cloudPoints(const Particle* particles, int32_t count, const Matrix4& view, int32_t bufferWidth,
                    int32_t bufferHeight, const uint8_t* palette, bool inLanes, Vertex3d* out) {
    const float width = static_cast<float>(bufferWidth);
    const float height = static_cast<float>(bufferHeight);
#if defined(__SSE2__)
    if (inLanes) return cloudPointsInLanes(particles, count, view, width, height, palette, out);
#else
    (void)inLanes;
#endif
    // Without SSE2 inLanes has no effect and every call takes this path.
    return cloudPointsPlain(particles, count, view, width, height, palette, out);
}

void drawParticleCloud(Device3d& device, Render3dState& state, const Particle* particles,
                       int32_t count, int32_t bufferWidth, int32_t bufferHeight,
                       const uint8_t* palette) {
    // Turned before the checks, so the cloud keeps turning with no particles.
    advanceAngle(state.particleAngle);
    if (particles == nullptr || palette == nullptr || bufferWidth <= 0 || bufferHeight <= 0) {
        return;
    }
    const Matrix4 view = composeView(state.particleAngle, kCloudTilt, -0.5f, -0.5f, 1.1f);
    Vertex3d points[kCloudBlock];
    // Each block of up to 64 is worked out into the stack array and drawn with its own drawPoints
    // call; a count of 0 or less draws nothing, and only the last block can leave particles for
    // the plain path.
    for (int32_t from = 0; from < count; from += kCloudBlock) {
        const int32_t block = std::min(kCloudBlock, count - from);
        const int32_t drawn = cloudPoints(particles + from, block, view, bufferWidth, bufferHeight, palette, true, points);
        device.drawPoints(points, drawn);
    }
}

}  // namespace lv
