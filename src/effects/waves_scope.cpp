// The scope waves: the samples plotted as dots, spans or spikes along a straight axis.
#include <algorithm>
#include <cstdlib>

#include "effects/wave_state.h"
#include "effects/waves.h"
#include "effects/waves_canvas.h"
#include "effects/waves_columns.h"

namespace lv {

namespace {

// Three dot traces across the width: left channel in the left half, right channel in the
// right half, their average over the middle half, nudged sideways every 15 calls.
void dotTraces(int32_t& calls, int32_t divisor, int32_t middleShift) {
    const WaveCanvas canvas;
    if (!canvas.usable()) return;
    ++calls;
    const int32_t phase = (calls / 15) % 3;
    const int32_t w = canvas.width;
    const int32_t h = canvas.height;
    auto row = [h](int32_t a) {
        int32_t y = h - a - 20;
        return y < 0 ? y + h : y;
    };
    for (int32_t i = 0; i < kSoundPairs; ++i) {
        const int32_t l = leftSample(i);
        const int32_t r = rightSample(i);
        const int32_t m = (l + r) / 2;
        const int32_t x = canvas.columnOf(i);
        canvas.dot(x / 2, row(l / divisor), canvas.cm(l));
        canvas.dot((x + w) / 2, row(r / divisor), canvas.cm(r));
        canvas.dot((x + w / 2) / 2 + phase + middleShift, row(m / divisor), canvas.cm(m));
    }
}

int32_t distanceFromCentre(int32_t sample) {
    return std::abs(128 - sample);
}

// A spike of height a: a - 1 pixels standing on the bottom edge of `column`, in cm(a).
// Pixels above row 0 come back at the bottom of the column, over pixels of the same spike, so
// a spike covers at most the whole column.
void addSpike(const WaveCanvas& canvas, int32_t column, int32_t a, ColumnSpan* spans,
              int32_t& count) {
    const int32_t length = std::min(a - 1, canvas.height);
    if (length > 0) {
        spans[count++] = ColumnSpan{column, canvas.height - length, canvas.height - 1, canvas.cm(a)};
    }
}

// Each channel in its half of the width, each sample joined to the previous one by a
// vertical span. `step` draws the span for (sample, previous, column) and returns the next
// previous value.
template <typename Step>
void connectedHorizontal(int32_t previous, Step step) {
    const WaveCanvas canvas;
    if (!canvas.usable()) return;
    const int32_t w = canvas.width;
    for (int32_t i = 0; i < kSoundPairs; ++i)
        previous = step(canvas, leftSample(i), previous, canvas.columnOf(i) / 2);
    for (int32_t i = 0; i < kSoundPairs; ++i) {
        previous = step(canvas, rightSample(i), previous, (canvas.columnOf(i) + w) / 2);
    }
}

// Two traces down the height around column `centre`, left channel growing leftwards and
// right channel rightwards, each sample joined to the previous one by a horizontal span. The
// divisor is fixed when built, so the divisions become shifts.
template <int32_t divisor>
void connectedVertical(const WaveCanvas& canvas, int32_t centre) {
    int32_t previousL = 128;
    int32_t previousR = 128;
    for (int32_t i = 0; i < kSoundPairs; ++i) {
        const int32_t y = canvas.rowOf(i);
        const int32_t l = leftSample(i);
        const int32_t r = rightSample(i);
        canvas.horizontalSpan(centre - l / divisor, centre - previousL / divisor, y, canvas.cm(l));
        previousL = l;
        canvas.horizontalSpan(centre + r / divisor, centre + previousR / divisor, y, canvas.cm(r));
        previousR = r;
    }
}

// A jagged bolt down the height in index 255, starting at column `start` and stepping
// sideways by the channel's samples.
void bolt(const WaveCanvas& canvas, int32_t start, int32_t channel, int32_t divisor) {
    const int32_t w = canvas.width;
    int32_t q = start;
    for (int32_t i = 0; i < kSoundPairs; ++i) {
        const int32_t s = sound.frame[2 * i + channel];
        int32_t n = q + (s - 127) / divisor;
        if (n >= w) n = w - 1;
        if (n < 0) q = 0;
        n %= w;
        canvas.horizontalSpan(n, q, canvas.rowOf(i), 255);
        q = n;
    }
}

void lightning(int32_t divisor) {
    const WaveCanvas canvas;
    if (!canvas.usable()) return;
    bolt(canvas, canvas.width / 3, 0, divisor);
    bolt(canvas, (2 * canvas.width) / 3, 1, divisor);
}

}  // namespace

void waveDotHs() {
    dotTraces(effects.waves.scope.dotHsCalls, 4, 2);
}

void waveDotHl() {
    dotTraces(effects.waves.scope.dotHlCalls, 2, -1);
}

void waveLineVw() {
    verticalDotTraces([](int32_t centre, int32_t l) { return centre - l / 4; },
                      [](int32_t centre, int32_t r) { return centre + r / 4; });
}

void waveDotVs() {
    waveLineVw();
}

void waveDotVl() {
    // Both channels left of the centre; the modulo matters only on narrow work areas.
    auto column = [](int32_t centre, int32_t s) { return centre - (s / 2) % centre; };
    verticalDotTraces(column, column);
}

void waveSpikeS() {
    const WaveCanvas canvas;
    if (!canvas.usable()) return;
    ColumnSpan spans[2 * kSoundPairs];
    int32_t count = 0;
    for (int32_t i = 0; i < kSoundPairs; ++i) {
        const int32_t x = canvas.columnOf(i);
        addSpike(canvas, x / 2, distanceFromCentre(leftSample(i)) / 2, spans, count);
        addSpike(canvas, (x + canvas.width) / 2, distanceFromCentre(rightSample(i)) / 2, spans,
                 count);
    }
    paintColumnSpans(canvas, spans, count);
}

void waveSpikeL() {
    const WaveCanvas canvas;
    if (!canvas.usable()) return;
    ColumnSpan spans[2 * kSoundPairs];
    int32_t count = 0;
    for (int32_t i = 0; i < kSoundPairs; ++i) {
        addSpike(canvas, canvas.columnOf(i) / 2, distanceFromCentre(leftSample(i)), spans, count);
    }
    for (int32_t i = 0; i < kSoundPairs; ++i) {
        addSpike(canvas, (canvas.columnOf(i) + canvas.width) / 2,
                 distanceFromCentre(rightSample(i)), spans, count);
    }
    paintColumnSpans(canvas, spans, count);
}

void waveLineHs() {
    connectedHorizontal(128, [](const WaveCanvas& canvas, int32_t s, int32_t p, int32_t column) {
        canvas.verticalSpan(canvas.height - s / 4, canvas.height - p / 4, column, canvas.cm(s));
        return s;
    });
}

void waveLineHl() {
    connectedHorizontal(128, [](const WaveCanvas& canvas, int32_t s, int32_t p, int32_t column) {
        canvas.verticalSpan(canvas.height - s / 2, canvas.height - p, column, canvas.cm(s));
        return s / 2;
    });
}

// Like "Line HS", with each span joining the sample's distance from the centre to the
// previous one's. The span of a sample starts where the previous span ended, so the spans of
// a column hang together.
void waveSpike() {
    const WaveCanvas canvas;
    if (!canvas.usable()) return;
    const int32_t w = canvas.width;
    const int32_t h = canvas.height;
    auto row = [h](int32_t a) { return std::clamp(h - a, 0, h - 1); };
    ColumnSpan spans[2 * kSoundPairs];
    int32_t count = 0;
    int32_t previousRow = row(0);
    auto join = [&](int32_t column, int32_t sample) {
        const int32_t a = distanceFromCentre(sample);
        const int32_t y = row(a);
        // Top and length rather than min and max: the compiler would pick the ends with one
        // branch, which follows the music and is mispredicted half the time.
        const int32_t top = std::min(y, previousRow);
        const int32_t length = std::abs(y - previousRow);
        spans[count++] = ColumnSpan{column, top, top + length, canvas.cm(a)};
        previousRow = y;
    };
    for (int32_t i = 0; i < kSoundPairs; ++i) join(canvas.columnOf(i) / 2, leftSample(i));
    for (int32_t i = 0; i < kSoundPairs; ++i) join((canvas.columnOf(i) + w) / 2, rightSample(i));
    paintColumnSpans(canvas, spans, count);
}

void waveLineVs() {
    const WaveCanvas canvas;
    if (canvas.usable()) connectedVertical<4>(canvas, canvas.width / 2);
}

void waveLineVl() {
    const WaveCanvas canvas;
    if (canvas.usable()) connectedVertical<2>(canvas, canvas.width / 2);
}

void waveLineX() {
    const WaveCanvas canvas;
    if (!canvas.usable()) return;
    const int32_t centreL = canvas.width / 2;
    const int32_t centreR = canvas.height / 2;  // the right trace centres on half the height
    int32_t previous = 128;
    for (int32_t i = 0; i < kSoundPairs; ++i) {
        const int32_t l = leftSample(i);
        canvas.horizontalSpan(centreL - l / 4, centreL - previous / 4, canvas.rowOf(i),
                              canvas.cm(l));
        previous = l;
    }
    for (int32_t i = 0; i < kSoundPairs; ++i) {
        const int32_t r = rightSample(i);
        canvas.horizontalSpan(centreR + r / 4, centreR + previous / 4, canvas.rowOf(i),
                              canvas.cm(r));
        previous = r;
    }
}

void waveWalking() {
    const WaveCanvas canvas;
    if (!canvas.usable()) return;
    int32_t& column = effects.waves.scope.walkingColumn;
    column = (column + 1) % canvas.width;
    connectedVertical<4>(canvas, column);
}

void waveLightning1() {
    lightning(16);
}

void waveLightning2() {
    lightning(32);
}

void waveFalling() {
    const WaveCanvas canvas;
    if (!canvas.usable()) return;
    int32_t& row = effects.waves.scope.fallingRow;
    row = (row + 1) % (canvas.height - 2);
    // Pair i + W / 2 must exist; it does for every work area up to 1024 wide.
    const int32_t half = std::min(canvas.width / 2, kSoundPairs / 2);
    const int32_t right = canvas.width / 2;
    for (int32_t i = 0; i < half; ++i) {
        canvas.dot(i, row + 1, canvas.cm(distanceFromCentre(leftSample(i))));
        canvas.dot(i, row, canvas.cm(distanceFromCentre(leftSample(i + half))));
        canvas.dot(i + right, row + 1, canvas.cm(distanceFromCentre(rightSample(i))));
        canvas.dot(i + right, row, canvas.cm(distanceFromCentre(rightSample(i + half))));
    }
}

void waveLissa() {
    const WaveCanvas canvas;
    if (!canvas.usable()) return;
    const int32_t w = canvas.width;
    const int32_t h = canvas.height;
    for (int32_t i = 0; i < kSoundPairs; ++i) {
        const int32_t l = leftSample(i);
        const int32_t r = rightSample(i);
        canvas.dot((r + w / 2 - w / 4) % w, (l + h / 2 - h / 4 + h) % h, canvas.cm(l));
    }
}

}  // namespace lv
