/*
 * Packs every bar's icons into one texture, places the bars along the window's edges each frame,
 * and draws them as image buttons through Dear ImGui. build() has to run before draw(), because
 * each button reads atlas_, firstIcon_ and iconCount_ to find its icon. layout() has to run before
 * draw() in each frame, because drawBar() reads the mins_ and maxes_ it writes. sides_ starts as a
 * copy of each bar's side and is changed only by the dock menu; the change shows at the next
 * layout().
 */
#include "platform/sdl/imgui_toolbars.h"

#include <SDL.h>

#include <iterator>

#include "platform/sdl/imgui_session.h"
#include "platform/sdl/imgui_theme.h"

namespace lv {

namespace {

constexpr float kButtonPadding = 3.0F;  // around the icon, inside the button's edge
constexpr float kBarPadding = 2.0F;     // around the buttons, inside the bar's edge
constexpr float kSeparatorGap = 8.0F;
// A 16x15 icon gives a 22x21 button.
constexpr float kButtonWidth = kToolIconWidth + 2 * kButtonPadding;
constexpr float kButtonHeight = kToolIconHeight + 2 * kButtonPadding;

// How far a bar reaches out from the edge it is docked on.
float thickness(bool horizontal) {
    // With a 21-pixel button height, a top or bottom bar reaches 21 + 2 * 2 = 25 pixels.
    return (horizontal ? kButtonHeight : kButtonWidth) + 2 * kBarPadding;
}

// Pairs with kSides by index, so drawDockMenu() can name each side. The order also sets layout():
// all top and bottom rows claim their space before any column does.
constexpr const char* kSideNames[] = {"Top", "Bottom", "Left", "Right"};
constexpr DockSide kSides[] = {DockSide::Top, DockSide::Bottom, DockSide::Left, DockSide::Right};

}  // namespace

// A linear search in which the first entry with a matching id wins.
const CommandText* findCommandText(const std::vector<CommandText>& texts, CommandId id) {
    for (const CommandText& text : texts) {
        if (text.id == id) return &text;
    }
    return nullptr;
}

ToolBarSet::ToolBarSet(ImGuiSession& session, const std::vector<ToolBar>& bars)
    : session_(session),
      bars_(bars),
      mins_(bars.size()),
      maxes_(bars.size()),
      firstIcon_(bars.size()) {
    // Holds each bar's side in its own vector, because bars_ is read-only and the dock menu has to
    // move bars.
    for (const ToolBar& bar : bars) sides_.push_back(bar.side);
}

ToolBarSet::~ToolBarSet() {
    // atlas_ stays null when build() never ran, found no icons, or failed.
    if (atlas_ != nullptr) SDL_DestroyTexture(atlas_);
}

bool ToolBarSet::build(std::string& error) {
    iconCount_ = 0;
    for (size_t b = 0; b < bars_.size(); ++b) {
        const ToolBar& bar = bars_[b];
        for (const ToolButton& button : bar.buttons) {
            // Separators (kNoCommand) take no icon. Any other button must index an icon of its own
            // bar.
            if (button.id != kNoCommand &&
                (button.icon < 0 || static_cast<size_t>(button.icon) >= bar.icons.size())) {
                error = "tool bar \"" + bar.name + "\" has a button without an icon";
                return false;
            }
        }
        // Gives each bar's offset into the atlas. Bars with 3 and 5 icons get 0 and 3, and
        // iconCount_ becomes 8.
        firstIcon_[b] = iconCount_;
        iconCount_ += static_cast<int32_t>(bar.icons.size());
    }
    // With no icons every button is a separator, so drawButton() never divides by iconCount_ and
    // no texture is needed.
    if (iconCount_ == 0) return true;
    std::vector<uint32_t> pixels(static_cast<size_t>(iconCount_) * kToolIconWidth *
                                 kToolIconHeight);
    // The atlas is a single row of icons. Pixel (x, y) of icon 2 in an 8-icon, 16-wide atlas lands
    // at y * 128 + 32 + x.
    const size_t rowPixels = static_cast<size_t>(iconCount_) * kToolIconWidth;
    int32_t column = 0;
    for (const ToolBar& bar : bars_) {
        for (const ToolIcon& icon : bar.icons) {
            for (int32_t y = 0; y < kToolIconHeight; ++y) {
                for (int32_t x = 0; x < kToolIconWidth; ++x) {
                    pixels[static_cast<size_t>(y) * rowPixels +
                           static_cast<size_t>(column * kToolIconWidth + x)] =
                        icon[static_cast<size_t>(y * kToolIconWidth + x)];
                }
            }
            ++column;
        }
    }
    atlas_ = session_.createTexture(pixels.data(), iconCount_ * kToolIconWidth, kToolIconHeight);
    if (atlas_ == nullptr) {
        error = std::string("cannot make the tool bar icons: ") + SDL_GetError();
        return false;
    }
    return true;
}

// Each bar takes a row (or column) of its own along its edge; the first bar docked on an
// edge lies nearest to it. Rows go first, so the columns fit between them.
void ToolBarSet::layout(ImVec2& min, ImVec2& max) {
    for (const DockSide side : kSides) {
        for (size_t b = 0; b < bars_.size(); ++b) {
            if (sides_[b] != side) continue;
            const float reach = thickness(horizontal(b));
            // From (0,0)-(640,480), a 25-pixel top bar gets (0,0)-(640,25) and min.y becomes 25. A
            // left bar after it gets (0,25)-(25,480).
            switch (side) {
                case DockSide::Top:
                    mins_[b] = min;
                    maxes_[b] = ImVec2(max.x, min.y + reach);
                    min.y += reach;
                    break;
                case DockSide::Bottom:
                    mins_[b] = ImVec2(min.x, max.y - reach);
                    maxes_[b] = max;
                    max.y -= reach;
                    break;
                case DockSide::Left:
                    mins_[b] = min;
                    maxes_[b] = ImVec2(min.x + reach, max.y);
                    min.x += reach;
                    break;
                case DockSide::Right:
                    mins_[b] = ImVec2(max.x - reach, min.y);
                    maxes_[b] = max;
                    max.x -= reach;
                    break;
            }
        }
    }
}

CommandId ToolBarSet::draw(CommandTarget& target, const std::vector<CommandText>& texts,
                           CommandId& hovered) {
    // Reset each frame, so it stays kNoCommand when no button is under the pointer.
    hovered = kNoCommand;
    CommandId chosen = kNoCommand;
    for (size_t b = 0; b < bars_.size(); ++b) {
        const CommandId clicked = drawBar(b, target, texts, hovered);
        // When more than one bar reports a click, the last bar's command wins.
        if (clicked != kNoCommand) chosen = clicked;
    }
    return chosen;
}

CommandId ToolBarSet::drawBar(size_t bar, CommandTarget& target,
                              const std::vector<CommandText>& texts, CommandId& hovered) {
    const ImVec2 size(maxes_[bar].x - mins_[bar].x, maxes_[bar].y - mins_[bar].y);
    // A bar squeezed to nothing by a small window is skipped whole, with no child window and no
    // menu.
    if (size.x <= 0.0F || size.y <= 0.0F) return kNoCommand;
    ImGui::SetCursorScreenPos(mins_[bar]);
    // Keeps the "##bar" children of different bars apart.
    ImGui::PushID(static_cast<int>(bar));
    CommandId chosen = kNoCommand;
    if (ImGui::BeginChild("##bar", size, false,
                          ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse)) {
        drawEdge(ImGui::GetWindowDrawList(), mins_[bar], maxes_[bar], false);
        const bool across = horizontal(bar);
        ImVec2 at(mins_[bar].x + kBarPadding, mins_[bar].y + kBarPadding);
        for (const ToolButton& button : bars_[bar].buttons) {
            if (button.id == kNoCommand) {
                (across ? at.x : at.y) += kSeparatorGap;
                continue;
            }
            if (drawButton(bar, button, at, target, texts, hovered)) chosen = button.id;
            (across ? at.x : at.y) += across ? kButtonWidth : kButtonHeight;
        }
        // Called inside the child, so a right click over this bar's area opens this bar's menu.
        drawDockMenu(bar);
    }
    // Dear ImGui needs EndChild() even when BeginChild() returned false.
    ImGui::EndChild();
    ImGui::PopID();
    return chosen;
}

bool ToolBarSet::drawButton(size_t bar, const ToolButton& button, ImVec2 at, CommandTarget& target,
                            const std::vector<CommandText>& texts, CommandId& hovered) {
    const CommandState state = target.commandState(button.id);
    // Gives the icon's horizontal span in the atlas. The first icon at 3, icon 1, in 8 icons gives
    // u0 = 4/8 and u1 = 5/8.
    const float u0 =
        static_cast<float>(firstIcon_[bar] + button.icon) / static_cast<float>(iconCount_);
    const float u1 =
        static_cast<float>(firstIcon_[bar] + button.icon + 1) / static_cast<float>(iconCount_);
    ImGui::SetCursorScreenPos(at);
    ImGui::PushID(button.id);
    ImGui::BeginDisabled(!state.enabled);
    // No frame border, since drawEdge() draws the button's edge instead.
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0F);
    // A checked button stays pressed in, on a lighter face.
    ImGui::PushStyleColor(ImGuiCol_Button, state.checked
                                               ? ImVec4(0.88F, 0.88F, 0.88F, 1.0F)
                                               : ImGui::GetStyleColorVec4(ImGuiCol_Button));
    const bool pressed = ImGui::ImageButton(
        static_cast<ImTextureID>(atlas_), ImVec2(kToolIconWidth, kToolIconHeight), ImVec2(u0, 0.0F),
        ImVec2(u1, 1.0F), static_cast<int>(kButtonPadding));
    // Read straight after the button, while the item is still the last one. A button held down by
    // the mouse draws sunken.
    const bool held = ImGui::IsItemActive();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    ImGui::EndDisabled();
    // Drawn after the button so the edge lies over its face.
    drawEdge(ImGui::GetWindowDrawList(), ImGui::GetItemRectMin(), ImGui::GetItemRectMax(),
             state.checked || held);
    // A disabled button still shows its tip and reports hover.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        hovered = button.id;
        const CommandText* text = findCommandText(texts, button.id);
        if (text != nullptr && !text->toolTip.empty()) {
            // Tool tips on pale yellow, as the desktop showed them.
            ImGui::PushStyleColor(ImGuiCol_PopupBg, ImVec4(1.0F, 1.0F, 0.88F, 1.0F));
            ImGui::SetTooltip("%s", text->toolTip.c_str());
            ImGui::PopStyleColor();
        }
    }
    ImGui::PopID();
    // A press of a disabled button never counts as a click.
    return pressed && state.enabled;
}

// The bar's context menu moves it to another edge of the window.
void ToolBarSet::drawDockMenu(size_t bar) {
    // Opens on a right click over the bar's child window and returns at once when the menu is not
    // open.
    if (!ImGui::BeginPopupContextWindow("##dock")) return;
    if (!bars_[bar].name.empty()) {
        ImGui::TextDisabled("%s", bars_[bar].name.c_str());
        ImGui::Separator();
    }
    for (size_t s = 0; s < std::size(kSides); ++s) {
        // Checks the bar's current side. A choice takes effect at the next layout().
        if (ImGui::MenuItem(kSideNames[s], nullptr, sides_[bar] == kSides[s]))
            sides_[bar] = kSides[s];
    }
    ImGui::EndPopup();
}

}  // namespace lv
