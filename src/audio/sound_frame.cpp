/*
 * Keeps the engine's sound frame current once per step. In demo mode it fills the frame with a
 * random walk per channel and drops captured blocks. Otherwise it opens capture once when pending
 * and takes the newest captured frame. It then classifies the frame by each channel's peak-to-peak
 * range against the engine's quiet and loud levels. The run hooks close capture and set
 * capturePending, so every run opens capture afresh.
 */
#include "audio/sound_frame.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "audio/capture.h"
#include "audio/input_gain.h"
#include "core/engine_state.h"
#include "core/random.h"
#include "core/settings.h"

namespace lv {

SoundState sound;

namespace {

constexpr int32_t kDemoStepRange = 4;

// One velocity step of the demo signal: a random byte above the previous sample pushes the
// channel up, otherwise down, by 0, 0.5, 1 or 1.5.
void stepVelocity(float& velocity, int32_t previous) {
    // A higher previous sample makes an upward step rarer, which pulls the walk toward the middle:
    // at 200, only 55 of the 256 values push the channel up.
    int32_t r = rnd() % 256;
    if (r > previous) {
        velocity += static_cast<float>(rnd() % kDemoStepRange) / 2;
    } else {
        velocity -= static_cast<float>(rnd() % kDemoStepRange) / 2;
    }
}

void clampVelocity(float& velocity) {
    // After the clamp a channel moves by at most 2 per sample pair.
    if (velocity < -2.0f) velocity = -2.0f;
    if (velocity > 2.0f) velocity = 2.0f;
}

// The next sample from the previous one; bounces off 0 and 255.
uint8_t nextSample(int32_t previous, float& velocity) {
    if (velocity < 0.0f) {
        // A step that would pass below 0 lands on 0 and reverses: previous 1 with velocity -2
        // gives 0, and the velocity becomes 1.
        if (static_cast<float>(previous) < -velocity) {
            velocity = 1.0f;
            return 0;
        }
        // The conversion to int truncates toward zero: previous 10 with velocity -1.5 gives 8.5,
        // stored as 8.
        return static_cast<uint8_t>(static_cast<int32_t>(static_cast<float>(previous) + velocity));
    }
    if (velocity > 0.0f) {
        // Mirrors the lower bounce: previous 254 with velocity 2 gives 255, and the velocity
        // becomes -1.
        if (static_cast<float>(255 - previous) < velocity) {
            velocity = -1.0f;
            return 255;
        }
        return static_cast<uint8_t>(static_cast<int32_t>(static_cast<float>(previous) + velocity));
    }
    return static_cast<uint8_t>(previous);
}

}  // namespace

void writeDemoSignal() {
    float& left = sound.demoVelocities[0];
    float& right = sound.demoVelocities[1];
    // Each call restarts the walk 16 above and 16 below silence, while the velocities carry over
    // from the previous frame.
    sound.frame[0] = 144;
    sound.frame[1] = 112;
    // Pair 0 is fixed, so pairs 1 to 1023 are each derived from the pair before.
    for (int32_t i = 1; i < kSoundFrameBytes / 2; ++i) {
        const int32_t previousLeft = sound.frame[2 * i - 2];
        const int32_t previousRight = sound.frame[2 * i - 1];
        stepVelocity(left, previousLeft);
        stepVelocity(right, previousRight);
        clampVelocity(left);
        clampVelocity(right);
        sound.frame[2 * i] = nextSample(previousLeft, left);
        sound.frame[2 * i + 1] = nextSample(previousRight, right);
    }
}

void soundFrameRanges(const uint8_t* frame, int32_t& left, int32_t& right) {
    // The highest and lowest byte of each of 16 lanes; even lanes hold left samples, odd
    // lanes right ones.
    alignas(16) uint8_t high[16];
    alignas(16) uint8_t low[16];
#if defined(__SSE2__)
    __m128i highest16 = _mm_setzero_si128();
    // Lowest values start at 255 and highest at 0, so the first bytes always replace both.
    __m128i lowest16 = _mm_set1_epi8(static_cast<char>(0xFF));
    // 2048 is a multiple of 16, so there is no tail. Byte i falls in lane i mod 16, which keeps
    // even bytes in even lanes.
    for (int32_t i = 0; i < kSoundFrameBytes; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(frame + i));
        highest16 = _mm_max_epu8(highest16, bytes);
        lowest16 = _mm_min_epu8(lowest16, bytes);
    }
    _mm_store_si128(reinterpret_cast<__m128i*>(high), highest16);
    _mm_store_si128(reinterpret_cast<__m128i*>(low), lowest16);
#else
    std::memset(high, 0, sizeof high);
    std::memset(low, 255, sizeof low);
    for (int32_t i = 0; i < kSoundFrameBytes; ++i) {
        const uint8_t sample = frame[i];
        if (sample > high[i & 15]) high[i & 15] = sample;
        if (sample < low[i & 15]) low[i & 15] = sample;
    }
#endif
    int32_t highest[2] = {0, 0};
    int32_t lowest[2] = {255, 255};
    for (int32_t lane = 0; lane < 16; ++lane) {
        const int32_t channel = lane & 1;
        if (high[lane] > highest[channel]) highest[channel] = high[lane];
        if (low[lane] < lowest[channel]) lowest[channel] = low[lane];
    }
    // A constant channel gives 0. Left samples between 100 and 160 give 60.
    left = highest[0] - lowest[0];
    right = highest[1] - lowest[1];
}

SoundFrameResult updateSoundFrame() {
    if (settings.demoMode) {
        writeDemoSignal();
        // Blocks that complete meanwhile would replace the demo signal; the sound frame
        // keeps it until a block completes after demo mode ends.
        discardCapturedFrames();
        return SoundFrameResult::Sound;
    }
    if (sound.capturePending) {
        // Cleared before the attempt, so a failed open is not retried within this run; only
        // openFailure records it.
        sound.capturePending = false;
        if (!openSoundCapture()) sound.openFailure = std::string("No sound: ") + captureErrorText();
    }
    // Returns before touching loud, so the previous frame's loud flag stays.
    if (requeueSoundBlocks() == 0) return SoundFrameResult::NoSoundYet;

    sound.loud = false;
    SoundFrameResult result = SoundFrameResult::Quiet;
    int32_t ranges[2];
    soundFrameRanges(sound.frame, ranges[0], ranges[1]);
    for (int32_t range : ranges) {
        // Either channel above the quiet level makes the whole frame Sound.
        if (range > engineConstants.quietLevel) result = SoundFrameResult::Sound;
        // A loudFramesPerChange of 0 or less keeps loud false, whatever the range.
        if (!sound.loud && engineConstants.loudFramesPerChange > 0 && range > engineConstants.loudLevel) {
            sound.loud = true;
        }
    }
    return result;
}

// The mask keeps the index at 0 or 1: channel 2 reads the left slope.
float demoVelocity(int32_t channel) { return sound.demoVelocities[channel & 1]; }

void beginRunSound() {
    closeSoundCapture();
    sound.capturePending = true;
    sound.openFailure.clear();
}

void endRunSound() { closeSoundCapture(); }

void resetSoundState() {
    closeSoundCapture();
    inputGainSetting = InputGainSetting{};
    resetInputGain();
    chooseCaptureDevice("");
    // Assigning a fresh SoundState also sets capturePending back to true, so the next step outside
    // demo mode opens capture again.
    sound = SoundState{};
}

}  // namespace lv
