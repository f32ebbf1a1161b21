#pragma once
// The frame window as data: its menu, tool bars, status bar and the texts of its commands.
#include <string>

#include "platform/frame_description.h"
#include "shell/shell_state.h"

namespace lv {

// The name the frame's window is known by; a second copy looks for it.
constexpr const char* kWindowClass = "Lumivex98";
constexpr const char* kIdlePrompt = "Ready";

// The frame for a document named `documentPath` (empty: a new, untitled one). The mail
// address of `links` shows in the prompt of the Email command.
FrameDescription frameDescription(const Addresses& links, const std::string& documentPath);

// The window title: the document's name, then the program's title.
std::string windowTitle(const std::string& documentPath);

// True for the commands the menu carries a check mark on from the start; a command nobody
// handles keeps it.
bool checkedInMenuResource(CommandId id);

}  // namespace lv
