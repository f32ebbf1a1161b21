// Capture callback, sound-frame step and demo signal.
#include <benchmark/benchmark.h>


#include "audio/capture.h"
#include "audio/sound_frame.h"
#include "core/random.h"
#include "core/settings.h"
#include "platform/headless/headless_sound_source.h"
#include "platform/platform.h"

namespace lv {
namespace {

// Capture open on a scripted source, every slot once filled with a block in which the left
// channel never rises through the centre (the longest trigger search).
class OpenCapture {
public:
    OpenCapture() {
        resetSoundState();
        settings = VisualizerSettings{};
        source_.useScript();
        platform().sound = &source_;
        updateSoundFrame();
        for (int i = 0; i < kCaptureBlockBytes; ++i) block_[i] = static_cast<uint8_t>(i % 2 == 0 ? 250 - i / 20 : 40 + i % 97);
        for (int i = 0; i < kCaptureBlocks; ++i) completeBlock();
        updateSoundFrame();
    }
    ~OpenCapture() {
        resetSoundState();
        platform().sound = nullptr;
    }
    // The queue hands back the oldest queued block full; capture's callback takes it.
    void completeBlock() { captureRing().completeBlock(block_, kCaptureBlockBytes); }

private:
    HeadlessSoundSource source_;
    uint8_t block_[kCaptureBlockBytes]{};
};

// The queue handing back a full block and the capture callback taking it. Every ten blocks
// the queue is refilled outside the timing.
void BM_BlockCompletes(benchmark::State& state) {
    OpenCapture capture;
    int32_t completed = 0;
    for (auto _ : state) {
        capture.completeBlock();
        if (++completed == kCaptureBlocks) {
            state.PauseTiming();
            updateSoundFrame();
            completed = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_BlockCompletes);

// The step on a frame with no new block: requeue walk and both channel ranges.
void BM_UpdateSoundFrame(benchmark::State& state) {
    OpenCapture capture;
    for (auto _ : state) {
        benchmark::DoNotOptimize(updateSoundFrame());
    }
}
BENCHMARK(BM_UpdateSoundFrame);

// A frame on which a block completed: the queue hands it back, the callback takes it, and
// the step queues it again and takes the new frame.
void BM_BlockCompletesThenUpdateSoundFrame(benchmark::State& state) {
    OpenCapture capture;
    for (auto _ : state) {
        capture.completeBlock();
        benchmark::DoNotOptimize(updateSoundFrame());
    }
}
BENCHMARK(BM_BlockCompletesThenUpdateSoundFrame);

void BM_DemoSignal(benchmark::State& state) {
    seedRnd(1);
    for (auto _ : state) {
        writeDemoSignal();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DemoSignal);

}  // namespace
}  // namespace lv
