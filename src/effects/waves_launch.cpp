// "Fire works" and "Space warp": waves driven by the swells of the music rather than by the
// samples themselves.
#include <algorithm>

#include "effects/wave_state.h"
#include "effects/waves.h"
#include "effects/waves_canvas.h"
#include "core/random.h"

namespace lv {

namespace {

// The most the tracked level may drop in one call; a steeper fall still fires the launch, but the
// next rise is measured from this higher level.
constexpr int32_t kLaunchMaxFall = 9;

// Scale follows the strongest launch seen and creeps back towards 30 by one per launch.
void adaptScale(int32_t& scale, int32_t launch) {
    // Example: scale 30 and launch 20 give 80, then 79; each later launch below 20 takes one more
    // off, down to 30. Starting at 30, scale never goes below it, so scale / 4 is at least 7 in
    // launchRocket.
    if (launch * 4 > scale) scale = launch * 4;
    if (scale > 30) scale -= 1;
}

// The launch speed after which a rocket just reaches the top: n - 1 for the smallest n with
// 1 + 2 + ... + n >= height.
int32_t rocketMaxSpeed(int32_t height) {
    int32_t n = 0;
    int32_t climb = 0;
    while (climb < height) climb += ++n;
    // Height 10: the climbs 1, 3, 6, 10 reach it at n = 4, so 3 is returned.
    return n - 1;
}

void moveRocket(const WaveCanvas& canvas, Rocket& r) {
    const int32_t nx = r.x + r.vx;
    const int32_t ny = r.y + r.vy;
    const int32_t colour = canvas.cm(r.colour);
    // The trail runs from the previous position to the new one, two pixels wide by the second line
    // at x + 1.
    drawLine(r.px, r.py, nx, ny, colour);
    drawLine(r.px + 1, r.py, nx + 1, ny, colour);
    // Only the velocity flips at a side; the position is not pulled back, so the rocket comes back
    // on the next step.
    if (nx < 0 || nx > canvas.width) r.vx = -r.vx;
    r.vy += 1;
    r.age += 1;
    r.px = r.x;
    r.py = r.y;
    r.x = nx;
    r.y = ny;
    // Age -1 frees the slot: once gravity makes it fall faster than 5 per step, or once it has
    // left the top.
    if (r.vy > 5 || r.y < 0) r.age = -1;
}

void launchRocket(const WaveCanvas& canvas, FireWorksState& s, Rocket& r, int32_t launch) {
    adaptScale(s.scale, launch);
    r.age = 0;
    r.x = r.px = rnd() % canvas.width;
    r.y = r.py = canvas.height - 4;
    r.vx = rnd() % 20 - 10;
    // The speed is launch / (scale / 4) times maxSpeed: with scale 30 and launch 7 that is 7 *
    // maxSpeed / 7, just enough to reach the top.
    r.vy = -((launch * s.maxSpeed) / (s.scale / 4));
    r.colour = rnd() % 256;
}

// Draws every spoke of a ring from its present circle to the next one, then moves it on.
void moveRing(const WaveCanvas& canvas, const SpaceWarpState& s, WarpRing& ring) {
    const int32_t r2 = ring.radius + ring.speed;
    const int32_t a2 = ring.angle + ring.spin;
    const int32_t colour = canvas.cm(ring.colour);
    for (int32_t m = 0; m < ring.spokes; ++m) {
        // Spokes are spread evenly over 320 angle units, the same range launchRing draws the start
        // angle from.
        const int32_t t = (m * 320) / ring.spokes;
        const auto x1 = static_cast<int32_t>(wrappedSine(t + ring.angle) * ring.radius + s.cx);
        const auto y1 =
            static_cast<int32_t>(wrappedSine(t + ring.angle + 120) * ring.radius + s.cy);
        const auto x2 = static_cast<int32_t>(wrappedSine(t + a2) * r2 + s.cx);
        const auto y2 = static_cast<int32_t>(wrappedSine(t + a2 + 120) * r2 + s.cy);
        drawLine(x1, y1, x2, y2, colour);
    }
    ring.radius += ring.speed;
    ring.angle += ring.spin;
    // Speed falls by slowdown each step and can turn negative, so a ring may shrink back; it is
    // freed by radius -1 once it passes maxR or the centre.
    ring.speed -= ring.slowdown;
    if (ring.radius > s.maxR || ring.radius < 0) ring.radius = -1;
}

void launchRing(SpaceWarpState& s, WarpRing& ring, int32_t launch) {
    adaptScale(s.scale, launch);
    ring.radius = 0;
    // With scale 30 and launch 6: speed 480 / 30 + 3 = 19 and 17 spokes, so louder swells give
    // faster rings with more spokes.
    ring.speed = (launch * 4 * 20) / s.scale + 3;
    ring.spokes = (launch * 4 * 20) / s.scale + 1;
    ring.angle = rnd() % 320;
    ring.spin = ((rnd() % 16 - 8) * launch * 4) / s.scale;
    ring.colour = rnd() % 256;
    ring.slowdown = rnd() % 2;
}

}  // namespace

int32_t stepLaunchTracker(LaunchTracker& tracker, int32_t level) {
    // Trace: stored 10, levels 14 then 20 add 4 then 6 to rise; level 5 is raised to 11, below 20,
    // so 10 is returned and 11 stored.
    level = std::max(level, tracker.storedLevel - kLaunchMaxFall);
    if (level > tracker.storedLevel) tracker.rise += level - tracker.storedLevel;
    int32_t launch = 0;
    // Only a fall releases the rise; a flat level neither adds to it nor fires.
    if (level < tracker.storedLevel) {
        launch = tracker.rise;
        tracker.rise = 0;
    }
    tracker.storedLevel = level;
    return launch;
}

void waveFireWorks() {
    const WaveCanvas canvas;
    if (!canvas.usable()) return;
    FireWorksState& s = effects.waves.fireWorks;
    // The state lasts between calls; the first call frees every rocket slot and derives maxSpeed
    // from the height.
    if (s.firstCall) {
        s.firstCall = false;
        for (Rocket& r : s.rockets) r.age = -1;
        s.maxSpeed = rocketMaxSpeed(canvas.height);
        s.scale = 30;
    }
    int32_t launch = stepLaunchTracker(s.tracker, channelLoudness().level);
    for (Rocket& r : s.rockets) {
        if (r.age != -1) {
            moveRocket(canvas, r);
        } else if (launch != 0) {
            launchRocket(canvas, s, r, launch);
            // One swell fills several free slots with weaker rockets: launch 10 gives 10, 6, 4, 2,
            // 1, then 0 stops. A new rocket first moves on the next call.
            launch = (launch * 2) / 3;
        }
    }
}

void waveSpaceWarp() {
    const WaveCanvas canvas;
    if (!canvas.usable()) return;
    SpaceWarpState& s = effects.waves.spaceWarp;
    // A new width resets the rings, because the centre and maxR follow the size.
    if (s.firstCall || s.width != canvas.width) {
        s.firstCall = false;
        s.width = canvas.width;
        for (WarpRing& ring : s.rings) ring.radius = -1;
        s.cx = canvas.width / 2;
        s.cy = canvas.height / 2;
        s.maxR = std::max(s.cx, s.cy);
    }
    int32_t launch = stepLaunchTracker(s.tracker, channelLoudness().level);
    for (WarpRing& ring : s.rings) {
        if (ring.radius != -1) {
            moveRing(canvas, s, ring);
        } else if (launch != 0) {
            launchRing(s, ring, launch);
            // At most one ring starts per call; the rest of the launch is dropped.
            launch = 0;
        }
    }
}

}  // namespace lv
