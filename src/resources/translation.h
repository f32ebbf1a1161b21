#pragma once
#include <cstdint>

#include "resources/resource_state.h"

namespace lv {

// Translation tables: "*.tab" files of 16-bit little-endian source indices on a 320 x 200
// grid. Applying the table in use moves every pixel of the buffer along the map.
constexpr int32_t kTranslationGridWidth = 320;
constexpr int32_t kTranslationGridHeight = 200;
constexpr int32_t kTranslationTableValues = 65536;

// Allocates the converted map for the current buffer size and loads up to 20 tables from the
// current directory. When the map cannot be allocated no table is loaded, so translation
// stays off for the run.
void loadTranslationTables();
// Remaps the work buffer into the second buffer through the table in use and swaps the
// engine's two buffer views (swapBuffers), so the result is the work buffer again.
// Does nothing without tables or with index 0 or an index past the last table.
void applyTranslationTable();
// Releases the converted map and every loaded table.
void freeTranslationTables();
// Tables loaded plus one (index 0 means no table).
int32_t translationTableCount();

// How many times the converted map has been built since program start. For tests.
int64_t translationMapBuilds();
// Makes the next allocations of the converted map fail. For tests.
void failTranslationMapAllocationForTests(bool fail);

}  // namespace lv
