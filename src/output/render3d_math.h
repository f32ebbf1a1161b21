#pragma once
// The 3D view's geometry, as pure functions over a state record passed in: 4x4 matrices and
// their composition, the perspective projection, the height-field landscape built from the
// picture, and the cloud of particles. Everything is drawn through a Device3d.
#include <array>
#include <cstdint>
#include <vector>

#include "core/particle_pool.h"
#include "platform/device3d.h"

namespace lv {

// Degrees to radians, with the factor the view has always used (a little below pi / 180).
constexpr float kDegreesToRadians = 0.01745328f;

// A 4x4 matrix, row-major. Points are row vectors multiplied on the left (p' = p * M), so a
// translation sits in the fourth row.
struct Matrix4 {
    std::array<float, 16> m{};
    float at(int32_t row, int32_t column) const { return m[static_cast<size_t>(row * 4 + column)]; }
};

struct Vector4 {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;
};

Matrix4 identityMatrix();
// Rows (1,0,0,0), (0,c,s,0), (0,-s,c,0), (0,0,0,1) with c, s the cosine and sine of the angle.
Matrix4 rotationAboutX(float degrees);
// Rows (c,0,-s,0), (0,1,0,0), (s,0,c,0), (0,0,0,1).
Matrix4 rotationAboutY(float degrees);
// The identity with (tx, ty, tz, 1) as its fourth row.
Matrix4 translationMatrix(float tx, float ty, float tz);
// a * b: a point multiplied by the product goes through a first, then b.
Matrix4 multiply(const Matrix4& a, const Matrix4& b);
// p * m.
Vector4 transform(const Vector4& p, const Matrix4& m);
// identity * rotation about Y (turn) * rotation about X (tilt) * translation.
Matrix4 composeView(float turnDegrees, float tiltDegrees, float tx, float ty, float tz);

// A transformed point in perspective: screen fractions sx = (x/z + 1) / 2 and likewise sy,
// the reciprocal of its depth, and the depth itself.
struct Projected {
    float sx = 0;
    float sy = 0;
    float reciprocalZ = 0;
    float z = 0;
};
Projected project(const Vector4& transformed);

// Adds half a degree to a turning angle, keeping it below 360.
void advanceAngle(float& degrees);

// The landscape: a grid of kMeshSide x kMeshSide vertices over a kMeshImageSide-square image,
// sampling every kMeshSampleStep-th pixel of every kMeshSampleStep-th row.
constexpr int32_t kMeshSide = 64;
constexpr int32_t kMeshVertices = kMeshSide * kMeshSide;
constexpr int32_t kMeshTriangles = 2 * (kMeshSide - 1) * (kMeshSide - 1);  // 7938
constexpr int32_t kMeshImageSide = 256;
constexpr int32_t kMeshSampleStep = 4;

// The 3D view's own state; it lives as long as the process. Grid vertex (p, q), row p and
// column q, is element p * kMeshSide + q of each per-vertex vector.
struct Render3dState {
    bool meshBuilt = false;                     // set by buildMesh (the first mesh frame)
    std::vector<float> restX;                   // p / 63 - 0.5; written by buildMesh
    std::vector<float> restZ;                   // q / 63 - 0.5; written by buildMesh
    std::vector<int32_t> sampleRow;             // image row 4p; written by buildMesh
    std::vector<int32_t> sampleColumn;          // image column 4q; written by buildMesh
    std::vector<float> heights;                 // smoothed heights, start 0; written by updateMesh
    std::vector<std::array<float, 3>> colours;  // palette colour of the sample; updateMesh
    std::vector<Vertex3d> corners;              // the vertices as drawn this frame; drawMeshFrame
    std::vector<int32_t> triangleCorners;       // three corner indices a triangle; buildMesh
    float meshAngle = 0;      // degrees, 0 to below 360; advanced by drawMeshFrame
    float particleAngle = 0;  // degrees, 0 to below 360; advanced by drawParticleCloud
};

// Back to the start of the process: no mesh, both angles 0.
void resetRender3dState(Render3dState& state);

// Allocates and fills the rest positions, sample places and the triangles' corners, heights 0.
// Each grid square (p, q) gives two triangles, in this order: corners (p, q), (p+1, q),
// (p+1, q+1), then (p, q), (p, q+1), (p+1, q+1). False when the memory
// cannot be had (the mesh stays unbuilt).
bool buildMesh(Render3dState& state);

// Moves every height an eighth of the way to -v/512, v the vertex's sample of the image, and
// takes the vertex's colour from palette entry v. The image is width x height palette
// indices, normally kMeshImageSide square; samples beyond a smaller image are taken from its
// last row or column. The palette is 768 bytes of red, green, blue. Needs a built mesh.
void updateMesh(Render3dState& state, const uint8_t* image, int32_t width, int32_t height,
                const uint8_t* palette);

// A mesh vertex as the device draws it: screen position from the projection, clamped to
// 0..638 x 0..478 in plain pixels; reciprocal depth |1 / (z + 100)|.
Vertex3d meshCorner(const Projected& p, const std::array<float, 3>& colour);

// One frame of the landscape from the image (see updateMesh), after the device was cleared
// and before it swaps: builds the mesh on the first call, updates it, turns it by half a
// degree and draws its kMeshTriangles triangles. `downwards` sees it from a low angle
// (tilted 15 degrees, shifted down); otherwise it is seen face on (tilted 90 degrees).
// Draws nothing without an image or when the mesh cannot be built.
void drawMeshFrame(Device3d& device, Render3dState& state, const uint8_t* image, int32_t width,
                   int32_t height, const uint8_t* palette, bool downwards);

// A transformed particle as the device draws it: false when it is not in front of the viewer
// (z not above 0, which also keeps the projection from dividing by zero).
bool particlePoint(const Vector4& transformed, const std::array<float, 3>& colour, Vertex3d& out);

// The points of `count` particles as drawParticleCloud draws them, in order, into `out` (room
// for `count`); returns how many there are (those in front of the viewer). `view` is the
// cloud's view matrix, the rest as for drawParticleCloud. With `inLanes`, four particles are
// worked out side by side where the build has vector units; the points have the same bits
// either way.
int32_t cloudPoints(const Particle* particles, int32_t count, const Matrix4& view, int32_t bufferWidth,
                    int32_t bufferHeight, const uint8_t* palette, bool inLanes, Vertex3d* out);

// One frame of the particle cloud, after the device was cleared and before it swaps: turns
// the cloud by half a degree and draws each particle in front of the viewer as a point in
// the colour of its life. Positions are scaled by the buffer size (x, y) and 256 (z) into
// a cube of side 2. No particles (null or count 0) draws nothing but still turns.
void drawParticleCloud(Device3d& device, Render3dState& state, const Particle* particles,
                       int32_t count, int32_t bufferWidth, int32_t bufferHeight,
                       const uint8_t* palette);

}  // namespace lv
