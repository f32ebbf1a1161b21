// The figure waves: "FireFlies", "Rings of Fire" and "Spirograph".
#include <algorithm>

#include "effects/wave_state.h"
#include "effects/waves.h"
#include "effects/waves_canvas.h"
#include "core/random.h"

namespace lv {

namespace {

// Folds a coordinate that wandered out of 0 .. size - 1 back into it.
int32_t foldInto(int32_t value, int32_t size) {
    // One addition is enough for the steps of at most 4 used here: -3 with size 100 gives 97, and
    // 104 gives 4.
    if (value < 0) value += size;
    return value % size;
}

// The ring colour of v = sample + 128 (128 to 383): entries from 256 on run into the next
// colour scheme's row; the last scheme runs on into the first.
uint8_t ringColour(int32_t v) {
    const int32_t row = (engine.colourScheme + v / 256) % kColourSchemes;
    return static_cast<uint8_t>(effects.colourMaps[row][v % 256]);
}

// Byte k of the work area, with k wrapped into it.
void ringPixel(const WaveCanvas& canvas, int32_t k, uint8_t colour) {
    // A pixel past the right edge lands at the start of the next row, and indices past either end
    // of the area wrap to the other end.
    const int32_t area = canvas.width * canvas.height;
    while (k < 0) k += area;
    while (k >= area) k -= area;
    canvas.pixels[k] = colour;
}

}  // namespace

// Each channel has a fly point that wanders up to 4 pixels per axis each frame, driven by samples
// 0 and 1. Around it, every pair places a dot whose x comes from the sample 80 pairs later and
// whose y comes from its own sample, both halved.
void waveFireFlies() {
    const WaveCanvas canvas;
    if (!canvas.usable()) return;
    const int32_t w = canvas.width;
    const int32_t h = canvas.height;
    FireFliesState& s = effects.waves.fireFlies;
    if (!s.started) {
        s.started = true;
        s.fxL = s.fxR = w / 2;
        s.fyL = s.fyR = h / 2;
    }
    // A sample of 200 gives 200 % 9 = 2, a step of -2.
    s.fxL = foldInto(s.fxL + leftSample(0) % 9 - 4, w);
    s.fyL = foldInto(s.fyL + leftSample(1) % 9 - 4, h);
    s.fxR = foldInto(s.fxR + rightSample(0) % 9 - 4, w);
    s.fyR = foldInto(s.fyR + rightSample(1) % 9 - 4, h);
    for (int32_t i = 0; i < kSoundPairs; ++i) {
        const int32_t j = (i + 80) % kSoundPairs;
        const int32_t l = leftSample(i);
        const int32_t r = rightSample(i);
        canvas.dot((leftSample(j) / 2 + s.fxL) % w, (l / 2 + s.fyL) % h, canvas.cm(l));
        canvas.dot((rightSample(j) / 2 + s.fxR) % w, (r / 2 + s.fyR) % h, canvas.cm(r));
    }
}

void waveRingsOfFire() {
    const WaveCanvas canvas;
    if (!canvas.usable()) return;
    const int32_t w = canvas.width;
    const int32_t h = canvas.height;
    RingsState& s = effects.waves.rings;
    // On 640 by 480, this puts the left centre at (384, 240) and the right one at (256, 240); the
    // reset runs before the size check below.
    if (s.firstCall || s.width != w) {
        s.firstCall = false;
        s.width = w;
        s.cxL = (w - 256) / 2 + 192;
        s.cxR = (w - 256) / 2 + 64;
        s.cyL = s.cyR = (h - 256) / 2 + 128;
    }
    if (h <= 128 || w <= 256) return;
    int32_t sumXL = 0, sumYL = 0, sumXR = 0, sumYR = 0;
    for (int32_t i = 0; i < kSoundPairs; ++i) {
        // a stays 40 entries, a quarter of the 160-entry sine period, ahead of b, so the two sines
        // trace a circle; both carry on across frames.
        if (s.b >= 320) s.b -= 320;
        if (s.a >= 320) s.a -= 320;
        const int32_t sinA = effects.sineTable[s.a];
        const int32_t sinB = effects.sineTable[s.b];

        int32_t v = leftSample(i) + 128;
        // >> 9 makes the radius about v / 4: v from 128 to 383 gives roughly 31 to 95 pixels.
        int32_t dx = (sinA * v) >> 9;
        int32_t dy = (sinB * v) >> 9;
        sumXL += dx;
        sumYL += dy;
        ringPixel(canvas, (s.cxL + dx) + (s.cyL + dy) * w, ringColour(v));

        v = rightSample(i) + 128;
        dx = (sinA * v) >> 9;
        dy = (sinB * v) >> 9;
        sumXR += dx;
        sumYR += dy;
        ringPixel(canvas, (s.cxR - dx) + (s.cyR - dy) * w, ringColour(v));

        ++s.a;
        ++s.b;
    }
    // The summed offsets drift the centres, the left against them and the right with them, plus 2
    // each; % keeps the sign, and ringPixel wraps any negative result.
    s.cxL = (s.cxL - ((sumXL * 6) / w + 2)) % w;
    s.cyL = (s.cyL - ((sumYL * 6) / w + 2)) % h;
    s.cxR = (s.cxR + (sumXR * 6) / w + 2) % w;
    s.cyR = (s.cyR + (sumYR * 6) / w + 2) % h;
}

void waveSpirograph() {
    const WaveCanvas canvas;
    if (!canvas.usable()) return;
    const int32_t w = canvas.width;
    const int32_t h = canvas.height;
    SpirographState& s = effects.waves.spirograph;
    s.colourCounter = (s.colourCounter + 1) % 256;
    s.phase = (s.phase + 1) % 320;
    if (s.countdown <= 0) {
        s.countdown = rnd() % 1000;
        s.ratio = rnd() % 8 + 2;
    }
    s.countdown -= 1;

    const int32_t size = std::min(w, h);
    const ChannelLoudness loudness = channelLoudness();
    s.level = std::max(loudness.level, s.level - 10);
    // With level 64 and size 480, a = 0.9375, so a sine entry of 127 reaches about 119 pixels.
    const double a = static_cast<double>(s.level) * size / 256 / 128;
    const double bL = static_cast<double>(loudness.rmsL) * size / 256 / 128;
    const double bR = static_cast<double>(loudness.rmsR) * size / 256 / 128;

    int32_t xs[320];
    int32_t ys[320];
    for (int32_t j = 0; j < 320; ++j) {
        // The 120-entry offset, three quarters of the period, puts x a quarter turn from y, so
        // each term traces a circle.
        xs[j] = static_cast<int32_t>(w / 2 + effects.sineTable[(j + s.phase + 120) % 320] * a +
                                     effects.sineTable[(j * s.ratio + 120) % 320] * bL / 2);
        ys[j] = static_cast<int32_t>(h / 2 + effects.sineTable[(j + s.phase) % 320] * a +
                                     effects.sineTable[(j * s.ratio) % 320] * bR / 2);
    }
    const int32_t colour = canvas.cm(s.colourCounter);
    for (int32_t j = 1; j < 320; ++j) drawLine(xs[j - 1], ys[j - 1], xs[j], ys[j], colour);
}

}  // namespace lv
