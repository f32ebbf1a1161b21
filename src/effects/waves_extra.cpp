// The five disabled rows at the end of the wave table. They are never chosen by selection,
// but each is a complete wave that keeps inside the work area.
#include <cstdlib>

#include "effects/wave_state.h"
#include "effects/waves.h"
#include "effects/waves_canvas.h"

namespace lv {

namespace {

// Row of the work area for a value 0 to 255 around the middle row (128 is the middle).
int32_t rowAroundMiddle(const WaveCanvas& canvas, int32_t value) {
    return canvas.height / 2 + (value - 128) * canvas.height / 256;
}

}  // namespace

// "Fenn": 32 lines fanning out over the upper half-turn from the middle of the bottom edge,
// each as long as the loudness of one pair of samples.
void waveFenn() {
    const WaveCanvas canvas;
    if (!canvas.usable()) return;
    const int32_t baseX = canvas.width / 2;
    const int32_t baseY = canvas.height - 1;
    for (int32_t k = 0; k < 32; ++k) {
        const int32_t pair = k * 32;
        const int32_t l = leftSample(pair);
        const int32_t amplitude =
            std::abs(l - 128) + std::abs(rightSample(pair) - 128);  // 0 to 256
        const int32_t length = amplitude * canvas.height / 256;
        const int32_t angle = k * 80 / 31;  // 0 to 80 steps: from pointing right to pointing left
        const int32_t x = baseX + effects.sineTable[angle + 40] * length / 128;
        const int32_t y = baseY - effects.sineTable[angle] * length / 128;
        drawLine(baseX, baseY, x, y, canvas.cm(l));
    }
}

// "Dot VS" (the narrow one): the two vertical dot traces of the other "Dot VS", at half
// their reach from the centre column.
void waveDotVsSmall() {
    verticalDotTraces([](int32_t centre, int32_t l) { return centre - l / 8; },
                      [](int32_t centre, int32_t r) { return centre + r / 8; });
}

// "Rediv 1": the average of the two channels as one dot trace across the whole width.
void waveRediv1() {
    const WaveCanvas canvas;
    if (!canvas.usable()) return;
    for (int32_t i = 0; i < kSoundPairs; ++i) {
        const int32_t m = (leftSample(i) + rightSample(i)) / 2;
        canvas.dot(canvas.columnOf(i), rowAroundMiddle(canvas, m), canvas.cm(m));
    }
}

// "Rediv 2": the difference of the two channels as a connected trace across the whole
// width; a mono signal gives a flat line through the middle.
void waveRediv2() {
    const WaveCanvas canvas;
    if (!canvas.usable()) return;
    int32_t previous = canvas.height / 2;
    for (int32_t i = 0; i < kSoundPairs; ++i) {
        const int32_t side = (leftSample(i) - rightSample(i)) / 2 + 128;
        const int32_t y = rowAroundMiddle(canvas, side);
        canvas.verticalSpan(previous, y, canvas.columnOf(i), canvas.cm(side));
        previous = y;
    }
}

// "Orin Test": a level meter along the bottom edge, the left channel's bar growing from the
// left corner and the right channel's from the right corner.
void waveOrinTest() {
    const WaveCanvas canvas;
    if (!canvas.usable()) return;
    const ChannelLoudness loudness = channelLoudness();
    const int32_t w = canvas.width;
    const int32_t bottom = canvas.height - 1;
    const int32_t left = loudness.rmsL * w / 256;
    const int32_t right = loudness.rmsR * w / 256;
    for (int32_t y = bottom - 1; y <= bottom; ++y) {
        if (left > 0) canvas.horizontalSpan(0, left - 1, y, canvas.cm(128 + loudness.rmsL));
        if (right > 0) canvas.horizontalSpan(w - right, w - 1, y, canvas.cm(128 + loudness.rmsR));
    }
}

}  // namespace lv
