/*
 * Draws the main window as one full-screen ImGui window holding the menu bar, the tool bars, the
 * view area and a status bar with lock-key panes and a prompt. Each draw() returns a FrameOutcome:
 * the command chosen, whether a popup newly opened, and whether the highlighted command or the
 * open popup changed, so the caller knows to redraw. Menu item states come from the CommandTarget;
 * refreshMenuStates() caches them for the open popup, and drawMenuBar clears that cache whenever a
 * different popup opens. onKey never touches ImGui; it only sets requestedPopup_ or closeMenus_,
 * which the next draw applies and then resets.
 */
#include "platform/sdl/imgui_frame.h"

#include <imgui.h>

#include <cmath>

#include "platform/sdl/imgui_session.h"
#include "platform/sdl/imgui_theme.h"

namespace lv {

namespace {

constexpr float kPanePadding = 2.0F;  // between the status bar's panes and round them
constexpr float kTextInset = 4.0F;    // from a pane's edge to its text

// Any other value gets an empty name.
const char* indicatorName(StatusIndicator indicator) {
    switch (indicator) {
        case StatusIndicator::CapsLock:
            return "CAP";
        case StatusIndicator::NumLock:
            return "NUM";
        case StatusIndicator::ScrollLock:
            return "SCRL";
    }
    return "";
}

// Reads the lock bits of SDL's current modifier state.
bool indicatorLit(StatusIndicator indicator, SDL_Keymod mods) {
    switch (indicator) {
        case StatusIndicator::CapsLock:
            return (mods & KMOD_CAPS) != 0;
        case StatusIndicator::NumLock:
            return (mods & KMOD_NUM) != 0;
        case StatusIndicator::ScrollLock:
#if SDL_VERSION_ATLEAST(2, 0, 18)
            return (mods & KMOD_SCROLL) != 0;
#else
            return false;  // this SDL does not track Scroll Lock
#endif
    }
    return false;
}

bool isEnter(SDL_Keycode code) {
    return code == SDLK_RETURN || code == SDLK_KP_ENTER;
}

}  // namespace

FrameView::FrameView(ImGuiSession& session, const FrameDescription& description,
                     CommandTarget& target)
    : description_(description), target_(target), toolBars_(session, description_.toolBars) {}

bool FrameView::build(std::string& error) {
    return toolBars_.build(error);
}

FrameOutcome FrameView::draw(bool interactive) {
    FrameOutcome outcome;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The highlight is cleared each frame and set again by whatever is hovered, so both values are
    // saved first to detect a change.
    const CommandId highlightedBefore = highlighted_;
    const int32_t openBefore = openPopup_;
    highlighted_ = kNoCommand;

    ImGui::SetNextWindowPos(ImVec2(0.0F, 0.0F));
    ImGui::SetNextWindowSize(display);
    // The zero padding and border apply only to the frame window itself; they are popped right
    // after Begin so the widgets inside keep the defaults.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0F, 0.0F));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0F);
    constexpr ImGuiWindowFlags kFlags =
        ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
        ImGuiWindowFlags_MenuBar | ImGuiWindowFlags_NoBringToFrontOnFocus |
        ImGuiWindowFlags_NoScrollWithMouse;
    ImGui::Begin("##frame", nullptr, kFlags);
    ImGui::PopStyleVar(2);

    drawMenuBar(interactive, outcome);
    // The status bar is the font height plus 10: with a 13-pixel font it is 23 pixels tall.
    const float statusHeight = ImGui::GetFontSize() + 4.0F * kPanePadding + 2.0F;
    // The tool bar and view area begin under the menu bar, where the window's content starts.
    ImVec2 min(0.0F, ImGui::GetWindowPos().y + ImGui::GetCursorStartPos().y);
    ImVec2 max(display.x, display.y - statusHeight);
    toolBars_.layout(min, max);
    CommandId hoveredButton = kNoCommand;
    const CommandId clicked = toolBars_.draw(target_, description_.texts, hoveredButton);
    // While not interactive, a click chooses nothing, but hovering still sets the highlight.
    if (interactive && clicked != kNoCommand) outcome.chosen = clicked;
    if (hoveredButton != kNoCommand) highlighted_ = hoveredButton;
    drawView(min, max);
    drawStatusBar(ImVec2(0.0F, display.y - statusHeight), display);
    ImGui::End();

    outcome.changed = highlighted_ != highlightedBefore || openPopup_ != openBefore;
    return outcome;
}

void FrameView::drawMenuBar(bool interactive, FrameOutcome& outcome) {
    if (!ImGui::BeginMenuBar()) return;
    ImDrawList* bar = ImGui::GetWindowDrawList();
    // Where ImGui puts a menu name's text, from the cursor before it.
    const float textOffset = std::floor(ImGui::GetStyle().ItemSpacing.x * 0.5F);
    const float textDrop = ImGui::GetStyle().FramePadding.y;
    // Stays -1 when no popup is open this frame.
    int32_t shown = -1;
    const std::vector<MenuPopup>& popups = description_.menu.popups;
    for (size_t i = 0; i < popups.size(); ++i) {
        parseMnemonic(popups[i].text, label_);
        // The text alone would make the ID; the index keeps two popups of one name apart.
        idBuffer_ = label_.text;
        idBuffer_ += "##menu";
        idBuffer_ += std::to_string(i);
        const ImVec2 at = ImGui::GetCursorScreenPos();
        // An Alt+key request from onKey opens its popup only when input is live; the request is
        // dropped either way at the end of the frame.
        if (interactive && requestedPopup_ == static_cast<int32_t>(i))
            ImGui::OpenPopup(idBuffer_.c_str());
        const bool open = ImGui::BeginMenu(idBuffer_.c_str());
        // The mnemonic is underlined whether or not the popup is open.
        underlineMnemonic(bar, label_, at.x + textOffset, at.y + textDrop, kTextColour);
        if (!open) continue;
        shown = static_cast<int32_t>(i);
        // Set by onKey after it picks an item, so the popup closes in the same frame.
        if (closeMenus_) ImGui::CloseCurrentPopup();
        // `current` is true only when this popup was already open last frame; on its first frame,
        // items are drawn disabled and unchecked.
        drawPopupItems(popups[i], openPopup_ == shown, interactive, outcome);
        ImGui::EndMenu();
    }
    ImGui::EndMenuBar();
    // Both requests last one frame only.
    closeMenus_ = false;
    requestedPopup_ = -1;
    // A popup counts as newly opened only when it differs from last frame's; its cached states are
    // cleared, so state comes from the target until refreshMenuStates() runs.
    if (shown >= 0 && shown != openPopup_) outcome.menuOpened = true;
    if (shown != openPopup_) menuStates_.clear();
    openPopup_ = shown;
}

// `current`: the target was asked about these items when the popup opened. A popup that has
// just opened is drawn once without that, and that frame is not shown.
void FrameView::drawPopupItems(const MenuPopup& popup, bool current, bool interactive,
                               FrameOutcome& outcome) {
    for (size_t k = 0; k < popup.items.size(); ++k) {
        const MenuItem& item = popup.items[k];
        // An item whose id is kNoCommand is drawn as a separator.
        if (item.id == kNoCommand) {
            ImGui::Separator();
            continue;
        }
        parseMnemonic(item.text, label_);
        const CommandState state = current ? menuState(k, item.id) : CommandState{false, false};
        ImGui::PushID(static_cast<int>(k));
        ImDrawList* list = ImGui::GetWindowDrawList();
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const bool chosen =
            ImGui::MenuItem(label_.text.c_str(), nullptr, state.checked, state.enabled);
        // A disabled item's underline uses the shadow colour, matching its greyed text.
        underlineMnemonic(list, label_, at.x, at.y, state.enabled ? kTextColour : kEdgeShadow);
        // AllowWhenDisabled lets disabled items still show their prompt in the status bar.
        if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled) || ImGui::IsItemFocused()) {
            highlighted_ = item.id;
        }
        // Choosing takes a live frame and an enabled item; a click on a disabled item is ignored.
        if (chosen && interactive && state.enabled) outcome.chosen = item.id;
        ImGui::PopID();
    }
}

