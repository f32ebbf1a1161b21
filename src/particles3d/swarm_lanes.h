#pragma once
// The swarm's step for several particles at once, one kernel per instruction set. A kernel
// reads its particles straight from the pool and writes them back: the pushes of the sound and
// the repellers, the move, damping, gravity and ageing, keeping in the area, holding the speeds
// and the pixel each is plotted at. Lanes that must respawn (they draw random numbers, in
// order) or that leave the area too far for one turn of wrapping are handed back unfinished,
// for stepSwarm to finish one at a time; it then plots every lane in order, since later
// particles overwrite earlier ones' pixels. Each lane gets exactly the operations of the plain
// loop in stepSwarm, in the same order, so every path gives the same bits.
#include <cstddef>
#include <cstdint>

#include "core/particle_pool.h"

namespace lv::swarmlanes {

constexpr int32_t kMaxLanes = 8;
constexpr int32_t kRepellers = 3;

// The kernels load and store a particle as two runs of four 32-bit words: x y z vx, and
// vx vy vz plus the word that holds the life in its low byte.
static_assert(offsetof(Particle, x) == 0 && offsetof(Particle, vx) == 12 && offsetof(Particle, vz) == 20 &&
                  offsetof(Particle, life) == 24 && sizeof(Particle) == 28,
              "the swarm kernels read the particle record as seven 32-bit words");

// What is the same for every particle but the leader in one step.
struct StepConstants {
    float damping;
    float gravity;  // 0: none
    float divisor;  // of the push on the speed
    int32_t ageBy;  // 0 to 2: what quiet sound takes off each life
    int32_t repellerCount;
    float ax[kRepellers];
    float ay[kRepellers];
    float strength[kRepellers];
    float reach;      // squared distance within which a repeller pushes
    float width;      // the work area
    float height;
    bool bounce;        // off the edges; otherwise wrap around
    int32_t respawnAt;  // the particle the respawn counter picks this step
    int32_t lastPixel;  // of the work area; the kernels run only where it fits
};

// Moves the particles p[0] to p[lanes - 1], numbered first onwards, whose sound pairs are the
// 2 * lanes bytes at `samples` (left, right, left, ...). Each finished lane's pixel goes to
// pixel[lane]. Returns a bit per lane left unfinished: it holds the moved particle with its
// life aged, to be respawned or kept in the area, held and plotted one at a time.
#if defined(__SSE2__)
constexpr int32_t kSse2Lanes = 4;
uint32_t stepSse2(const StepConstants& c, Particle* p, int32_t first, const uint8_t* samples, int32_t* pixel);
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#define LV_SWARM_AVX2 1
constexpr int32_t kAvx2Lanes = 8;
uint32_t stepAvx2(const StepConstants& c, Particle* p, int32_t first, const uint8_t* samples, int32_t* pixel);
#endif

}  // namespace lv::swarmlanes
