#pragma once
// The particles of the interludes: moved by the particle engines, drawn into the picture by
// them and, with the 3D renderer, drawn as a cloud of points. Kept for the whole process.
#include <cstdint>

namespace lv {

constexpr int32_t kParticleCount = 2500;

struct Particle {
    float x = 0, y = 0, z = 0;     // x, y in work-area pixels; z a depth of 0 to 256
    float vx = 0, vy = 0, vz = 0;  // per step
    uint8_t life = 0;              // also the palette index the particle is drawn with
};

// Written only by the particle engines (particles3d/), on the engine thread.
struct ParticlePool {
    Particle particles[kParticleCount];
    bool created = false;  // set by whichever engine steps first
};

extern ParticlePool particlePool;

void resetParticlePool();

}  // namespace lv
