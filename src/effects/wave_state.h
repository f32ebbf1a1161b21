#pragma once
// State the waves keep for the life of the process, and the wave handlers themselves.
// Waves that are selected again continue from this state.
#include <cstdint>

namespace lv {

struct ScopeWaveState {
    int32_t dotHsCalls = 0;       // "Dot HS" call counter
    int32_t dotHlCalls = 0;       // "Dot HL" call counter
    int32_t walkingColumn = 128;  // "Walking"
    int32_t fallingRow = 0;       // "Falling"
};

struct FireFliesState {
    bool started = false;
    int32_t fxL = 0, fyL = 0;
    int32_t fxR = 0, fyR = 0;
};

struct RingsState {
    bool firstCall = true;
    int32_t width = 0;  // work-area width at the last reset of the centres
    int32_t cxL = 0, cyL = 0;
    int32_t cxR = 0, cyR = 0;
    int32_t a = 40;  // angle counters: a runs a quarter period ahead of b
    int32_t b = 0;
};

struct SpirographState {
    int32_t colourCounter = 0;
    int32_t phase = 0;
    int32_t countdown = 0;
    int32_t ratio = 0;
    int32_t level = 0;
};

// Turns the loudness of successive frames into launch strengths: the total climb since the
// last fall, released on the first frame of the next fall.
struct LaunchTracker {
    int32_t storedLevel = 0;
    int32_t rise = 0;
};
// One tracker step for a frame of loudness `level` (the stored level falls by at most 9 a
// frame). Returns the launch strength, 0 when nothing launches.
int32_t stepLaunchTracker(LaunchTracker& tracker, int32_t level);

constexpr int32_t kRocketCount = 15;
constexpr int32_t kWarpRingCount = 15;

struct Rocket {
    int32_t vx = 0;
    int32_t vy = 0;
    int32_t x = 0, y = 0;
    int32_t age = -1;  // -1: idle
    int32_t colour = 0;
    int32_t px = 0, py = 0;  // the position before the current one
};

struct FireWorksState {
    bool firstCall = true;
    int32_t maxSpeed = 0;
    int32_t scale = 0;
    LaunchTracker tracker;
    Rocket rockets[kRocketCount];
};

struct WarpRing {
    int32_t radius = -1;  // -1: idle
    int32_t speed = 0;
    int32_t angle = 0;  // sine-table steps
    int32_t spin = 0;
    int32_t spokes = 1;
    int32_t colour = 0;
    int32_t slowdown = 0;
};

struct SpaceWarpState {
    bool firstCall = true;
    int32_t width = 0;  // work-area width at the last reset
    int32_t cx = 0, cy = 0;
    int32_t maxR = 0;
    int32_t scale = 0;
    LaunchTracker tracker;
    WarpRing rings[kWarpRingCount];
};

struct WaveState {
    ScopeWaveState scope;
    FireFliesState fireFlies;
    RingsState rings;
    SpirographState spirograph;
    FireWorksState fireWorks;
    SpaceWarpState spaceWarp;
};

// The handlers of the wave table, by row.
void waveDotHs();        // 0
void waveDotHl();        // 1
void waveLineVw();       // 2
void waveSpikeS();       // 3
void waveSpikeL();       // 4
void waveLineHs();       // 5
void waveLineHl();       // 6
void waveDotVl();        // 7
void waveSpike();        // 8
void waveWalking();      // 9
void waveFalling();      // 10
void waveLissa();        // 11
void waveLineVs();       // 12
void waveLineVl();       // 13
void waveLineX();        // 14
void waveLightning1();   // 15
void waveLightning2();   // 16
void waveDotVs();        // 17
void waveFireFlies();    // 18
void waveRingsOfFire();  // 19
void waveSpirograph();   // 20
void waveFireWorks();    // 21
void waveSpaceWarp();    // 22
void waveFenn();         // 23
void waveDotVsSmall();   // 24
void waveRediv1();       // 25
void waveRediv2();       // 26
void waveOrinTest();     // 27

}  // namespace lv
