/*
 * Simulates the particle interludes on the shared particle pool, driven by the current sound
 * frame. startInterlude picks a swarm or a fountain at random, along with its damping, gravity,
 * repellers and kick table. Each stepParticles call then moves every particle once and plots its
 * life value into the engine's work buffer. The swarm follows a leader particle that the others
 * respawn from and can step the other particles in vector blocks through swarmlanes; the fountain
 * rests particles on the bottom row and kicks them up by sound. A rolling respawn counter restarts
 * one particle each step, and quiet sound ages the rest until they restart.
 */
#include "particles3d/particles.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <climits>
#include <cstdlib>

#include "audio/sound_frame.h"
#include "core/engine_state.h"
#include "core/random.h"
#include "effects/effects_state.h"
#include "particles3d/swarm_lanes.h"

namespace lv {

ParticleState particles;

namespace {

constexpr int32_t kLeader = 0;
constexpr float kQuietActivity = 10.0f;
constexpr float kRepellerReach = 20000.0f;  // squared distance within which a repeller pushes
constexpr int32_t kSineSteps = 320;

// Sample pairs are interleaved left then right; particle indices past 1023 wrap back to pair 0.
int32_t leftSampleOf(int32_t pair) { return sound.frame[2 * (pair % 1024)]; }
int32_t rightSampleOf(int32_t pair) { return sound.frame[2 * (pair % 1024) + 1]; }

float clampSpeed(float v) {
    if (!(v > -kMaxParticleSpeed)) return -kMaxParticleSpeed;  // NaN lands here too
    if (v > kMaxParticleSpeed) return kMaxParticleSpeed;
    return v;
}

void holdSpeeds(Particle& p) {
    p.vx = clampSpeed(p.vx);
    p.vy = clampSpeed(p.vy);
    p.vz = clampSpeed(p.vz);
}

// Quiet sound ages a particle: each channel below the threshold takes one off.
void age(Particle& p, float sL, float sR) {
    // A life of 1 with both channels quiet stops at 0 rather than wrapping, because the second
    // decrement checks life again.
    if (p.life > 0) {
        if (sL < kQuietActivity) --p.life;
        if (p.life > 0 && sR < kQuietActivity) --p.life;
    }
}

uint8_t newLife() { return static_cast<uint8_t>(rnd() % 56 + 200); }

// What one step reads over and over, copied out of the shared state so that it stays in
// registers while pixels are stored (byte stores could otherwise alias it).
struct StepFrame {
    uint8_t* work;    // null: nothing is plotted
    float width;      // the work area
    float height;
    int64_t lastPixel;
    float sL;  // the channels' activity
    float sR;
    int32_t repellerCount;
    Repeller repellers[kMaxRepellers];
};

StepFrame stepFrame(float sL, float sR) {
    StepFrame f{};
    f.work = engine.workBuffer;
    f.width = static_cast<float>(particles.width);
    f.height = static_cast<float>(particles.height);
    // lastPixel is -1 for an empty area, which plot treats as nothing to draw.
    f.lastPixel = static_cast<int64_t>(particles.width) * particles.height - 1;
    f.sL = sL;
    f.sR = sR;
    f.repellerCount = particles.repellerCount;
    for (int32_t i = 0; i < kMaxRepellers; ++i) f.repellers[i] = particles.repellers[i];
    return f;
}

// The particle's pixel: trunc(trunc(y) * W + x), kept inside the work area, where rounding
// the sum to a float can carry it to W * H.
int64_t pixelOf(const StepFrame& f, const Particle& p) {
    const float at = std::trunc(p.y) * f.width + p.x;
    // With x 10.7, y 3.9 and width 100: 3*100+10.7 = 310.7, which gives pixel 310.
    int64_t index = static_cast<int64_t>(at);
    if (index > f.lastPixel) index = f.lastPixel;
    if (index < 0) index = 0;
    return index;
}

void plot(const StepFrame& f, const Particle& p) {
    if (f.work == nullptr || f.lastPixel < 0) return;
    f.work[pixelOf(f, p)] = p.life;
}

int32_t sineAt(float v, int32_t offset) {
    // The table step is |v| mod 320, so negative and large inputs both land in 0..319 before the
    // offset is added and the sum wrapped again.
    const int32_t base = static_cast<int32_t>(std::fmod(std::fabs(v), static_cast<float>(kSineSteps)));
    return effects.sineTable[(base + offset) % kSineSteps];
}

// Counts 1, 2, .., kParticleCount-1 and back to 1: with 4 particles it runs 1,2,3,1. Starting from
// 0 it first gives 1, so the leader at 0 is never picked.
void advanceRespawnCounter() { particles.respawnCounter = particles.respawnCounter % (kParticleCount - 1) + 1; }

// ---- The swarm ----

void createSwarm() {
    const int32_t w = particles.width;
    const int32_t h = particles.height;
    for (Particle& p : particlePool.particles) {
        p.x = static_cast<float>(rnd() % w);
        p.y = static_cast<float>(rnd() % h);
        p.z = 0;
        p.vx = static_cast<float>(rnd() % 5 - 2);
        p.vy = static_cast<float>(rnd() % 5 - 2);
        p.vz = static_cast<float>(-(rnd() % 3) - 1);
        p.life = static_cast<uint8_t>(rnd() % 256);
    }
    particlePool.created = true;
}

void moveRepellers(float sL, float sR) {
    const float w = static_cast<float>(particles.width);
    const float h = static_cast<float>(particles.height);
    const int32_t halfW = particles.width / 2;
    const int32_t halfH = particles.height / 2;
    for (int32_t i = 0; i < particles.repellerCount; ++i) {
        Repeller& r = particles.repellers[i];
        if (!r.driftsRight) {
            // An axis that does not drift follows a sine of the other coordinate around the
            // centre, each repeller 10 table steps on from the one before. An axis that drifts
            // moves half a pixel per step; x wraps on both sides, y only past the bottom.
            r.ax = static_cast<float>(halfW + 2 * sineAt(r.ay, 10 * i));
        } else {
            r.ax += 0.5f;
        }
        if (!r.driftsDown) {
            r.ay = static_cast<float>(halfH + 2 * sineAt(r.ax, 10 * i));
        } else {
            r.ay += 0.5f;
        }
        // Strength follows the chosen channel's activity, so quiet sound weakens the push.
        r.strength = r.baseStrength * (r.followsLeft ? sL : sR);
        if (r.ax < 0) {
            r.ax += w;
        } else if (r.ax >= w) {
            r.ax -= w;
        }
        if (r.ay >= h) r.ay -= h;
    }
}

struct Push {
    float a;
    float b;
};

Push pushOf(const StepFrame& f, int32_t k, const Particle& p) {
    // Byte samples centred on 127 and halved run from -63.5 to 64.
    const float left = static_cast<float>(leftSampleOf(k) - 127) / 2;
    const float right = static_cast<float>(rightSampleOf(k) - 127) / 2;
    if (k == kLeader) {
        // The leader is pulled toward the centre.
        return {left + (static_cast<float>(particles.width / 2) - p.x) / 256,
                right + (static_cast<float>(particles.height / 2) - p.y) / 256};
    }
    Push push{left, right};
    for (int32_t i = 0; i < f.repellerCount; ++i) {
        const Repeller& r = f.repellers[i];
        const float dx = r.ax - p.x;
        const float dy = r.ay - p.y;
        const float d2 = dx * dx + dy * dy;
        // Repellers at the particle's exact spot, or at squared distance 20000 or more (about 141
        // pixels), are skipped. The rest push with strength over distance on each axis, away from
        // the repeller.
        if (d2 == 0.0f || !(d2 < kRepellerReach)) continue;
        const float m = r.strength / std::sqrt(d2);
        push.a += r.ax > p.x ? -m : m;
        push.b += r.ay > p.y ? -m : m;
    }
    return push;
}

// A leader whose life ran out starts again from where it is, with the push as its speed; any
// other particle starts from the leader, thrown the other way with some scatter.
void respawnInSwarm(int32_t k, Particle& p, Push push, float sL, float sR) {
    if (k == kLeader) {
        // The leader wraps back into the area and takes a twenty-fifth of the push as its speed;
        // its depth speed comes from the push difference.
        p.x = wrapInto(p.x, static_cast<float>(particles.width));
        p.y = wrapInto(p.y, static_cast<float>(particles.height));
        p.vx = push.a / 25;
        p.vy = push.b / 25;
        p.vz = (push.b - push.a) / 25;
        p.z = 0;
    } else {
        // The leader is copied whole, position and life included, before the reversal and the new
        // life.
        p = particlePool.particles[kLeader];
        p.vx = -p.vx;
        p.vy = -p.vy;
        if (sL >= 1) {
            // The scatter is the drawn value times half the activity over 200, scaled to a 640
            // width: a draw of 30 with activity 40 gives 30*20/200 = 3, times 256/640 = 1.2 on a
            // 256-wide buffer.
            const float spread = static_cast<float>(50 - rnd() % 101) * (sL / 2) / 200;
            p.vx += static_cast<float>(geometry.bufferWidth) * spread / 640;
        }
        if (sR >= 1) {
            const float spread = static_cast<float>(50 - rnd() % 101) * (sR / 2) / 200;
            p.vy += static_cast<float>(geometry.bufferHeight) * spread / 480;
        }
        // Depth speed is five times the channel difference: activities 30 and 20 give 50.
        p.vz = (sL - sR) * 5;
    }
    p.life = newLife();
}

void keepInSwarmArea(const StepFrame& f, Particle& p) {
    const float w = f.width;
    const float h = f.height;
    if (p.x >= 0 && p.x < w && p.y >= 0 && p.y < h) return;
    // Bouncing keeps the full x speed, reversed, but only 70% of the y and z speed. Without bounce
    // each axis wraps, z within 0..256. z is checked only once x or y has left the area.
    if (particles.bounce) {
        if (p.x < 0) {
            p.x = 0;
            p.vx = -p.vx;
        } else if (p.x >= w) {
            p.x = w - 1;
            p.vx = -p.vx;
        }
        if (p.y < 0) {
            p.y = 0;
            p.vy = -0.7f * p.vy;
        } else if (p.y >= h) {
            p.y = h - 1;
            p.vy = -0.7f * p.vy;
        }
        if (p.z < 0) {
            p.z = 0;
            p.vz = -0.7f * p.vz;
        } else if (p.z >= 256) {
            p.z = 255;
            p.vz = -0.7f * p.vz;
        }
    } else {
        p.x = wrapInto(p.x, w);
        p.y = wrapInto(p.y, h);
        p.z = wrapInto(p.z, 256.0f);
    }
}

// ---- The fountain ----

float homeSpacing() { return static_cast<float>(particles.width) / kParticleCount; }

// k times the spacing, truncated, then mod modulus: with spacing 0.25, k 9 gives column 2.
int32_t homeColumn(int32_t k, float s, int32_t modulus) {
    return static_cast<int32_t>(static_cast<float>(k) * s) % modulus;
}

void createFountain() {
    const float s = homeSpacing();
    int32_t k = 0;
    for (Particle& p : particlePool.particles) {
        p.x = static_cast<float>(homeColumn(k++, s, particles.width));
        p.y = static_cast<float>(particles.height - 1);
        p.z = static_cast<float>(rnd() % 256);
        p.vx = p.vy = p.vz = 0;
        p.life = static_cast<uint8_t>(rnd() % 256);
    }
    particlePool.created = true;
}

// Where a resting particle is kicked from, and how hard.
void kick(int32_t k, Particle& p, float s, float sL, float sR) {
    const int32_t w = particles.width;
    // The sample pair is 2*k*spacing, truncated, mod 1024.
    const int32_t idx = static_cast<int32_t>(2.0f * static_cast<float>(k) * s) % 1024;
    const int32_t lp = leftSampleOf(idx);
    const int32_t rp = rightSampleOf(idx);
    int32_t a = 0;
    int32_t c = 0;
    // In the plain variant the first half of the particles is kicked by the left sample and the
    // second half by the right, and life drops with that channel's activity.
    if (!particles.variant) {
        if (k < kParticleCount / 2) {
            a = lp - 127;
            p.life = static_cast<uint8_t>(static_cast<int32_t>(255 - sL));
        } else {
            a = rp - 127;
            p.life = static_cast<uint8_t>(static_cast<int32_t>(255 - sR));
        }
        c = homeColumn(k, s, 1024);
    } else {
        // Stereo placement: the louder side draws the particle toward its half.
        const float pl = static_cast<float>(std::abs(lp - 127));
        const float qr = static_cast<float>(std::abs(rp - 127));
        // The column comes from the ratio of the two deviations: pl 20, qr 40, w 256 gives
        // 20/40*128 = 64. The other branch gives (2 - qr/pl)*w/2, and both zero lands on the
        // centre.
        if (std::abs(static_cast<int32_t>(qr)) > std::abs(static_cast<int32_t>(pl))) {
            c = static_cast<int32_t>(pl / qr * static_cast<float>(w) / 2);
        } else if (pl == 0) {
            c = w / 2;
        } else {
            c = static_cast<int32_t>((2 - qr / pl) * static_cast<float>(w) / 2);
        }
        if (c < 0) c = 0;
        if (c > w - 1) c = w - 1;
        a = static_cast<int32_t>(pl + qr) / 2;
    }
    // Kick strength grows with the deviation. vz takes a third of it, less 3.3% of the depth,
    // which pulls deep particles back.
    const float strength = particles.kick[std::abs(a) % kKickEntries];
    p.vy -= strength;
    p.x = static_cast<float>(c);
    p.vz = strength / 3 - 0.033f * p.z;
}

void keepInFountainArea(const StepFrame& f, Particle& p) {
    const float w = f.width;
    const float h = f.height;
    if (p.x >= 0 && p.x < w && p.y >= 0 && p.y < h) return;
    if (p.y < 0) p.y = 0;
    if (p.y >= h) p.y = h - 1;
    if (p.x < 0) p.x = 0;
    if (p.x >= w) p.x = w - 1;
    if (p.z < 0) p.z = 0;
    // Clamps rather than wraps; z past the top is set to 254.
    if (p.z >= 256) p.z = 254;
}

}  // namespace

float wrapInto(float v, float range) {
    // A range that is not positive, or is NaN, gives 0, as does an infinite or NaN value.
    if (!(range > 0)) return 0;
    if (!std::isfinite(v)) return 0;
    // A few turns are taken step by step, as adding or subtracting the range does; beyond
    // that a remainder does the same work at once.
    constexpr int32_t kSteps = 8;
    int32_t steps = 0;
    while (v < 0 && steps++ < kSteps) v += range;
    while (v >= range && steps++ < kSteps) v -= range;
    if (v < 0 || v >= range) {
        v = std::fmod(v, range);
        if (v < 0) v += range;
        // fmod plus range can round up to range itself: -1e-8 with range 256 adds up to 256 in
        // float, so that lands on 0.
        if (v >= range) v = 0;
    }
    return v;
}

float channelActivity(int32_t channel) {
    int32_t sum = 0;
    // Sums the absolute steps between neighbouring samples of one channel and divides by 1024; a
    // steady signal gives 0.
    for (int32_t i = 1; i < 1024; ++i) {
        sum += std::abs(sound.frame[2 * i + channel] - sound.frame[2 * (i - 1) + channel]);
    }
    return static_cast<float>(sum) / 1024;
}

int32_t startInterlude(int32_t number, int32_t width, int32_t height) {
    particles.width = width;
    particles.height = height;
    // A fountain always gets gravity 0.5 and returns interlude number 0. A swarm gets gravity and
    // a forced bounce only when rnd() % 5 is 0.
    particles.engine = rnd() % 2 == 1 ? ParticleEngine::Fountain : ParticleEngine::Swarm;
    particles.damping = static_cast<float>(rnd() % 11) / 200 + 0.96f;
    particles.repellerCount = rnd() % 4;
    particles.gravity = 0;
    for (int32_t i = 0; i < particles.repellerCount; ++i) {
        Repeller& r = particles.repellers[i];
        r.ax = static_cast<float>(rnd() % width);
        r.ay = static_cast<float>(rnd() % height);
        r.baseStrength = static_cast<float>(rnd() % 100 + 150);
        r.strength = 0;
        r.driftsRight = rnd() % 2 != 0;
        r.driftsDown = rnd() % 2 != 0;
        r.followsLeft = rnd() % 2 != 0;
    }
    particles.variant = rnd() % 2 != 0;
    particles.bounce = rnd() % 2 != 0;
    if (particles.engine == ParticleEngine::Swarm) {
        if (rnd() % 5 == 0) {
            particles.gravity = 0.5f;
            particles.bounce = true;
        }
    } else {
        particles.gravity = 0.5f;
        number = 0;
    }
    const float divisor = 1440.0f / static_cast<float>(height);
    // kick[i] is i*height/1440: a height of 480 gives a divisor of 3, so entry 90 has strength 30.
    for (int32_t i = 0; i < kKickEntries; ++i) particles.kick[i] = std::fabs(static_cast<float>(i) / divisor);
    return number;
}

namespace {

// What every particle of one swarm step reads.
struct SwarmStep {
    StepFrame f;
    float divisor;
    float damping;
    float gravity;
    int32_t respawnAt;
};

// The move, damping, gravity, ageing and push on the speed.
void moveInSwarm(const SwarmStep& s, int32_t k, Particle& p, Push push) {
    p.x += p.vx;
    p.y += p.vy;
    p.z += p.vz;
    p.vx *= s.damping;
    p.vy *= s.damping;
    // Gravity pulls every particle except the leader. The leader takes 1/50 of the push; the
    // others take 1/divisor, which is 1/33 in the variant and 1/100 otherwise.
    if (k != kLeader && s.gravity != 0) p.vy += s.gravity;
    age(p, s.f.sL, s.f.sR);
    if (k == kLeader) {
        p.vx += push.a / 50;
        p.vy += push.b / 50;
    } else {
        p.vx += push.a / s.divisor;
        p.vy += push.b / s.divisor;
    }
}

// Respawned or kept in the area, speeds held.
void settleInSwarm(const SwarmStep& s, int32_t k, Particle& p, Push push) {
    // The particle the counter points at restarts this step, whatever its life.
    if (k == s.respawnAt || p.life == 0) {
        respawnInSwarm(k, p, push, s.f.sL, s.f.sR);
    } else {
        keepInSwarmArea(s.f, p);
    }
    holdSpeeds(p);
}

void finishInSwarm(const SwarmStep& s, int32_t k, Particle& p, Push push) {
    settleInSwarm(s, k, p, push);
    plot(s.f, p);
}

void stepOneInSwarm(const SwarmStep& s, int32_t k) {
    Particle& p = particlePool.particles[k];
    const Push push = pushOf(s.f, k, p);
    moveInSwarm(s, k, p, push);
    finishInSwarm(s, k, p, push);
}

// Used only by the vector paths, which a build without vector units leaves out.
[[maybe_unused]] swarmlanes::StepConstants laneConstants(const SwarmStep& s) {
    swarmlanes::StepConstants c{};
    c.damping = s.damping;
    c.gravity = s.gravity;
    c.divisor = s.divisor;
    // ageBy counts the quiet channels, as age takes them one by one. At most
    // swarmlanes::kRepellers repellers go to the lanes.
    c.ageBy = (s.f.sL < kQuietActivity ? 1 : 0) + (s.f.sR < kQuietActivity ? 1 : 0);
    c.repellerCount = std::min(s.f.repellerCount, swarmlanes::kRepellers);
    for (int32_t i = 0; i < c.repellerCount; ++i) {
        c.ax[i] = s.f.repellers[i].ax;
        c.ay[i] = s.f.repellers[i].ay;
        c.strength[i] = s.f.repellers[i].strength;
    }
    c.reach = kRepellerReach;
    c.width = s.f.width;
    c.height = s.f.height;
    c.bounce = particles.bounce;
    c.respawnAt = s.respawnAt;
    c.lastPixel = static_cast<int32_t>(s.f.lastPixel);
    return c;
}

// The sound pairs of particles k to k + lanes - 1: straight from the frame, or copied to
// `spare` where they run past its end and start again at its beginning.
[[maybe_unused]] const uint8_t* samplesOf(int32_t k, int32_t lanes, uint8_t* spare) {
    const int32_t pair = k % 1024;
    // A block that crosses pair 1023 is copied into spare in order, wrapping to pair 0: k 1020
    // with 8 lanes takes pairs 1020..1023 then 0..3.
    if (pair + lanes <= 1024) return &sound.frame[2 * pair];
    for (int32_t j = 0; j < lanes; ++j) {
        spare[2 * j] = static_cast<uint8_t>(leftSampleOf(k + j));
        spare[2 * j + 1] = static_cast<uint8_t>(rightSampleOf(k + j));
    }
    return spare;
}

// Every particle but the leader in blocks of `lanes`, stepped by `step` together; the lanes it
// leaves are finished one by one in order, then the block is plotted in order. The few left
// over go one at a time.
template <typename Step>
int32_t stepBlocksInSwarm(const SwarmStep& s, int32_t lanes, Step step) {
    const swarmlanes::StepConstants c = laneConstants(s);
    int32_t pixel[swarmlanes::kMaxLanes];
    uint8_t spare[2 * swarmlanes::kMaxLanes];
    const bool plots = s.f.work != nullptr && s.f.lastPixel >= 0;
    int32_t k = kLeader + 1;
    for (; k + lanes <= kParticleCount; k += lanes) {
        Particle* p = &particlePool.particles[k];
        // step returns a bit mask of the lanes it left unfinished; each turn takes the lowest set
        // bit and clears it.
        for (uint32_t left = step(c, p, k, samplesOf(k, lanes, spare), pixel); left != 0; left &= left - 1) {
            const int32_t j = std::countr_zero(left);
            settleInSwarm(s, k + j, p[j], {0, 0});  // the push only matters to the leader
            pixel[j] = static_cast<int32_t>(pixelOf(s.f, p[j]));
        }
        if (plots) {
            // Plotting waits until the whole block is settled and writes the lanes in order, so a
            // later particle on the same pixel overwrites an earlier one.
            for (int32_t j = 0; j < lanes; ++j) s.f.work[pixel[j]] = p[j].life;
        }
    }
    return k;
}

#if defined(LV_SWARM_AVX2)
bool processorHasAvx2() {
    // The processor check runs once, and its result is kept.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

}  // namespace

bool swarmPathRuns(SwarmPath path) {
    switch (path) {
        case SwarmPath::Plain:
            return true;
        case SwarmPath::Sse2:
#if defined(__SSE2__)
            return true;
#else
            return false;
#endif
        case SwarmPath::Avx2:
#if defined(LV_SWARM_AVX2)
            return processorHasAvx2();
#else
            return false;
#endif
    }
    return false;
}

void stepSwarmOn(SwarmPath path) {
    if (particles.width <= 0 || particles.height <= 0) return;
    if (!swarmPathRuns(path)) path = SwarmPath::Plain;
    // The lanes count pixels in 32 bits.
    if (static_cast<int64_t>(particles.width) * particles.height > INT32_MAX) path = SwarmPath::Plain;
    if (!particlePool.created) createSwarm();
    const float sL = channelActivity(0);
    const float sR = channelActivity(1);
    moveRepellers(sL, sR);
    advanceRespawnCounter();
    const SwarmStep s{stepFrame(sL, sR), particles.variant ? 33.0f : 100.0f, particles.damping, particles.gravity,
                      particles.respawnCounter};
    stepOneInSwarm(s, kLeader);  // first: the others may respawn from it
    int32_t k = kLeader + 1;
    switch (path) {
#if defined(LV_SWARM_AVX2)
        case SwarmPath::Avx2:
            k = stepBlocksInSwarm(s, swarmlanes::kAvx2Lanes, swarmlanes::stepAvx2);
            break;
#endif
#if defined(__SSE2__)
        case SwarmPath::Sse2:
            k = stepBlocksInSwarm(s, swarmlanes::kSse2Lanes, swarmlanes::stepSse2);
            break;
#endif
        default:
            break;
    }
    // Finishes the particles left after the full blocks, or every particle after the leader on the
    // plain path.
    for (; k < kParticleCount; ++k) stepOneInSwarm(s, k);
}

// Prefers AVX2 when it is built and the processor has it, else SSE2, which stepSwarmOn turns into
// the plain path where SSE2 is not built.
void stepSwarm() { stepSwarmOn(swarmPathRuns(SwarmPath::Avx2) ? SwarmPath::Avx2 : SwarmPath::Sse2); }

void stepFountain() {
    if (particles.width <= 0 || particles.height <= 0) return;
    if (!particlePool.created) createFountain();
    const float s = homeSpacing();
    const float sL = channelActivity(0);
    const float sR = channelActivity(1);
    advanceRespawnCounter();
    const StepFrame f = stepFrame(sL, sR);
    const float floor = static_cast<float>(particles.height - 1);
    const float gravity = particles.gravity;
    const int32_t respawnAt = particles.respawnCounter;
    for (int32_t k = 0; k < kParticleCount; ++k) {
        Particle& p = particlePool.particles[k];
        // A particle resting exactly on the floor row is kicked before it moves.
        if (p.y == floor) kick(k, p, s, sL, sR);
        p.y += p.vy;
        p.z += p.vz;
        if (gravity != 0) p.vy += gravity;
        age(p, sL, sR);
        // A restarted particle goes back to its home column on the floor with no x or y speed; its
        // depth and depth speed are kept.
        if (k == respawnAt || p.life == 0) {
            p.vx = p.vy = 0;
            p.x = static_cast<float>(homeColumn(k, s, particles.width));
            p.y = floor;
            p.life = newLife();
        } else {
            keepInFountainArea(f, p);
        }
        holdSpeeds(p);
        plot(f, p);
    }
}

void stepParticles() {
    if (particles.engine == ParticleEngine::Fountain) {
        stepFountain();
    } else {
        stepSwarm();
    }
}

void resetParticleState() { particles = ParticleState{}; }

}  // namespace lv
