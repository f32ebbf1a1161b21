#pragma once
// The frame window's contents drawn with Dear ImGui: the menu bar with its mnemonics, the tool
// bars, the view with its text and the status bar with the prompt and the key indicators.
// Drawing never runs a command: what the user chose is handed back, and the toolkit runs it
// once the ImGui frame has ended.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sdl/imgui_mnemonic.h"
#include "platform/sdl/imgui_toolbars.h"
#include "platform/frame_window.h"

namespace lv {

class ImGuiSession;

// What one drawn frame asks of the toolkit.
struct FrameOutcome {
    CommandId chosen = kNoCommand;  // an enabled item or button the user chose
    bool menuOpened = false;        // a popup of the bar opened: call onInitMenu, redraw
    bool changed = false;           // what the pointer is over changed: draw again soon
};

class FrameView {
  public:
    // `target` must outlive the view.
    FrameView(ImGuiSession& session, const FrameDescription& description, CommandTarget& target);

    // Makes what the bars need once. False with `error` set when a bar cannot be built.
    bool build(std::string& error);

    MenuBar& menuBar() { return description_.menu; }
    void setViewText(const std::string& text) { viewText_ = text; }
    void setStatusNote(const std::string& text) { statusNote_ = text; }
    CommandTarget& target() { return target_; }

    // Draws the whole frame inside the started ImGui frame. With `interactive` false (a
    // dialog is over it) nothing the user does counts.
    FrameOutcome draw(bool interactive);
    // Asks the target again about the items of the open popup; called after onInitMenu.
    void refreshMenuStates();
    // A key pressed between runs: Alt with a mnemonic opens its popup; in an open popup a
    // mnemonic, or Enter on the highlighted item, chooses it. Returns that command, or
    // kNoCommand.
    CommandId onKey(const SDL_KeyboardEvent& key);

  private:
    void drawMenuBar(bool interactive, FrameOutcome& outcome);
    void drawPopupItems(const MenuPopup& popup, bool current, bool interactive,
                        FrameOutcome& outcome);
    void drawView(ImVec2 min, ImVec2 max);
    void drawStatusBar(ImVec2 min, ImVec2 max);
    CommandState menuState(size_t item, CommandId id) const;
    int32_t popupWithKey(int32_t keycode);
    CommandId itemWithKey(int32_t keycode);

    FrameDescription description_;  // the shell's frame; its menu bar changes in onInitMenu
    CommandTarget& target_;
    ToolBarSet toolBars_;
    std::string viewText_;  // written by setViewText()
    std::string statusNote_;  // written by setStatusNote(); the idle prompt when empty

    // The menu, as the last frame left it; written by draw() and onKey().
    int32_t openPopup_ = -1;                // the popup of the bar that shows; -1: none
    int32_t requestedPopup_ = -1;           // a popup Alt and its mnemonic asked to open
    bool closeMenus_ = false;               // a key chose an item: close the popup
    CommandId highlighted_ = kNoCommand;    // the item or button the prompt is about
    std::vector<CommandState> menuStates_;  // of the open popup's items, asked when it opened

    // Reused for every label drawn, so that drawing allocates nothing once warm.
    MnemonicLabel label_;
    std::string idBuffer_;
};

}  // namespace lv
