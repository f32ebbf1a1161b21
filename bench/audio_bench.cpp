// Capture callback, sound-frame step and demo signal.
#include <benchmark/benchmark.h>

#include <vector>

#include "audio/capture.h"
#include "audio/sound_frame.h"
#include "core/random.h"
#include "core/settings.h"
#include "platform/headless/headless_wavein.h"
#include "platform/platform.h"

namespace lv {
namespace {

// Capture open on a scripted device, every slot once filled with a block in which the left
// channel never rises through the centre (the longest trigger search).
class OpenCapture {
public:
    OpenCapture() {
        resetSoundState();
        settings = VisualizerSettings{};
        device_.useScript();
        platform().waveIn = &device_;
        updateSoundFrame();
        std::vector<uint8_t> block(kCaptureBlockBytes);
        for (int i = 0; i < kCaptureBlockBytes; ++i) block[i] = static_cast<uint8_t>(i % 2 == 0 ? 250 - i / 20 : 40 + i % 97);
        for (int i = 0; i < kCaptureBlocks; ++i) device_.completeBlock(block.data(), kCaptureBlockBytes);
        updateSoundFrame();
    }
    ~OpenCapture() {
        resetSoundState();
        platform().waveIn = nullptr;
    }

private:
    HeadlessWaveIn device_;
};

void BM_OnSoundBlock(benchmark::State& state) {
    OpenCapture capture;
    for (auto _ : state) {
        onSoundBlock(WaveInMessage::Data, nullptr);
    }
}
BENCHMARK(BM_OnSoundBlock);

// The step on a frame with no new block: requeue walk and both channel ranges.
void BM_UpdateSoundFrame(benchmark::State& state) {
    OpenCapture capture;
    for (auto _ : state) {
        benchmark::DoNotOptimize(updateSoundFrame());
    }
}
BENCHMARK(BM_UpdateSoundFrame);

// A frame on which a block completed: the callback, then the step taking the new frame.
void BM_OnSoundBlockThenUpdateSoundFrame(benchmark::State& state) {
    OpenCapture capture;
    for (auto _ : state) {
        onSoundBlock(WaveInMessage::Data, nullptr);
        benchmark::DoNotOptimize(updateSoundFrame());
    }
}
BENCHMARK(BM_OnSoundBlockThenUpdateSoundFrame);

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
