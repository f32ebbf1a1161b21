/*
 * Draws a modal message box with Dear ImGui and turns a key or a click into one answer. buttonsOf
 * gives the box's buttons from left to right, and both onKey and drawContents read them from it,
 * so Enter presses the button the row shows first. Every answer goes through answerWith, which
 * keeps only the first and marks the layer done, after which answer() holds it.
 */
#include "platform/sdl/imgui_message_box.h"

#include <algorithm>
#include <utility>

namespace lv {

namespace {

// Sizes in pixels: each button is kButtonWidth by kButtonHeight, and the text runs kTextWidth past
// its margin before it wraps.
constexpr float kButtonWidth = 75.0F;
constexpr float kButtonHeight = 23.0F;
constexpr float kTextWidth = 420.0F;  // longer lines wrap
constexpr float kMargin = 12.0F;

struct ButtonSpec {
    const char* label;
    MessageBoxAnswer answer;
};

// The buttons of a box, left to right; the first is the one Enter presses.
int buttonsOf(MessageBoxButtons buttons, ButtonSpec (&out)[2]) {
    switch (buttons) {
        case MessageBoxButtons::Ok:
            out[0] = {"OK", MessageBoxAnswer::Ok};
            return 1;
        case MessageBoxButtons::OkCancel:
            out[0] = {"OK", MessageBoxAnswer::Ok};
            out[1] = {"Cancel", MessageBoxAnswer::Cancel};
            return 2;
        case MessageBoxButtons::YesNo:
            out[0] = {"Yes", MessageBoxAnswer::Yes};
            out[1] = {"No", MessageBoxAnswer::No};
            return 2;
    }
    // Reached only for a value outside the three kinds; such a box has no buttons, and Enter then
    // answers nothing.
    return 0;
}

}  // namespace

MessageBoxLayer::MessageBoxLayer(std::string text, std::string caption, MessageBoxButtons buttons)
    : text_(std::move(text)), caption_(std::move(caption)), buttons_(buttons) {}

void MessageBoxLayer::answerWith(MessageBoxAnswer answer) {
    // Only the first answer counts: a click and a key in the same frame, or a close after a key,
    // leave the earlier answer in place.
    if (done()) return;
    answer_ = answer;
    finish();
}

void MessageBoxLayer::onKey(const SDL_KeyboardEvent& key) {
    const SDL_Keycode code = key.keysym.sym;
    if (code == SDLK_RETURN || code == SDLK_KP_ENTER) {
        ButtonSpec specs[2];
        // specs[0] is the leftmost button, OK or Yes; a count of zero leaves the box unanswered.
        if (buttonsOf(buttons_, specs) > 0) answerWith(specs[0].answer);
    } else if (code == SDLK_ESCAPE) {
        answerWith(closedMessageBoxAnswer(buttons_));
    } else if (buttons_ == MessageBoxButtons::YesNo && (code == SDLK_y || code == SDLK_n)) {
        answerWith(code == SDLK_y ? MessageBoxAnswer::Yes : MessageBoxAnswer::No);
    }
}

void MessageBoxLayer::placeWindow() {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The pivot of (0.5, 0.5) puts the window's centre rather than its corner at the display's
    // centre, and ImGuiCond_Always keeps it there on every frame while the box sizes itself to its
    // contents.
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5F, display.y * 0.5F), ImGuiCond_Always,
                            ImVec2(0.5F, 0.5F));
}

ImGuiWindowFlags MessageBoxLayer::windowFlags() const {
    return ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove |
           ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse;
}

void MessageBoxLayer::drawContents() {
    ButtonSpec specs[2];
    const int count = buttonsOf(buttons_, specs);
    ImGui::Dummy(ImVec2(0.0F, kMargin * 0.5F));
    ImGui::Indent(kMargin);
    // The wrap position is in window coordinates, so it is measured from the indented cursor and
    // the text wraps kTextWidth past the margin.
    const float wrapAt = ImGui::GetCursorPos().x + kTextWidth;
    ImGui::PushTextWrapPos(wrapAt);
    ImGui::TextUnformatted(text_.c_str());
    ImGui::PopTextWrapPos();
    ImGui::Unindent(kMargin);
    ImGui::Dummy(ImVec2(0.0F, kMargin));

    // The buttons sit centred under the text, with a margin either side.
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    // With an item spacing of 8, two buttons take 2 × 75 + 1 × 8 = 158 pixels and one button takes
    // 75.
    const float row =
        static_cast<float>(count) * kButtonWidth + static_cast<float>(count - 1) * spacing;
    // The row is at least as wide as the buttons plus a margin each side: if less room is left,
    // the width is 158 + 24 = 182 and the row starts (182 − 158) / 2 = 12 pixels in.
    const float width = std::max(ImGui::GetContentRegionAvail().x, row + 2.0F * kMargin);
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (width - row) * 0.5F);
    for (int i = 0; i < count; ++i) {
        if (i > 0) ImGui::SameLine();
        if (ImGui::Button(specs[i].label, ImVec2(kButtonWidth, kButtonHeight)))
            answerWith(specs[i].answer);
    }
    // A spacer the full computed width, so that the window, which sizes itself to its contents, is
    // wide enough for the centring above to hold.
    ImGui::Dummy(ImVec2(width, kMargin * 0.5F));
}

}  // namespace lv
