/*
 * Keeps the single Platform record, built empty on the first call to platform().
 */
#include "platform/platform.h"

namespace lv {

Platform& platform() {
    static Platform installed;
    return installed;
}

}  // namespace lv
