// Applying a translation table to an 800x600 buffer: the indexed copy through the converted
// map and the buffer swap. The map is built before timing starts, as it is after the first
// frame of a run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_units.h"
#include "core/engine_state.h"
#include "platform/platform.h"
#include "platform/posix/posix_system.h"
#include "resources/translation.h"

namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;

// A swirl around the centre: the turn grows towards the middle.
uint16_t swirlSource(int32_t k) {
    // The rule maps an index k of a 320 x 200 grid to the index it reads from, and indices past
    // the 64000 cells read 0. The turn is 0.08 * exp(-r / 60) radians: 0.08 at the centre and
    // about 0.029 at r = 60. At the centre, k = 100 * 320 + 160 = 32160 gives x = y = r = 0, sx =
    // 160 and sy = 100, so it maps to itself.
    if (k >= 64000) return 0;
    const double x = k % 320 - 160.0, y = k / 320 - 100.0;
    const double r = std::sqrt(x * x + y * y);
    const double a = std::atan2(y, x) + 0.08 * std::exp(-r / 60.0);
    const int32_t sx = static_cast<int32_t>(160.0 + r * std::cos(a));
    const int32_t sy = static_cast<int32_t>(100.0 + r * std::sin(a));
    // A source that lands outside the grid reads 0.
    if (sx < 0 || sx >= 320 || sy < 0 || sy >= 200) return 0;
    return static_cast<uint16_t>(sy * 320 + sx);
}

uint16_t identitySource(int32_t k) { return static_cast<uint16_t>(k); }

void applyTable(benchmark::State& state, uint16_t (*rule)(int32_t)) {
    // The working folder is saved, then changed to a fresh temporary folder where bench.tab is
    // written. It is restored before that folder is removed.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "lumibench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("cannot create a temporary directory");
        return;
    }
    std::filesystem::current_path(pattern);
    {
        std::vector<uint8_t> bytes;
        // Each of the 65536 entries is stored low byte first, 131072 bytes in all: 32160 = 0x7DA0
        // is written as 0xA0 then 0x7D.
        for (int32_t k = 0; k < 65536; ++k) {
            const uint16_t v = rule(k);
            bytes.push_back(static_cast<uint8_t>(v & 0xFF));
            bytes.push_back(static_cast<uint8_t>(v >> 8));
        }
        std::FILE* file = std::fopen("bench.tab", "wb");
        if (file != nullptr) {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
    }

    lv::PosixSystemServices system;
    lv::platform() = lv::Platform{};
    lv::platform().system = &system;
    lv::geometry.bufferWidth = lv::geometry.workWidth = kWidth;
    lv::geometry.bufferHeight = lv::geometry.workHeight = kHeight;
    std::vector<uint8_t> first(kWidth * kHeight), second(kWidth * kHeight);
    // Varying bytes, shifted by one more per row, keep the copy from reading a uniform picture.
    for (size_t i = 0; i < first.size(); ++i) first[i] = static_cast<uint8_t>(i * 7 + i / kWidth);
    lv::engine.workBuffer = first.data();
    lv::engine.secondBuffer = second.data();
    lv::loadTranslationTables();
    // Index 1 is chosen, and the benchmark is marked skipped unless loading reports two tables.
    lv::engine.translationIndex = 1;
    if (lv::translationTableCount() != 2) state.SkipWithError("the table was not loaded");
    lv::applyTranslationTable();  // builds the map

    for (auto _ : state) {
        lv::applyTranslationTable();
        benchmark::ClobberMemory();
    }
    lv::bench::reportNsPerPixel(state, static_cast<int64_t>(kWidth) * kHeight);

    lv::freeTranslationTables();
    // Teardown empties the engine's pointers to the vectors and the platform's pointer to the
    // local system services before they are destroyed on return.
    lv::engine.workBuffer = lv::engine.secondBuffer = nullptr;
    lv::engine.translationIndex = 0;
    lv::platform() = lv::Platform{};
    std::filesystem::current_path(previous);
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
}

void BM_TranslationSwirl800x600(benchmark::State& s) { applyTable(s, swirlSource); }
void BM_TranslationIdentity800x600(benchmark::State& s) { applyTable(s, identitySource); }

BENCHMARK(BM_TranslationSwirl800x600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TranslationIdentity800x600)->Unit(benchmark::kMicrosecond);

}  // namespace
