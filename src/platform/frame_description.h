#pragma once
// The menu window as data: the menu bar, the tool bars with their icons, the status bar's
// indicators and the texts shown for each command. The shell describes the frame with these;
// a frame window only draws them.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lv {

using CommandId = int32_t;
constexpr CommandId kNoCommand = 0;  // a separator in menus and tool bars

// One menu entry. "&" before a letter marks its mnemonic ("&&" is a plain "&"); an entry
// with the id kNoCommand is a separator.
struct MenuItem {
    std::string text;
    CommandId id = kNoCommand;
};

struct MenuPopup {
    std::string text;  // as shown in the bar; Alt with its mnemonic opens the popup
    std::vector<MenuItem> items;
};

struct MenuBar {
    std::vector<MenuPopup> popups;
};

// Tool bar icons: 16x15 pixels of 0xAARRGGBB, rows top to bottom.
constexpr int32_t kToolIconWidth = 16;
constexpr int32_t kToolIconHeight = 15;
using ToolIcon = std::array<uint32_t, kToolIconWidth * kToolIconHeight>;

struct ToolButton {
    CommandId id = kNoCommand;  // kNoCommand: a separator
    int32_t icon = -1;          // index into the bar's icons; -1 for a separator
};

enum class DockSide : int32_t { Top, Bottom, Left, Right };

struct ToolBar {
    std::string name;  // shown in its context menu
    std::vector<ToolButton> buttons;
    std::vector<ToolIcon> icons;
    DockSide side = DockSide::Top;  // where it starts; the user may move it from its context menu
};

enum class StatusIndicator : int32_t { CapsLock, NumLock, ScrollLock };

// The status-bar prompt and the tool tip of one command; either may be empty.
struct CommandText {
    CommandId id = kNoCommand;
    std::string prompt;
    std::string toolTip;
};

// Everything the frame window shows, in the order it is laid out.
struct FrameDescription {
    std::string windowClass;  // the name the single-instance claim knows the program by
    std::string title;
    MenuBar menu;
    std::vector<ToolBar> toolBars;  // docked in this order, first nearest the menu bar
    std::vector<StatusIndicator> indicators;
    std::vector<CommandText> texts;
    std::string idlePrompt;  // the status-bar prompt when nothing is highlighted
};

// What an update handler says of a command.
struct CommandState {
    bool enabled = true;
    bool checked = false;
};

}  // namespace lv
