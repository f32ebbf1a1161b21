#pragma once
// The frame's tool bars: rows (or columns) of 16x15 icon buttons docked on the sides of the
// window, in the order given, each movable to another side from its context menu.
#include <imgui.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/frame_window.h"

struct SDL_Texture;

namespace lv {

class ImGuiSession;

class ToolBarSet {
  public:
    // `bars` must outlive this set.
    ToolBarSet(ImGuiSession& session, const std::vector<ToolBar>& bars);
    ~ToolBarSet();
    ToolBarSet(const ToolBarSet&) = delete;
    ToolBarSet& operator=(const ToolBarSet&) = delete;

    // Puts every icon into one texture, once. False with `error` set when a button names an
    // icon its bar does not have, or the texture cannot be made.
    bool build(std::string& error);

    // Places the bars along the edges of [min, max) and shrinks it to what they leave free.
    // Called at the start of every frame drawn.
    void layout(ImVec2& min, ImVec2& max);

    // Draws the bars inside the started frame. Each button shows what `target` says of its
    // command, and its tool tip while the pointer rests on it. Returns the command of the
    // button clicked (kNoCommand: none); `hovered` gets the command under the pointer.
    CommandId draw(CommandTarget& target, const std::vector<CommandText>& texts,
                   CommandId& hovered);

  private:
    bool horizontal(size_t bar) const {
        return sides_[bar] == DockSide::Top || sides_[bar] == DockSide::Bottom;
    }
    CommandId drawBar(size_t bar, CommandTarget& target, const std::vector<CommandText>& texts,
                      CommandId& hovered);
    bool drawButton(size_t bar, const ToolButton& button, ImVec2 at, CommandTarget& target,
                    const std::vector<CommandText>& texts, CommandId& hovered);
    void drawDockMenu(size_t bar);

    ImGuiSession& session_;
    const std::vector<ToolBar>& bars_;
    std::vector<DockSide> sides_;  // where each bar is docked; written by its context menu
    std::vector<ImVec2> mins_;     // each bar's place; written by layout()
    std::vector<ImVec2> maxes_;
    std::vector<int32_t> firstIcon_;  // each bar's first icon in the atlas; written by build()
    int32_t iconCount_ = 0;
    SDL_Texture* atlas_ = nullptr;  // every icon in one row; written by build()
};

// The text of a command, or null when it has none.
const CommandText* findCommandText(const std::vector<CommandText>& texts, CommandId id);

}  // namespace lv
