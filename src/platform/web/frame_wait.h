#pragma once
// The one place the run hands the browser back its event loop: until its next animation
// frame. The engine's loop never returns to the browser by itself; the clock's sleeps and the
// display's presents wait here (with asyncify), so the page stays alive and pictures show.

namespace lv {

// Waits for the browser's next animation frame; returns the time then, in milliseconds of
// the page's clock. Only on the engine's run, never from a callback of the browser.
double waitForAnimationFrame();
// The page's clock at the last return of waitForAnimationFrame (0 before the first).
double lastAnimationFrameMs();

}  // namespace lv
