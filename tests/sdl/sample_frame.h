#pragma once
// A small frame for the toolkit's tests and preview: three menus, two tool bars whose icons
// are plain coloured squares, the key indicators and a few prompts.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/frame_window.h"

namespace lv::test {

constexpr CommandId kRunCommand = 100;
constexpr CommandId kDemoCommand = 101;
constexpr CommandId kGreyCommand = 102;
constexpr CommandId kAboutCommand = 103;
constexpr CommandId kExitCommand = 104;
constexpr CommandId kAskCommand = 105;

// Icon colours, one per icon: what the tests look for in the tool bar's row.
constexpr uint32_t kIconColours[] = {0xFFE01010, 0xFF10C010, 0xFF1010E0, 0xFFE0C000};

// A square of `argb` with a transparent border of two pixels.
inline ToolIcon squareIcon(uint32_t argb) {
    ToolIcon icon{};
    for (int32_t y = 2; y < kToolIconHeight - 2; ++y) {
        for (int32_t x = 2; x < kToolIconWidth - 2; ++x)
            icon[static_cast<size_t>(y * kToolIconWidth + x)] = argb;
    }
    return icon;
}

inline FrameDescription sampleFrame() {
    FrameDescription frame;
    frame.windowClass = "LumivexToolkitTest";
    frame.title = "Toolkit test";
    frame.menu.popups = {
        {"&File", {{"&Run Lumivex98", kRunCommand}, {"", kNoCommand}, {"E&xit", kExitCommand}}},
        {"Options",
         {{"&Demo Mode", kDemoCommand}, {"&Grey", kGreyCommand}, {"As&k", kAskCommand}}},
        {"&Help", {{"&About...", kAboutCommand}}},
    };
    ToolBar main;
    main.name = "Main";
    main.icons = {squareIcon(kIconColours[0]), squareIcon(kIconColours[1])};
    main.buttons = {{kRunCommand, 0}, {kNoCommand, -1}, {kDemoCommand, 1}};
    ToolBar links;
    links.name = "Links";
    links.icons = {squareIcon(kIconColours[2]), squareIcon(kIconColours[3])};
    links.buttons = {{kAboutCommand, 0}, {kGreyCommand, 1}};
    frame.toolBars = {main, links};
    frame.indicators = {StatusIndicator::CapsLock, StatusIndicator::NumLock,
                        StatusIndicator::ScrollLock};
    frame.texts = {{kRunCommand, "Run with the current settings", "Run"},
                   {kDemoCommand, "Demo mode - no audio", "Demo mode"},
                   {kAboutCommand, "Show the program's information", "About"}};
    frame.idlePrompt = "Ready";
    return frame;
}

// A target that records what it is told and keeps a demo flag and a greyed command.
class RecordingTarget : public CommandTarget {
  public:
    CommandState commandState(CommandId id) override {
        ++stateQueries;
        if (id == kGreyCommand) return {false, false};
        if (id == kDemoCommand) return {true, demo};
        return {};
    }
    void onCommand(CommandId id) override {
        commands.push_back(id);
        if (id == kDemoCommand) demo = !demo;
        auto action = actions.find(id);
        if (action != actions.end()) action->second();
    }
    void onInitMenu() override { ++menuInits; }
    void onMessage(const WindowMessage& message) override { messages.push_back(message.kind); }

    bool demo = false;
    int32_t stateQueries = 0;
    int32_t menuInits = 0;
    std::vector<CommandId> commands;
    std::vector<MessageKind> messages;
    std::map<CommandId, std::function<void()>>
        actions;  // what a command does besides being recorded
};

}  // namespace lv::test
