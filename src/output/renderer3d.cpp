/*
 * Routes the output through the platform's 3D device. Opening fixes a square buffer of
 * kBuffer3dSide and the 3D screen size. Each present clears, draws either the particle cloud
 * (during an interlude) or the image as a mesh, then swaps and paces. Closing or resetting gives
 * the device back. The open flag in renderer3d guards every present and close, so those calls do
 * nothing on a device that never opened.
 */
#include "output/renderer3d.h"

#include "core/engine_state.h"
#include "core/particle_pool.h"
#include "core/settings.h"
#include "output/pacing.h"
#include "platform/device3d.h"
#include "platform/platform.h"
#include "resources/resource_state.h"

namespace lv {

Renderer3dState renderer3d;

bool open3dRenderer() {
    // With no video nothing is opened and open stays false, so later presents return at once.
    if (settings.noVideo) return true;
    Device3d* device = platform().device3d;
    if (device == nullptr || !device->open()) return false;
    renderer3d.open = true;
    geometry.bufferWidth = geometry.bufferHeight = kBuffer3dSide;
    geometry.screenWidth = kScreen3dWidth;
    geometry.screenHeight = kScreen3dHeight;
    return true;
}

void close3dRenderer() {
    if (renderer3d.open && platform().device3d != nullptr) platform().device3d->close();
    renderer3d.open = false;
}

void present3dFrame(const uint8_t* image, bool flipVertical) {
    if (settings.noVideo || !renderer3d.open || platform().device3d == nullptr) return;
    Device3d& device = *platform().device3d;
    device.clear(0, 0, 0);
    if (engine.interludeKind != 0) {
        // A pool not yet created is drawn as a cloud of zero particles.
        const int32_t count = particlePool.created ? kParticleCount : 0;
        drawParticleCloud(device, renderer3d.view, particlePool.particles, count, geometry.bufferWidth,
                          geometry.bufferHeight, resources.outputPalette);
    } else {
        drawMeshFrame(device, renderer3d.view, image, geometry.bufferWidth, geometry.bufferHeight,
                      resources.outputPalette, flipVertical);
    }
    device.swap();
    // due carries the pacing deadline from frame to frame; resetRenderer3dState sets it back to 0.
    paceFrame(renderer3d.due);
}

void set3dPaletteRange(int32_t, int32_t) {}

void resetRenderer3dState() {
    close3dRenderer();
    resetRender3dState(renderer3d.view);
    renderer3d.due = 0;
}

}  // namespace lv
