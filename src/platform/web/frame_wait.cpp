#include "platform/web/frame_wait.h"

#include <emscripten.h>

namespace {

// clang-format off
// The time spent waiting is added up in Module.lumi.idleMs: the page's speed meter reads it.
EM_ASYNC_JS(double, lumiAwaitAnimationFrame, (), {
    const asked = performance.now();
    const now = await new Promise((resolve) => requestAnimationFrame(() => resolve(performance.now())));
    Module.lumi.idleMs += now - asked;
    return now;
});
// clang-format on

double lastFrameMs = 0;

}  // namespace

namespace lv {

double waitForAnimationFrame() {
    lastFrameMs = lumiAwaitAnimationFrame();
    return lastFrameMs;
}

double lastAnimationFrameMs() { return lastFrameMs; }

}  // namespace lv
