/*
 * Defines the wave table and the shared effects state, fills the sine table and colour maps kept
 * in that state, and provides the drawing and loudness helpers the wave handlers share. Each
 * drawing helper builds a WaveCanvas at the call, so it uses the work buffer, size and colour
 * scheme current then, and draws nothing while the canvas is unusable. resetEffectsState
 * overwrites all of effects, built tables and wave states alike, so the builders have to run after
 * it.
 */
#include "effects/waves.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "core/portable_math.h"
#include "effects/effects_state.h"
#include "effects/wave_state.h"
#include "effects/waves_canvas.h"

namespace lv {

// Indices match the handler numbers in wave_state.h; two rows share the name "Dot VS".
EffectEntry waveTable[] = {
    {waveDotHs, true, "Dot HS"},
    {waveDotHl, true, "Dot HL"},
    {waveLineVw, true, "Line VW"},
    {waveSpikeS, true, "Spike S"},
    {waveSpikeL, true, "Spike L"},
    {waveLineHs, true, "Line HS"},
    {waveLineHl, true, "Line HL"},
    {waveDotVl, true, "Dot VL"},
    {waveSpike, true, "Spike"},
    {waveWalking, true, "Walking"},
    {waveFalling, true, "Falling"},
    {waveLissa, true, "Lissa"},
    {waveLineVs, true, "Line VS"},
    {waveLineVl, true, "Line VL"},
    {waveLineX, true, "Line X"},
    {waveLightning1, true, "Lightning1"},
    {waveLightning2, true, "Lightning2"},
    {waveDotVs, true, "Dot VS"},
    {waveFireFlies, true, "FireFlies"},
    {waveRingsOfFire, true, "Rings of Fire"},
    {waveSpirograph, true, "Spirograph"},
    {waveFireWorks, true, "Fire works"},
    {waveSpaceWarp, true, "Space warp"},
    {waveFenn, false, "Fenn"},
    {waveDotVsSmall, false, "Dot VS"},
    {waveRediv1, false, "Rediv 1"},
    {waveRediv2, false, "Rediv 2"},
    {waveOrinTest, false, "Orin Test"},
    {nullptr, false, "<BAD>"},
};

EffectsState effects;

void resetEffectsState() { effects = EffectsState{}; }

void buildSineTable() {
    // 0.03927 is about 2π/160, so the table repeats every 160 entries; truncation toward zero
    // makes entry 40, just past the peak, 127 rather than 128.
    for (int32_t i = 0; i < 640; ++i)
        effects.sineTable[i] = static_cast<int32_t>(portableSin(i * 0.03927) * 128.0);
}

void buildWaveColourMaps() {
    for (int32_t j = 0; j < 256; ++j) {
        // d is the distance of j from 128, 0 to 128: j = 0 gives maps[2] 0, maps[3] 255 and
        // maps[8] 128, while j = 128 gives maps[8] 0 and maps[9] 255.
        int32_t d = j > 128 ? j - 128 : 128 - j;
        int32_t(&maps)[kColourSchemes][256] = effects.colourMaps;
        maps[0][j] = 2 * d;
        maps[1][j] = 255 - 2 * d;
        maps[2][j] = j;
        maps[3][j] = 255 - j;
        maps[4][j] = d + 127;
        maps[5][j] = (255 - d) + 127;
        maps[6][j] = (j > 128 ? j - 128 : 128 - j) + 127;
        maps[7][j] = d < 64 ? 255 : 4 * d;
        maps[8][j] = d;
        maps[9][j] = 255 - d;
    }
}

double wrappedSine(int32_t angle) {
    // % keeps the sign of a negative angle, so -1 stays -1 here and becomes 319 after the
    // addition.
    angle %= 320;
    if (angle < 0) angle += 320;
    return effects.sineTable[angle] / 128.0;
}

void drawVerticalSpan(int32_t y1, int32_t y2, int32_t x, int32_t colour) {
    const WaveCanvas canvas;
    if (canvas.usable()) canvas.verticalSpan(y1, y2, x, static_cast<uint8_t>(colour));
}

void drawHorizontalSpan(int32_t x1, int32_t x2, int32_t y, int32_t colour) {
    const WaveCanvas canvas;
    if (canvas.usable()) canvas.horizontalSpan(x1, x2, y, static_cast<uint8_t>(colour));
}

void drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) {
    const WaveCanvas canvas;
    if (!canvas.usable()) return;
    const int32_t w = canvas.width;
    const int32_t h = canvas.height;
    // Rejects lines lying wholly beyond one edge; others with both ends outside still reach the
    // walk below.
    if ((x1 < 0 && x2 < 0) || (x1 >= w && x2 >= w) || (y1 < 0 && y2 < 0) || (y1 >= h && y2 >= h))
        return;
    if (!canvas.inside(x1, y1)) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int32_t dx = std::abs(x1 - x2);
    const int32_t dy = std::abs(y1 - y2);
    const int32_t sx = x1 <= x2 ? 1 : -1;
    const int32_t sy = y1 <= y2 ? 1 : -1;
    const uint8_t c = static_cast<uint8_t>(colour);
    int32_t x = x1;
    int32_t y = y1;
    int32_t e = 0;
    // The longer axis steps every pass while e collects the shorter delta, and the other axis
    // moves once e reaches the longer one: (0, 0) to (4, 2) plots (0, 0), (1, 0), (2, 1), (3, 1).
    if (dx > dy) {
        while (x != x2) {
            if (e >= dx) {
                e -= dx;
                y += sy;
            }
            if (!canvas.inside(x, y)) return;
            canvas.pixels[y * w + x] = c;
            x += sx;
            e += dy;
        }
    } else {
        while (y != y2) {
            if (e >= dy) {
                e -= dy;
                x += sx;
            }
            if (!canvas.inside(x, y)) return;
            canvas.pixels[y * w + x] = c;
            y += sy;
            e += dx;
        }
    }
}

ChannelLoudness channelLoudness() {
    int32_t sumL = 0;
    int32_t sumR = 0;
    for (int32_t i = 1; i < kSoundPairs; ++i) {
        const int32_t l = leftSample(i) - 128;
        const int32_t r = rightSample(i) - 128;
        sumL += l * l;
        sumR += r * r;
    }
    ChannelLoudness loudness;
    // The integer sum is divided by 1024 before the root: a distance of 64 on all 1023 pairs sums
    // to 4190208, giving 4092 and an rms of 63.
    loudness.rmsL = static_cast<int32_t>(std::sqrt(static_cast<double>(sumL / 1024)));
    loudness.rmsR = static_cast<int32_t>(std::sqrt(static_cast<double>(sumR / 1024)));
    loudness.level = (loudness.rmsL + loudness.rmsR) / 2;
    return loudness;
}

}  // namespace lv
