#pragma once
// Units the benchmarks report in.
#include <benchmark/benchmark.h>

#include <cstdint>

namespace lv::bench {

// Reports "ns/pixel": the time of one iteration in nanoseconds, divided by the pixels it
// handles.
inline void reportNsPerPixel(benchmark::State& state, int64_t pixelsPerIteration) {
    state.counters["ns/pixel"] =
        benchmark::Counter(static_cast<double>(pixelsPerIteration) * 1e-9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace lv::bench
