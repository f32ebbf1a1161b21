#pragma once
#include <cstdint>

namespace lv {

void loadTranslationTables();
void applyTranslationTable();
void freeTranslationTables();
// Tables loaded plus one (index 0 means no table).
int32_t translationTableCount();

}  // namespace lv
