#pragma once
// The pictures of the menu window, all drawn here in code: the tool bar icons, the splash
// picture, the program's icon and the tip of the day's light bulb.
#include <vector>

#include "platform/frame_description.h"
#include "platform/picture.h"

namespace lv {

// Icons in button order: Run, No Video, Locked, 3D, Demo Mode.
std::vector<ToolIcon> mainToolBarIcons();
// Control CD, Stop, Play, Pause, Eject.
std::vector<ToolIcon> cdToolBarIcons();
// Email, Web Site, Dev Web Site, About.
std::vector<ToolIcon> linksToolBarIcons();

constexpr int32_t kSplashWidth = 400;
constexpr int32_t kSplashHeight = 300;
// Flames rising behind the program's name.
Picture splashPicture();
// A 32x32 flame with the program's initial, for the about box.
Picture programIcon();
// The same icon drawn afresh at size x size pixels (16 or more), for the desktop's menus.
Picture programIconOfSize(int32_t size);

constexpr int32_t kBulbWidth = 40;
constexpr int32_t kBulbHeight = 53;
// A lit light bulb on white.
const Picture& bulbPicture();

}  // namespace lv
