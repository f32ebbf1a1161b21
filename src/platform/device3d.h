#pragma once
// The small 3D device: a 640x480 double-buffered RGB screen with a depth buffer, on which
// the 3D view draws Gouraud-shaded triangles and single points. Pixels take the colours of
// the vertices, interpolated across each triangle; the nearer fragment wins. The frames are
// shown through the display's RGB present, whose observer is told of them.
#include <cstddef>
#include <cstdint>

#include "platform/display.h"

namespace lv {

constexpr int32_t kScreen3dWidth = 640;
constexpr int32_t kScreen3dHeight = 480;
constexpr int32_t kScreen3dBytes = kScreen3dWidth * kScreen3dHeight * 3;

// One vertex as the device takes it. Screen coordinates run from the upper-left corner,
// x to the right and y downwards, in pixels; pixel (i, j) covers [i, i+1) x [j, j+1) and
// its centre is (i + 0.5, j + 0.5).
struct Vertex3d {
    float screenX = 0;          // pixels
    float screenY = 0;
    float reciprocalDepth = 0;  // 1 / depth: larger is nearer; 0 is infinitely far
    float red = 0;              // colour, 0 to 255
    float green = 0;
    float blue = 0;
};

class Device3d {
  public:
    virtual ~Device3d() = default;

    // Called when a run starts with the 3D view chosen. Opens the 640x480 screen with two
    // colour buffers and a depth buffer and takes the display for it; both colour buffers
    // start black and the depth buffer farthest. Returns true when the screen is ready.
    // False means there is no 3D screen to be had (no display, no memory, or refused):
    // nothing is held then, and the caller shows the run on the 8-bit output instead.
    // Opening a device that is already open returns true and changes nothing.
    virtual bool open() = 0;

    // Called when the run ends. Gives the display back and frees the buffers. Safe to call
    // when the device is not open (it does nothing then).
    virtual void close() = 0;

    // True between a successful open() and close().
    virtual bool isOpen() const = 0;

    // Called at the start of each frame. Fills the back colour buffer with the colour and
    // sets every depth to farthest, so that any fragment with a reciprocal depth above 0
    // passes the next depth test. Does nothing when the device is not open.
    virtual void clear(uint8_t red, uint8_t green, uint8_t blue) = 0;

    // Draws one pixel into the back buffer: the pixel whose square holds (screenX, screenY).
    // The depth test keeps it only when its reciprocal depth is
    // greater than the one stored there (its depth is less); it then writes colour and depth.
    // A point off the screen, or with a coordinate that is not a number, draws nothing.
    // Does nothing when the device is not open.
    virtual void drawPoint(const Vertex3d& vertex) = 0;

    // Draws `count` points in order, each exactly as drawPoint draws it, so a later point on
    // the pixel of an earlier one is depth-tested against it. Does nothing when not open. This
    // form draws them one call at a time, for devices that gain nothing from seeing them
    // together.
    virtual void drawPoints(const Vertex3d* vertices, int32_t count) {
        for (int32_t i = 0; i < count; ++i) drawPoint(vertices[i]);
    }

    // Draws a Gouraud-shaded triangle into the back buffer. The vertices' screen coordinates
    // are first snapped to the nearest point of a 1/16-pixel grid (a tie goes to the even
    // sixteenth); they may come in either winding. A pixel is drawn when its centre lies inside the
    // triangle, or on its top or left edge, so an edge shared by two triangles is drawn once.
    // Colour and reciprocal depth are interpolated linearly across the screen; colours are
    // rounded to whole values 0 to 255. Each pixel is depth-tested and written as a point is.
    // Triangles of no area, off the screen, enormous or with coordinates that are not numbers
    // are safe: only the part on the screen is drawn, or nothing. Does nothing when not open.
    virtual void drawTriangle(const Vertex3d& a, const Vertex3d& b, const Vertex3d& c) = 0;

    // Draws `triangleCount` triangles whose corners come from one vertex array: triangle t has
    // the vertices vertices[indices[3t]], vertices[indices[3t + 1]] and
    // vertices[indices[3t + 2]]. The triangles are drawn in order, each exactly as drawTriangle
    // draws it, so a mesh whose corners are shared is set up once per vertex, not per use. A
    // triangle with an index outside 0..vertexCount-1 draws nothing. Does nothing when not
    // open. This form draws them one call at a time, for devices that gain nothing from more.
    virtual void drawTriangles(const Vertex3d* vertices, int32_t vertexCount, const int32_t* indices,
                               int32_t triangleCount) {
        for (int32_t t = 0; t < triangleCount; ++t) {
            const int32_t* corner = indices + static_cast<ptrdiff_t>(t) * 3;
            if (corner[0] < 0 || corner[0] >= vertexCount || corner[1] < 0 || corner[1] >= vertexCount ||
                corner[2] < 0 || corner[2] >= vertexCount) {
                continue;
            }
            drawTriangle(vertices[corner[0]], vertices[corner[1]], vertices[corner[2]]);
        }
    }

    // Called at the end of each frame. The back buffer becomes the one shown and goes to the
    // display; the new back buffer holds an older frame (clear it before drawing). Returns
    // true when the frame reached the display; false when the device is not open (nothing
    // happens) or the display would not take the frame (lost or closed: the frame still
    // counts, and the next swap tries again).
    virtual bool swap() = 0;

    // Called by the main window, while the 3D screen is open, when the window moved or
    // changed size, or the application was activated or deactivated, so the device can
    // follow it. Returns false when the device can no longer show on the window; the caller
    // then closes the main window. Returns true when the device is not open.
    virtual bool windowChanged(WindowChange change) = 0;
};

}  // namespace lv
