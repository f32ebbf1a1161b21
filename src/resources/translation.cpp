#include "resources/translation.h"

namespace lv {

void loadTranslationTables() {}
void applyTranslationTable() {}
void freeTranslationTables() {}
int32_t translationTableCount() { return 1; }

}  // namespace lv
