#pragma once
// The two particle engines of the interludes. The swarm throws particles about by the samples
// and pushes them away from up to three moving repellers; the fountain rests them on the bottom
// row and kicks them up by the samples of their column. Both move the pool of core/particle_pool.h
// and plot each particle into the work buffer in its life's colour.
#include <cstdint>

#include "core/particle_pool.h"

namespace lv {

constexpr int32_t kMaxRepellers = 3;
constexpr int32_t kKickEntries = 256;

enum class ParticleEngine : int32_t { Swarm = 0, Fountain = 1 };

struct Repeller {
    float ax = 0, ay = 0;
    float baseStrength = 0;
    float strength = 0;
    bool driftsRight = false;    // x drifts right; otherwise it follows the sine table
    bool driftsDown = false;     // y drifts down; otherwise it follows the sine table
    bool followsLeft = false;    // strength scaled by the left channel's activity, else the right's
};

// What an interlude was dealt at its start (startInterlude), and the respawn counter, which
// lives for the process. Engine-thread state, written by this folder only.
struct ParticleState {
    ParticleEngine engine = ParticleEngine::Swarm;
    float damping = 1.0f;
    int32_t repellerCount = 0;
    float gravity = 0.0f;
    bool variant = false;  // set: the swarm pushes harder; the fountain places by stereo
    bool bounce = false;  // swarm: bounce off the edges instead of wrapping
    float kick[kKickEntries]{};
    Repeller repellers[kMaxRepellers];
    int32_t width = 0;   // the work area the interlude runs on
    int32_t height = 0;
    int32_t respawnCounter = 0;  // 1 to 2499 once stepping began; never selects particle 0
};

extern ParticleState particles;

// Deals a new interlude's settings for a width x height work area, drawing from the random
// generator in a fixed order. Returns the background number to use: `number`, or 0 for the
// fountain.
int32_t startInterlude(int32_t number, int32_t width, int32_t height);

// One step of the dealt engine over the whole pool, reading the sound frame and plotting every
// particle into the work buffer (rows `width` apart).
void stepParticles();
void stepSwarm();
void stepFountain();

// How the swarm moves its particles: one at a time, or four (SSE2) or eight (AVX2) at once.
// All give the same bits; stepSwarm takes the widest that runs here.
enum class SwarmPath : int32_t { Plain = 0, Sse2 = 1, Avx2 = 2 };
bool swarmPathRuns(SwarmPath path);
void stepSwarmOn(SwarmPath path);

// The mean step between neighbouring samples of one channel of the sound frame (0 left,
// 1 right): large for loud or bright sound.
float channelActivity(int32_t channel);

// Speeds are held within this many pixels per step, so positions stay finite however long
// damping above 1 feeds them.
constexpr float kMaxParticleSpeed = 1.0e6f;

// Brings v into [0, range) the way repeated adding or subtracting of range does; far-off values
// are reduced with a remainder so the work is bounded.
float wrapInto(float v, float range);

void resetParticleState();

}  // namespace lv