CommandState FrameView::menuState(size_t item, CommandId id) const {
    // When the cache is shorter than the popup, as before any refresh, the target is asked
    // directly.
    return item < menuStates_.size() ? menuStates_[item] : target_.commandState(id);
}

void FrameView::refreshMenuStates() {
    const std::vector<MenuPopup>& popups = description_.menu.popups;
    if (openPopup_ < 0 || static_cast<size_t>(openPopup_) >= popups.size()) {
        menuStates_.clear();
        return;
    }
    const std::vector<MenuItem>& items = popups[static_cast<size_t>(openPopup_)].items;
    menuStates_.resize(items.size());
    for (size_t k = 0; k < items.size(); ++k) {
        // Separators keep a default state and are never asked about.
        menuStates_[k] =
            items[k].id == kNoCommand ? CommandState{} : target_.commandState(items[k].id);
    }
}

void FrameView::drawView(ImVec2 min, ImVec2 max) {
    // An empty or inverted area draws nothing.
    if (max.x <= min.x || max.y <= min.y) return;
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(min, max, kViewColour);
    drawEdge(list, min, max, true);
    if (viewText_.empty()) return;
    list->PushClipRect(min, max, true);
    list->AddText(ImVec2(min.x + kTextInset, min.y + kTextInset), kTextColour, viewText_.c_str());
    list->PopClipRect();
}

