#pragma once
// Our own rasterizer for the 3D device: a colour buffer and a depth buffer, filled with
// Gouraud-shaded triangles and points, and the RGB picture last swapped to the front. Used by
// every backend of the 3D device, so that all of them show the same pixels.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/device3d.h"

namespace lv {

// Everything a triangle needs once it is set up. Coordinates are fixed point with four
// fraction bits (1/16 pixel); edge values are in 1/256 square pixels. Left unset on making, since
// the rasterizer makes one per triangle: setUpTriangle fills all of it when it returns true.
struct TriangleSetup {
    int64_t x[3];  // vertices, clockwise as seen on the screen (y down)
    int64_t y[3];
    // Edge i runs from vertex i+1 to vertex i+2 (opposite vertex i). Its value at a pixel
    // centre is 0 on the edge and grows towards vertex i, where it equals `area`.
    int64_t stepX[3];  // change of the edge value one pixel to the right
    int64_t stepY[3];  // change one pixel down
    int64_t bias[3];   // 0 for a top or left edge (its pixels are drawn), -1 otherwise
    int64_t origin[3]; // the value at the centre of pixel (0, 0): that at (px, py) is
                       // origin + px * stepX + py * stepY
    int64_t area;      // twice the area, > 0
    int32_t minX, maxX, minY, maxY;  // pixels to visit, on the screen
    // Attribute a (reciprocal depth, red, green, blue) at a pixel with edge values e1, e2:
    // base[a] + e1 * k1[a] + e2 * k2[a]; base is the value at vertex 0.
    float base[4];
    float k1[4];
    float k2[4];
};

// A vertex made ready for set-up once, however many triangles share it: its coordinates in
// 1/16 pixels (each snapped to the nearest, limited to +-2^20 pixels), and its reciprocal
// depth and colour limited to what set-up takes. `usable` is false when a coordinate is not a
// number; a triangle with such a corner draws nothing.
struct PreparedVertex {
    int64_t x;
    int64_t y;
    float values[4];  // reciprocal depth, red, green, blue
    bool usable;
};
// With plain screen coordinates, and with each first snapped to the nearest 1/16 pixel with
// ties to the even sixteenth, as the 3D device takes them.
PreparedVertex prepareVertex(const Vertex3d& v);
PreparedVertex prepareSnappedVertex(const Vertex3d& v);

// Sets up a triangle with plain screen coordinates (no snap bias) for a screen of the given
// size. False when nothing of it can be drawn: no area, off the screen, or a coordinate that
// is not a number. Coordinates are snapped to the nearest 1/16 pixel and limited to
// +-2^20 pixels, far enough off any screen for the edge arithmetic to stay exact.
bool setUpTriangle(const Vertex3d& a, const Vertex3d& b, const Vertex3d& c, int32_t width,
                   int32_t height, TriangleSetup& out);

// The same from prepared vertices; setUpTriangle is this after prepareVertex.
bool setUpPreparedTriangle(const PreparedVertex& a, const PreparedVertex& b, const PreparedVertex& c,
                           int32_t width, int32_t height, TriangleSetup& out);

// The value of edge i at the centre of pixel (px, py), computed directly.
int64_t edgeValueAt(const TriangleSetup& t, int32_t i, int32_t px, int32_t py);

// How drawTriangle fills its rows: one pixel at a time, or groups of 4 (SSE2) or 8 (AVX2)
// pixels at once. All draw the same bits.
enum class RasterPath : int32_t { Plain = 0, Sse2 = 1, Avx2 = 2 };
// Whether this build and this processor run the path.
bool rasterPathRuns(RasterPath path);
// The widest path that runs here.
RasterPath fastestRasterPath();

// `count` pixels of a colour buffer (four bytes each: red, green, blue, unused) written as
// three bytes each, on the path given (the plain one where it does not run here).
void packPixels(const uint8_t* pixels, int32_t count, uint8_t* rgb, RasterPath path);

class SoftwareRasterizer {
  public:
    explicit SoftwareRasterizer(int32_t width = kScreen3dWidth, int32_t height = kScreen3dHeight);

    // Allocates both colour buffers (black) and the depth buffer (farthest). False when the
    // memory cannot be had; the rasterizer then holds nothing and draws nothing.
    bool allocate();
    void release();
    bool allocated() const { return !depth_.empty(); }

    // Fills the back buffer with the colour and sets every depth to farthest.
    void clear(uint8_t red, uint8_t green, uint8_t blue);
    // The pixel holding (screenX, screenY), if it is on the screen and nearer.
    void drawPoint(const Vertex3d& vertex);
    // Points in order, each drawn as drawPoint draws it.
    void drawPoints(const Vertex3d* vertices, int32_t count);
    // Triangles with plain screen coordinates: the fast path, and the plain per-pixel form
    // it must match pixel for pixel.
    void drawTriangle(const Vertex3d& a, const Vertex3d& b, const Vertex3d& c);
    void drawTriangleReference(const Vertex3d& a, const Vertex3d& b, const Vertex3d& c);
    // The path drawTriangle takes from now on, where it runs here (else the path is kept).
    // The fastest is taken at construction; tests set the others to compare them.
    void usePath(RasterPath path);
    RasterPath path() const { return path_; }
    // A triangle as the 3D device draws it: plain screen coordinates, each first snapped to
    // the nearest 1/16 pixel with ties to the even sixteenth, then drawn as drawTriangle does.
    void drawSnappedTriangle(const Vertex3d& a, const Vertex3d& b, const Vertex3d& c);
    // Triangles as Device3d::drawTriangles takes them, each drawn as drawSnappedTriangle draws
    // it; every vertex is prepared once, however many triangles share it.
    void drawSnappedTriangles(const Vertex3d* vertices, int32_t vertexCount, const int32_t* indices,
                              int32_t triangleCount);
    // The back buffer's picture becomes the front one. The back buffer keeps it until the
    // next clear.
    void swap();

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    // The picture shown: rows of width x 3 bytes (red, green, blue); null when nothing is
    // allocated.
    const uint8_t* front() const { return front_.empty() ? nullptr : front_.data(); }
    // The picture being drawn: rows of width pixels of four bytes (red, green, blue and one
    // that stays 0), so that the fills write whole words; null when nothing is allocated.
    const uint8_t* back() const { return back_.empty() ? nullptr : back_.data(); }
    // Reciprocal depth per pixel; 0 is farthest.
    const float* depth() const { return depth_.empty() ? nullptr : depth_.data(); }

  private:
    // The pixel holding a point, as an index into the depth buffer; false off the screen.
    bool pixelOf(const Vertex3d& vertex, size_t& at) const;
    // The back buffer's colour bytes of pixel `at`.
    uint8_t* colourAt(size_t at);
    // A point on the screen at pixel `at`: depth-tested, then colour and depth written.
    void plot(const Vertex3d& vertex, size_t at);
    // A set-up triangle's pixels, on the chosen path.
    void fill(const TriangleSetup& t);
    // A triangle of prepared corners: a small one straight into the box kernel, any other set up
    // and filled.
    void drawPrepared(const PreparedVertex& a, const PreparedVertex& b, const PreparedVertex& c);

    int32_t width_;
    int32_t height_;
    std::vector<uint8_t> front_;
    std::vector<uint8_t> back_;
    std::vector<float> depth_;
    RasterPath path_;
    std::vector<PreparedVertex> prepared_;  // drawSnappedTriangles' vertices, kept between frames
};

}  // namespace lv
