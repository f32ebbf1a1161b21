#pragma once
// The swarm's per-particle arithmetic for several particles at once, one kernel per instruction
// set: the pushes of the sound and the repellers, the move, the damping, gravity and ageing.
// Respawning, keeping in the area and plotting stay one particle at a time in order, since
// they draw random numbers and overwrite each other's pixels. Each lane gets exactly the
// operations of the plain loop in stepSwarm, in the same order, so every path gives the same
// bits.
#include <cstdint>

namespace lv::swarmlanes {

constexpr int32_t kMaxLanes = 8;
constexpr int32_t kRepellers = 3;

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
    float reach;  // squared distance within which a repeller pushes
};

// A block of particles, a field per array, one lane each. In: position, speed, life, and the
// push of the sound alone. Out: all of them after the step's arithmetic.
struct Block {
    alignas(32) float x[kMaxLanes];
    alignas(32) float y[kMaxLanes];
    alignas(32) float z[kMaxLanes];
    alignas(32) float vx[kMaxLanes];
    alignas(32) float vy[kMaxLanes];
    alignas(32) float vz[kMaxLanes];
    alignas(32) float pushA[kMaxLanes];
    alignas(32) float pushB[kMaxLanes];
    alignas(32) int32_t life[kMaxLanes];
};

#if defined(__SSE2__)
constexpr int32_t kSse2Lanes = 4;
void moveSse2(const StepConstants& c, Block& b);
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#define LV_SWARM_AVX2 1
constexpr int32_t kAvx2Lanes = 8;
void moveAvx2(const StepConstants& c, Block& b);
#endif

}  // namespace lv::swarmlanes