void FrameView::drawStatusBar(ImVec2 min, ImVec2 max) {
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(min, max, kFaceColour);
    const float textY = min.y + (max.y - min.y - ImGui::GetFontSize()) * 0.5F;
    const SDL_Keymod mods = SDL_GetModState();
    float right = max.x - kPanePadding;
    // Panes are placed from the right edge, walking the list backwards, so on screen they read
    // left to right in list order.
    for (auto it = description_.indicators.rbegin(); it != description_.indicators.rend(); ++it) {
        const char* name = indicatorName(*it);
        // Every pane has the width of "SCRL", the widest name, so panes never shift as lights
        // change.
        const float width = ImGui::CalcTextSize("SCRL").x + 2.0F * kTextInset;
        const ImVec2 paneMin(right - width, min.y + kPanePadding);
        drawEdge(list, paneMin, ImVec2(right, max.y - kPanePadding), true);
        // An indicator that is off shows nothing, as the keyboard's own lights do.
        if (indicatorLit(*it, mods))
            list->AddText(ImVec2(paneMin.x + kTextInset, textY), kTextColour, name);
        right = paneMin.x - kPanePadding;
    }
    const ImVec2 promptMin(min.x + kPanePadding, min.y + kPanePadding);
    const ImVec2 promptMax(right, max.y - kPanePadding);
    // When the indicator panes fill the bar, the prompt pane is left out.
    if (promptMax.x <= promptMin.x) return;
    drawEdge(list, promptMin, promptMax, true);
    const std::string* prompt = statusNote_.empty() ? &description_.idlePrompt : &statusNote_;
    // A highlighted command's prompt wins over the note and the idle prompt; a command with no
    // text shows an empty line.
    if (highlighted_ != kNoCommand) {
        const CommandText* text = findCommandText(description_.texts, highlighted_);
        static const std::string kNone;
        prompt = text != nullptr ? &text->prompt : &kNone;
    }
    list->PushClipRect(promptMin, promptMax, true);
    list->AddText(ImVec2(promptMin.x + kTextInset, textY), kTextColour, prompt->c_str());
    list->PopClipRect();
}

// The popup whose marked key this is; failing that, one without a marked key that begins
// with it.
int32_t FrameView::popupWithKey(int32_t keycode) {
    const std::vector<MenuPopup>& popups = description_.menu.popups;
    // Marked keys are tried across all popups before any initial letter, so a marked key in a
    // later popup wins over a matching initial in an earlier one.
    for (const auto matches : {mnemonicMatches, initialMatches}) {
        for (size_t i = 0; i < popups.size(); ++i) {
            parseMnemonic(popups[i].text, label_);
            if (matches(label_, keycode)) return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// The first enabled item of the open popup whose key this is, found as popupWithKey finds a
// popup.
CommandId FrameView::itemWithKey(int32_t keycode) {
    const std::vector<MenuPopup>& popups = description_.menu.popups;
    // With no open popup, no item can match.
    if (openPopup_ < 0 || static_cast<size_t>(openPopup_) >= popups.size()) return kNoCommand;
    const std::vector<MenuItem>& items = popups[static_cast<size_t>(openPopup_)].items;
    for (const auto matches : {mnemonicMatches, initialMatches}) {
        for (size_t k = 0; k < items.size(); ++k) {
            if (items[k].id == kNoCommand) continue;
            parseMnemonic(items[k].text, label_);
            // A matching item that is disabled is skipped, and the search goes on.
            if (matches(label_, keycode) && menuState(k, items[k].id).enabled) return items[k].id;
        }
    }
    return kNoCommand;
}

CommandId FrameView::onKey(const SDL_KeyboardEvent& key) {
    // Chords with Ctrl or the system key, and key repeats, are ignored.
    if ((key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0 || key.repeat != 0) return kNoCommand;
    const SDL_Keycode code = key.keysym.sym;
    if (openPopup_ >= 0 && static_cast<size_t>(openPopup_) < description_.menu.popups.size()) {
        CommandId chosen = kNoCommand;
        if (isEnter(code)) {
            const std::vector<MenuItem>& items =
                description_.menu.popups[static_cast<size_t>(openPopup_)].items;
            for (size_t k = 0; k < items.size(); ++k) {
                // Enter picks the highlighted command only when it is an enabled item of the open
                // popup.
                if (items[k].id == highlighted_ && menuState(k, highlighted_).enabled)
                    chosen = highlighted_;
            }
        } else {
            chosen = itemWithKey(code);
        }
        if (chosen != kNoCommand) {
            // The popup is closed on the next draw.
            closeMenus_ = true;
            return chosen;
        }
    }
    // Alt+key only asks the next draw to open the matching popup; it returns no command.
    if ((key.keysym.mod & KMOD_ALT) != 0) {
        const int32_t popup = popupWithKey(code);
        if (popup >= 0) requestedPopup_ = popup;
    }
    return kNoCommand;
}

}  // namespace lv
