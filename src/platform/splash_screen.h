#pragma once
// The splash picture shown while the program starts.
#include "platform/picture.h"

namespace lv {

class SplashScreen {
public:
    virtual ~SplashScreen() = default;

    // Called once at start-up, before the frame exists. Shows the picture in a borderless
    // window centred on the screen, painted before it returns. False when it cannot show
    // (no display, a picture whose pixels do not match its size); start-up goes on without.
    virtual bool showSplash(const Picture& picture) = 0;
    // Removes the splash window; nothing when none shows.
    virtual void hideSplash() = 0;
};

}  // namespace lv
