/*
 * Tests Fire works (row 21), Space warp (row 22) and the LaunchTracker both use. stepLaunchTracker
 * turns a sequence of loudness levels into launch strengths, releasing a climb on the first frame
 * of a fall. Fire works turns each launch into rockets in idle slots (age -1), with speeds scaled
 * by maxSpeed and an adaptive scale, then moves, retires and draws them as trails. Space warp
 * starts one ring per launch and grows it outward from the area centre. The helpers write state
 * straight into effects.waves, so one runRow exercises one step.
 */
#include <string>

#include "effects/wave_test_fixture.h"

namespace lv::test {
namespace {

class WaveLaunchTest : public WaveTest {
  protected:
    // A frame whose loudness level is `level` (0 to 127): every sample level + 1 above centre.
    static void setLevel(int32_t level) {
        // Level 0 has to be exactly 128. Any other level L uses L + 1 above centre, because
        // channelLoudness truncates a root taken over slightly less than the full frame: +64 gives
        // 63.
        const auto sample = static_cast<uint8_t>(level == 0 ? 128 : 128 + level + 1);
        setAll(sample, sample);
    }

    // Puts Fire works past its first call with the given numbers, all rockets idle.
    static FireWorksState& fireWorks(int32_t maxSpeed, int32_t scale) {
        // Returns a reference into the live state, so tests can read its fields after runRow.
        FireWorksState& s = effects.waves.fireWorks;
        // Skips the first-call setup, which would otherwise set maxSpeed from the height and scale
        // to 30.
        s.firstCall = false;
        s.maxSpeed = maxSpeed;
        s.scale = scale;
        return s;
    }
    // Keeps a rocket busy far outside the work area for a few frames.
    static void occupy(Rocket& r) { r = Rocket{0, -50, 100000, 100000, 1, 0, 100000, 100000}; }
};

// The tracker returns 0 while the level rises or holds, and on the first falling frame it returns
// the climb. In two swells, for example, 30 is released when the level drops to 20, and 29 when it
// drops from 50 to 0. storedLevel is left as listed.
TEST_F(WaveLaunchTest, TrackerReleasesTheClimbOnTheFirstFrameOfAFall) {
    const struct {
        const char* what;
        std::vector<int32_t> levels;
        std::vector<int32_t> launches;
        int32_t storedAfter;
    } cases[] = {
        {"steady", {50, 50, 50, 50}, {0, 0, 0, 0}, 50},
        {"rise then steady", {0, 20, 40, 40, 40}, {0, 0, 0, 0, 0}, 40},
        {"rise to 60 then drop", {0, 20, 40, 60, 30, 10, 0}, {0, 0, 0, 0, 60, 0, 0}, 33},
        {"two swells", {0, 30, 20, 50, 0}, {0, 0, 30, 0, 29}, 41},
        {"small dip", {10, 5, 10, 9}, {0, 10, 0, 5}, 9},
    };
    for (const auto& c : cases) {
        // A fresh tracker for each case, because it carries state from one step to the next.
        LaunchTracker tracker;
        std::vector<int32_t> launches;
        for (int32_t level : c.levels) launches.push_back(stepLaunchTracker(tracker, level));
        EXPECT_EQ(launches, c.launches) << c.what;
        EXPECT_EQ(tracker.storedLevel, c.storedAfter) << c.what;
    }
}

// Rising and steady levels launch nothing and leave every rocket idle. The first fall, to 10,
// releases the climb to 60 and starts nine rockets in one call.
TEST_F(WaveLaunchTest, FireWorksLaunchesWhenTheSoundFramesSwellAndFall) {
    setArea(640, 480);
    for (int32_t level : {0, 20, 40, 60, 60}) {
        setLevel(level);
        // Checks that setLevel produces exactly the intended level.
        ASSERT_EQ(channelLoudness().level, level);
        runRow(21);
        for (const Rocket& r : effects.waves.fireWorks.rockets) ASSERT_EQ(r.age, -1);
    }
    // Set from the 480-row height on the first call.
    EXPECT_EQ(effects.waves.fireWorks.maxSpeed, 30);
    setLevel(10);
    runRow(21);
    // Strength 60 and its successors (two thirds each): 60 40 26 17 11 7 4 2 1.
    int32_t started = 0;
    for (const Rocket& r : effects.waves.fireWorks.rockets) started += r.age == 0 ? 1 : 0;
    EXPECT_EQ(started, 9);
    const Rocket& first = effects.waves.fireWorks.rockets[0];
    // Scale has become 4 * 60 - 1 = 239, so vy = -(1800 / 59) = -30.
    EXPECT_EQ(first.vy, -((60 * 30) / (239 / 4)));
    EXPECT_EQ(first.y, 480 - 4);
    EXPECT_EQ(first.py, first.y);
    EXPECT_EQ(first.px, first.x);
    // The horizontal speed falls in -10..9.
    EXPECT_GE(first.vx, -10);
    EXPECT_LE(first.vx, 9);
}

// maxSpeed is taken from the height on the first call only (200 gives 19, 480 gives 30, 600 gives
// 34, 100 gives 13), and a later call at 600 rows keeps it. Scale starts at 30.
TEST_F(WaveLaunchTest, FireWorksMaxSpeedComesFromTheFirstHeight) {
    const struct {
        int32_t height, maxSpeed;
    } cases[] = {{200, 19}, {480, 30}, {600, 34}, {100, 13}};
    for (const auto& c : cases) {
        effects.waves = WaveState{};
        setArea(320, c.height);
        runRow(21);
        EXPECT_EQ(effects.waves.fireWorks.maxSpeed, c.maxSpeed) << c.height;
        EXPECT_EQ(effects.waves.fireWorks.scale, 30);
        setArea(320, 600);
        runRow(21);
        EXPECT_EQ(effects.waves.fireWorks.maxSpeed, c.maxSpeed) << "kept at " << c.height;
    }
}

// One launch fills idle slots in order, skipping the busy slot 1. Strengths shrink to two thirds
// each time, for example 9, 6, 4, 2, 1.
TEST_F(WaveLaunchTest, OneLaunchStartsRocketsOfTwoThirdsTheStrengthInIdleSlots) {
    setArea(640, 480);
    // scale / 4 stays 249 while scale creeps down from 1000, so vy = -strength.
    const struct {
        int32_t launch;
        std::vector<int32_t> strengths;
    } cases[] = {{9, {9, 6, 4, 2, 1}}, {1, {1}}, {3, {3, 2, 1}}};
    for (const auto& c : cases) {
        effects.waves = WaveState{};
        FireWorksState& s = fireWorks(249, 1000);
        occupy(s.rockets[1]);
        // With this tracker state, the silent frame below releases a launch of exactly c.launch.
        s.tracker = LaunchTracker{c.launch, c.launch};
        setSilence();
        runRow(21);
        std::vector<int32_t> strengths;
        for (int32_t slot = 0; slot < kRocketCount; ++slot) {
            if (slot == 1) continue;
            if (s.rockets[slot].age == 0) strengths.push_back(-s.rockets[slot].vy);
        }
        EXPECT_EQ(strengths, c.strengths) << c.launch;
        for (size_t k = 0; k < c.strengths.size(); ++k)
            EXPECT_EQ(s.rockets[k + (k >= 1 ? 1 : 0)].age, 0);
        // Scale drops by one for each rocket started.
        EXPECT_EQ(s.scale, 1000 - static_cast<int32_t>(c.strengths.size()));
    }
}

// With the other slots busy, each launch starts exactly one rocket, in slot 0. vy uses the scale
// after its drop: 300 / (43 / 4) = 30, then 150 / (42 / 4) = 15.
TEST_F(WaveLaunchTest, ScaleAdaptsToTheStrongestLaunchAndCreepsBackTowards30) {
    setArea(640, 480);
    FireWorksState& s = fireWorks(30, 44);
    for (int32_t slot = 1; slot < kRocketCount; ++slot) occupy(s.rockets[slot]);
    s.tracker = LaunchTracker{10, 10};
    runRow(21);
    EXPECT_EQ(s.scale, 43);
    EXPECT_EQ(s.rockets[0].vy, -30);

    // Marking slot 0 idle by hand lets the next launch use it.
    s.rockets[0].age = -1;
    s.tracker = LaunchTracker{5, 5};
    runRow(21);
    EXPECT_EQ(s.scale, 42);
    EXPECT_EQ(s.rockets[0].vy, -15);

    // A launch stronger than scale / 4 raises it: 4 * 20 = 80, less one.
    s.rockets[0].age = -1;
    s.tracker = LaunchTracker{20, 20};
    runRow(21);
    EXPECT_EQ(s.scale, 79);
    EXPECT_EQ(s.rockets[0].vy, -((20 * 30) / (79 / 4)));
}

// One step moves x and y by the old speeds, stores the old position in px and py, and adds 1 to vy
// and to age. vx flips when the new x is below 0 or above W. The rocket retires (age -1) once the
// new vy exceeds 5 or the new y is below 0.
TEST_F(WaveLaunchTest, RocketsBounceOffTheSidesAndRetireAfterTheirApex) {
    setArea(640, 480);
    const int32_t w = width();
    const struct {
        const char* what;
        Rocket before;
        int32_t vx, vy, x, y, age;
    } cases[] = {
        {"new x exactly W keeps going", {3, -10, w - 3, 200, 4, 9, w - 5, 210}, 3, -9, w, 190, 5},
        {"new x W + 1 turns back", {4, -10, w - 3, 200, 4, 9, w - 5, 210}, -4, -9, w + 1, 190, 5},
        {"new x below 0 turns back", {-3, -10, 2, 200, 4, 9, 5, 210}, 3, -9, -1, 190, 5},
        {"new x 0 keeps going", {-2, -10, 2, 200, 4, 9, 5, 210}, -2, -9, 0, 190, 5},
        {"falling faster than 5 retires", {1, 5, 100, 200, 12, 9, 99, 195}, 1, 6, 101, 205, -1},
        {"leaving through the top retires", {1, -9, 100, 5, 1, 9, 99, 15}, 1, -8, 101, -4, -1},
    };
    for (const auto& c : cases) {
        effects.waves = WaveState{};
        FireWorksState& s = fireWorks(30, 30);
        s.rockets[0] = c.before;
        setSilence();
        runRow(21);
        const Rocket& r = s.rockets[0];
        EXPECT_EQ(r.vx, c.vx) << c.what;
        EXPECT_EQ(r.vy, c.vy) << c.what;
        EXPECT_EQ(r.x, c.x) << c.what;
        EXPECT_EQ(r.y, c.y) << c.what;
        EXPECT_EQ(r.px, c.before.x) << c.what;
        EXPECT_EQ(r.py, c.before.y) << c.what;
        EXPECT_EQ(r.age, c.age) << c.what;
        // The new x may be W, W + 1 or -1, outside the area, and still nothing may be written past
        // its edges.
        EXPECT_TRUE(guardIntact()) << c.what;
    }
}

TEST_F(WaveLaunchTest, RocketTrailIsTwoPixelsWideFromThePreviousPosition) {
    setArea(640, 480);
    FireWorksState& s = fireWorks(30, 30);
    s.rockets[0] = Rocket{0, -3, 100, 200, 2, 128, 100, 204};
    runRow(21);
    // Lines (100,204)->(100,197) and (101,204)->(101,197), end points left out.
    std::vector<Pixel> expected;
    for (int32_t y = 198; y <= 204; ++y) {
        expected.emplace_back(100, y);
        expected.emplace_back(101, y);
    }
    EXPECT_EQ(written(), expected);
    // Colour index 128 under scheme 0 colours the trail.
    EXPECT_EQ(pixel(100, 204), static_cast<uint8_t>(effects.colourMaps[0][128]));
}

// Whatever the launch strength, the first ring starts at radius 0 with speed 23, 21 spokes and an
// angle in 0..319. Scale becomes 4 * launch, less one when that is above 30: 7 gives 28 and 8
// gives 31.
TEST_F(WaveLaunchTest, SpaceWarpFirstRingHasSpeed23And21SpokesWhateverTheStrength) {
    setArea(640, 480);
    for (int32_t launch : {1, 7, 8, 10, 60, 127}) {
        effects.waves = WaveState{};
        runRow(22);  // first call: centre and rings
        effects.waves.spaceWarp.tracker = LaunchTracker{launch, launch};
        runRow(22);
        const WarpRing& ring = effects.waves.spaceWarp.rings[0];
        EXPECT_EQ(ring.radius, 0) << launch;
        EXPECT_EQ(ring.speed, 23) << launch;
        EXPECT_EQ(ring.spokes, 21) << launch;
        EXPECT_GE(ring.angle, 0);
        EXPECT_LT(ring.angle, 320);
        EXPECT_EQ(effects.waves.spaceWarp.scale, launch * 4 > 30 ? launch * 4 - 1 : launch * 4)
            << launch;
        // At most one ring starts per frame.
        EXPECT_EQ(effects.waves.spaceWarp.rings[1].radius, -1) << launch;
    }
}

// A ring of radius 10 and speed 5 with one spoke at angle 0 draws one upward streak. It then grows
// by its old speed while the speed drops by one, giving 15 and 4.
TEST_F(WaveLaunchTest, SpaceWarpRingWithOneSpokeDrawsOneStreak) {
    setArea(640, 480);
    runRow(22);
    // At 640x480 the first call puts the centre at the middle, and maxR is 320, half the larger
    // side.
    ASSERT_EQ(effects.waves.spaceWarp.cx, 320);
    ASSERT_EQ(effects.waves.spaceWarp.cy, 240);
    ASSERT_EQ(effects.waves.spaceWarp.maxR, 320);
    WarpRing& ring = effects.waves.spaceWarp.rings[0];
    ring = WarpRing{10, 5, 0, 0, 1, 128, 1};
    clearArea();
    runRow(22);
    // Angle 0 points up: from (320, 240 - 9.9) to (320, 240 - 14.9), end point left out.
    EXPECT_EQ(written(),
              (std::vector<Pixel>{{320, 226}, {320, 227}, {320, 228}, {320, 229}, {320, 230}}));
    EXPECT_EQ(ring.radius, 15);
    EXPECT_EQ(ring.speed, 4);
}

// A ring retires (radius -1) when growing takes it past maxR (318 + 5 > 320) or shrinking takes it
// below 0 (2 - 3). A ring in between keeps growing, 100 to 105.
TEST_F(WaveLaunchTest, SpaceWarpRingsRetireAtTheEdgesAndResetWithTheWidth) {
    setArea(640, 480);
    runRow(22);
    SpaceWarpState& s = effects.waves.spaceWarp;
    s.rings[0] = WarpRing{318, 5, 0, 3, 4, 10, 0};
    s.rings[1] = WarpRing{2, -3, 0, 3, 4, 10, 1};
    s.rings[2] = WarpRing{100, 5, 0, 3, 4, 10, 0};
    runRow(22);
    EXPECT_EQ(s.rings[0].radius, -1);
    EXPECT_EQ(s.rings[1].radius, -1);
    EXPECT_EQ(s.rings[2].radius, 105);
    EXPECT_TRUE(guardIntact());

    // A new width retires live rings and recomputes the centre and maxR: 160 and 240 at 320x480.
    setArea(320, 480);
    runRow(22);
    EXPECT_EQ(s.rings[2].radius, -1);
    EXPECT_EQ(s.cx, 160);
    EXPECT_EQ(s.maxR, 240);
}

}  // namespace
}  // namespace lv::test
