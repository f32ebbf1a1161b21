#include "platform/sdl/imgui_modal.h"

#include <imgui_internal.h>

namespace lv {

bool ModalLayer::begin(int32_t depth) {
    if (!opened_) {
        name_ = title();
        name_ += "##modal";
        name_ += std::to_string(depth);
        id_ = ImGui::GetID(name_.c_str());
        ImGui::OpenPopup(id_);
        opened_ = true;
    }
    placeWindow();
    bool open = true;
    if (unpadded()) ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0F, 0.0F));
    const bool shown = ImGui::BeginPopupModal(name_.c_str(), &open, windowFlags());
    if (unpadded()) ImGui::PopStyleVar();
    if (!shown) {
        if (!open) onCloseRequest();
        return false;
    }
    drawContents();
    return true;
}

// A modal popup that is no longer drawn would otherwise stay on ImGui's stack and keep every
// window under it from taking input.
void ModalLayer::close() {
    if (!opened_) return;
    ImGuiContext& context = *ImGui::GetCurrentContext();
    for (int level = 0; level < context.OpenPopupStack.Size; ++level) {
        if (context.OpenPopupStack[level].PopupId == id_) {
            ImGui::ClosePopupToLevel(level, true);
            break;
        }
    }
    opened_ = false;
}

}  // namespace lv
