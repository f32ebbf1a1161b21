#include "output/render3d_math.h"

#include <cmath>
#include <new>

#include "core/portable_math.h"

namespace lv {

namespace {

// Screen mapping of the landscape's corners.
constexpr float kMeshScreenWidth = 639.0f;
constexpr float kMeshScreenHeight = 479.0f;
constexpr float kMeshMaxX = 638.0f;
constexpr float kMeshMaxY = 478.0f;
constexpr float kMeshDepthOffset = 100.0f;

// The particle cloud's place on the screen: half the screen per unit of projection.
constexpr float kCloudHalfWidth = 320.0f;
constexpr float kCloudHalfHeight = 240.0f;
constexpr float kCloudTilt = 5.0f;

float& element(Matrix4& matrix, int32_t row, int32_t column) {
    return matrix.m[static_cast<size_t>(row * 4 + column)];
}

// Clamped into [low, high]; a value that is not a number goes to low.
float clampCoordinate(float value, float low, float high) {
    if (!(value >= low)) return low;
    return value > high ? high : value;
}

std::array<float, 3> paletteColour(const uint8_t* palette, uint8_t index) {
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
    out.x = p.x * m.at(0, 0) + p.y * m.at(1, 0) + p.z * m.at(2, 0) + p.w * m.at(3, 0);
    out.y = p.x * m.at(0, 1) + p.y * m.at(1, 1) + p.z * m.at(2, 1) + p.w * m.at(3, 1);
    out.z = p.x * m.at(0, 2) + p.y * m.at(1, 2) + p.z * m.at(2, 2) + p.w * m.at(3, 2);
    out.w = p.x * m.at(0, 3) + p.y * m.at(1, 3) + p.z * m.at(2, 3) + p.w * m.at(3, 3);
    return out;
}

Matrix4 composeView(float turnDegrees, float tiltDegrees, float tx, float ty, float tz) {
    Matrix4 current = identityMatrix();
    current = multiply(current, rotationAboutY(turnDegrees));
    current = multiply(current, rotationAboutX(tiltDegrees));
    return multiply(current, translationMatrix(tx, ty, tz));
}

Projected project(const Vector4& transformed) {
    Projected p;
    p.sx = (transformed.x / transformed.z + 1.0f) * 0.5f;
    p.sy = (transformed.y / transformed.z + 1.0f) * 0.5f;
    p.reciprocalZ = 1.0f / transformed.z;
    p.z = transformed.z;
    return p;
}

void advanceAngle(float& degrees) {
    degrees += 0.5f;
    if (degrees >= 360.0f) degrees -= 360.0f;
}

void resetRender3dState(Render3dState& state) {
    state = Render3dState{};
}

bool buildMesh(Render3dState& state) {
    const size_t count = static_cast<size_t>(kMeshVertices);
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
            state.restX[at] = static_cast<float>(p) / last - 0.5f;
            state.restZ[at] = static_cast<float>(q) / last - 0.5f;
            state.sampleRow[at] = kMeshSampleStep * p;
            state.sampleColumn[at] = kMeshSampleStep * q;
        }
    }
    size_t corner = 0;
    for (int32_t p = 0; p + 1 < kMeshSide; ++p) {
        for (int32_t q = 0; q + 1 < kMeshSide; ++q) {
            const int32_t a = p * kMeshSide + q;
            const int32_t b = (p + 1) * kMeshSide + q;
            const int32_t c = (p + 1) * kMeshSide + q + 1;
            const int32_t d = p * kMeshSide + q + 1;
            for (int32_t index : {a, b, c, a, d, c}) state.triangleCorners[corner++] = index;
        }
    }
    state.meshBuilt = true;
    return true;
}

void updateMesh(Render3dState& state, const uint8_t* image, int32_t width, int32_t height,
                const uint8_t* palette) {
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
        state.heights[at] = (-static_cast<float>(v) / 512.0f + 7.0f * state.heights[at]) / 8.0f;
        state.colours[at] = paletteColour(palette, v);
    }
}

Vertex3d meshCorner(const Projected& p, const std::array<float, 3>& colour) {
    Vertex3d v;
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
    if (!state.meshBuilt && !buildMesh(state)) return;
    updateMesh(state, image, width, height, palette);

    advanceAngle(state.meshAngle);
    const Matrix4 view = downwards ? composeView(state.meshAngle, 15.0f, 0.0f, 0.25f, 1.1f)
                                   : composeView(state.meshAngle, 90.0f, 0.0f, 0.0f, 1.1f);
    for (size_t at = 0; at < static_cast<size_t>(kMeshVertices); ++at) {
        const Vector4 rest{state.restX[at], state.heights[at], state.restZ[at], 1.0f};
        state.corners[at] = meshCorner(project(transform(rest, view)), state.colours[at]);
    }
    device.drawTriangles(state.corners.data(), kMeshVertices, state.triangleCorners.data(), kMeshTriangles);
}

bool particlePoint(const Vector4& transformed, const std::array<float, 3>& colour, Vertex3d& out) {
    if (!(transformed.z > 0.0f)) return false;
    const Projected p = project(transformed);
    out.screenX = p.sx * kCloudHalfWidth + kCloudHalfWidth;
    out.screenY = p.sy * kCloudHalfHeight + kCloudHalfHeight;
    out.reciprocalDepth = p.reciprocalZ;
    out.red = colour[0];
    out.green = colour[1];
    out.blue = colour[2];
    return true;
}

void drawParticleCloud(Device3d& device, Render3dState& state, const Particle* particles,
                       int32_t count, int32_t bufferWidth, int32_t bufferHeight,
                       const uint8_t* palette) {
    advanceAngle(state.particleAngle);
    if (particles == nullptr || palette == nullptr || bufferWidth <= 0 || bufferHeight <= 0) {
        return;
    }
    const Matrix4 view = composeView(state.particleAngle, kCloudTilt, -0.5f, -0.5f, 1.1f);
    const float width = static_cast<float>(bufferWidth);
    const float height = static_cast<float>(bufferHeight);
    for (int32_t i = 0; i < count; ++i) {
        const Particle& particle = particles[i];
        const Vector4 position{2.0f * particle.x / width - 1.0f, 2.0f * particle.y / height - 1.0f,
                               2.0f * particle.z / 256.0f - 1.0f, 1.0f};
        Vertex3d point;
        if (particlePoint(transform(position, view), paletteColour(palette, particle.life),
                          point)) {
            device.drawPoint(point);
        }
    }
}

}  // namespace lv
