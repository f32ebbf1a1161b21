// A CUE sheet as the disc player opens it: our check of the sheet and its data file, then the
// image driver's own open, its table of contents and reads of audio sectors. The sheet is the
// input; the data files it may name lie beside it: "tones.bin" (two seconds and a bit),
// "one.bin" (one sector) and "empty.bin".
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_input_file.h"
#include "platform/cd/disc_source.h"

namespace {

void writeDataFile(const char* name, size_t sectors) {
    std::vector<uint8_t> bytes(sectors * 2352);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 2352);
    (void)lv::fuzz::writeInput(name, bytes.data(), bytes.size());
}

const bool dataWritten = [] {
    writeDataFile("tones.bin", 160);
    writeDataFile("one.bin", 1);
    writeDataFile("empty.bin", 0);
    return true;
}();

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)dataWritten;
    const std::string sheet = lv::fuzz::writeInput("image.cue", data, size);
    std::unique_ptr<lv::DiscSource> source = lv::createCdioSource({true, sheet});
    lv::DiscTracks toc;
    std::string detail;
    if (source->open(toc, detail) != lv::CdResult::Ok) {
        if (detail.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    // What the driver reads is what the check let through: tracks in order inside the file.
    if (toc.trackStarts.empty() || toc.end <= toc.trackStarts.back()) __builtin_trap();
    for (size_t i = 1; i < toc.trackStarts.size(); ++i) {
        if (toc.trackStarts[i] <= toc.trackStarts[i - 1]) __builtin_trap();
    }
    static int16_t samples[2 * lv::kFramesPerSector * 4];
    for (int32_t start : toc.trackStarts) (void)source->read(start, 1, samples);
    (void)source->read(toc.end - 1, 1, samples);
    (void)source->read(toc.end - 2, 4, samples);  // reaches past the end
    (void)source->read(toc.end, 1, samples);
    source->close();
    return 0;
}
