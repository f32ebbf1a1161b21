#include "resources/translation.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <string>
#include <vector>

#include "core/engine_state.h"
#include "core/notices.h"
#include "resources/data_file.h"
#include "resources/resource_state.h"
#include "platform/platform.h"
#include "platform/system.h"

namespace lv {

namespace {

constexpr int32_t kGridCells = kTranslationGridWidth * kTranslationGridHeight;  // 64000
constexpr int32_t kReadBlocks = 256;
constexpr int32_t kBlockValues = 256;
// The single-precision values nearest 1/320 and 1/200: the map is built with them so every
// buffer size lands on the same pixels as the tables were drawn for.
constexpr float kInverseGridWidth = 0.003125f;
constexpr float kInverseGridHeight = 0.005f;

TranslationMap& map() { return resources.map; }

bool allocateMap(size_t entries) {
    map() = TranslationMap{};
    if (resources.failMapAllocation || entries == 0) return false;
    map().entries.reset(new (std::nothrow) uint32_t[entries]);
    if (map().entries == nullptr) return false;
    map().capacity = entries;
    return true;
}

// Fills the staging table from a file: 256 blocks of 256 values, short reads accepted, every
// value the file does not reach left at 0. A trailing odd byte is ignored.
bool readTable(const std::string& name, uint16_t* staging) {
    std::string why;
    uint64_t bytes = 0;
    std::FILE* file = openDataFile(name, "rb", why, &bytes);
    if (file == nullptr) {
        warnFile(name, why);
        return false;
    }
    // An empty file holds no table; read, it would be one of zeros that darkens the picture.
    if (bytes == 0) {
        std::fclose(file);
        warnFile(name, "it is empty");
        return false;
    }
    std::memset(staging, 0, kTranslationTableValues * sizeof *staging);
    uint8_t block[kBlockValues * 2];
    for (int32_t b = 0; b < kReadBlocks; ++b) {
        size_t got = std::fread(block, 1, sizeof block, file);
        uint16_t* out = staging + b * kBlockValues;
        for (size_t i = 0; i + 1 < got; i += 2) {
            out[i / 2] = static_cast<uint16_t>(block[i] | (block[i + 1] << 8));
        }
        if (got < sizeof block) break;
    }
    std::fclose(file);
    return true;
}

void loadTableFiles() {
    if (platform().system == nullptr) return;
    std::string error;
    std::vector<SkippedFile> skipped;
    const std::vector<std::string> names = platform().system->findFiles("*.tab", &error, &skipped);
    if (!error.empty()) warnFile("*.tab", "cannot list the folder: " + error);
    for (const SkippedFile& s : skipped) warnFile(s.name, s.reason);
    for (const std::string& name : names) {
        if (resources.tablesLoaded >= kMaxTranslationTables) {
            warnFile(name, "only 20 translation tables are kept");
            continue;
        }
        std::unique_ptr<uint16_t[]> table(new (std::nothrow) uint16_t[kTranslationTableValues]);
        if (table == nullptr) {
            warnFile(name, "not enough memory for it");
            continue;
        }
        // The plain name: a name padded with blanks would not open on this file system.
        if (!readTable(name, table.get())) continue;
        noteLoaded("translation table '" + name + "' as table " + std::to_string(resources.tablesLoaded + 1));
        resources.tables[resources.tablesLoaded++] = std::move(table);
    }
}

// Converts the 320 x 200 table to the buffer size. The carries run on across the whole map,
// so the rounding error of one pixel is handed to the next.
void buildMap(const uint16_t* table, int32_t width, int32_t height) {
    const float xStep = static_cast<float>(kTranslationGridWidth) / static_cast<float>(width);
    const float yStep = static_cast<float>(kTranslationGridHeight) / static_cast<float>(height);
    const uint32_t pixels = static_cast<uint32_t>(width) * static_cast<uint32_t>(height);
    float carryX = 0.0f;
    float carryY = 0.0f;
    uint32_t* out = map().entries.get();
    for (int32_t i = 0; i < height; ++i) {
        const int32_t gridY = static_cast<int32_t>(static_cast<float>(i) * yStep);
        const uint16_t* gridRow = table + gridY * kTranslationGridWidth;
        for (int32_t j = 0; j < width; ++j) {
            const int32_t gridX = static_cast<int32_t>(static_cast<float>(j) * xStep);
            const int32_t value = gridRow[gridX];
            const int32_t sourceX = value % kTranslationGridWidth;
            const int32_t sourceY = value / kTranslationGridWidth;
            const float fx = (static_cast<float>(sourceX * width) + carryX) * kInverseGridWidth;
            const float fy = (static_cast<float>(sourceY * height) + carryY) * kInverseGridHeight;
            const int32_t x = static_cast<int32_t>(fx);
            const int32_t y = static_cast<int32_t>(fy);
            carryX = fx - static_cast<float>(x);
            carryY = fy - static_cast<float>(y);
            uint32_t entry = static_cast<uint32_t>(y) * static_cast<uint32_t>(width) + static_cast<uint32_t>(x);
            // Values past the grid name no source, whatever the rounding made of them.
            if (entry >= pixels || value >= kGridCells) entry = 0;
            *out++ = entry;
        }
    }
    ++resources.mapBuilds;
}

// Makes the map current for the table in use and the buffer size. False when it cannot be.
bool mapReady(int32_t index, int32_t width, int32_t height) {
    TranslationMap& m = map();
    if (m.built && m.table == index && m.width == width && m.height == height) return true;
    const size_t entries = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (m.entries == nullptr) return false;  // translation is off for this run
    if (entries > m.capacity && !allocateMap(entries)) return false;
    buildMap(resources.tables[index - 1].get(), width, height);
    m.built = true;
    m.table = index;
    m.width = width;
    m.height = height;
    return true;
}

void remap(const uint8_t* __restrict source, uint8_t* __restrict dest,
           const uint32_t* __restrict entries, size_t count) {
    size_t k = 0;
    for (; k + 16 <= count; k += 16) {
        dest[k + 0] = source[entries[k + 0]];
        dest[k + 1] = source[entries[k + 1]];
        dest[k + 2] = source[entries[k + 2]];
        dest[k + 3] = source[entries[k + 3]];
        dest[k + 4] = source[entries[k + 4]];
        dest[k + 5] = source[entries[k + 5]];
        dest[k + 6] = source[entries[k + 6]];
        dest[k + 7] = source[entries[k + 7]];
        dest[k + 8] = source[entries[k + 8]];
        dest[k + 9] = source[entries[k + 9]];
        dest[k + 10] = source[entries[k + 10]];
        dest[k + 11] = source[entries[k + 11]];
        dest[k + 12] = source[entries[k + 12]];
        dest[k + 13] = source[entries[k + 13]];
        dest[k + 14] = source[entries[k + 14]];
        dest[k + 15] = source[entries[k + 15]];
    }
    for (; k < count; ++k) dest[k] = source[entries[k]];
}

}  // namespace

void loadTranslationTables() {
    freeTranslationTables();
    const size_t entries = static_cast<size_t>(geometry.bufferWidth) * static_cast<size_t>(geometry.bufferHeight);
    if (!allocateMap(entries)) {
        if (entries > 0) warnFile("*.tab", "not enough memory for the translation map");
        return;
    }
    loadTableFiles();
}

void applyTranslationTable() {
    const int32_t index = engine.translationIndex;
    if (translationTableCount() <= 1 || index <= 0 || index >= translationTableCount()) return;
    if (engine.workBuffer == nullptr || engine.secondBuffer == nullptr) return;
    const int32_t width = geometry.bufferWidth;
    const int32_t height = geometry.bufferHeight;
    if (width <= 0 || height <= 0 || !mapReady(index, width, height)) return;

    engine.workBuffer[0] = 0;  // every entry that names no source reads this pixel
    remap(engine.workBuffer, engine.secondBuffer, map().entries.get(),
          static_cast<size_t>(width) * static_cast<size_t>(height));
    swapBuffers();
}

void freeTranslationTables() {
    for (auto& table : resources.tables) table.reset();
    resources.tablesLoaded = 0;
    map() = TranslationMap{};
}

int32_t translationTableCount() { return resources.tablesLoaded + 1; }

int64_t translationMapBuilds() { return resources.mapBuilds; }

void failTranslationMapAllocationForTests(bool fail) { resources.failMapAllocation = fail; }

}  // namespace lv
