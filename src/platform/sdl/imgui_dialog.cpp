/*
 * Draws a dialog template as a fixed, centred ImGui window and keeps the template in step with the
 * user. While drawing, each control the user changed is written back into the template and its id
 * is queued in used_. After the frame, afterFrame() hands those ids to the handler's onCommand,
 * and a true answer closes the dialog with that id. Separately, tick() runs the handler's onTick
 * on a 33 ms schedule and compares FNV-1a fingerprints of every control to tell the caller whether
 * anything needs redrawing. Picture textures are made on first use and kept until the layer is
 * destroyed.
 */
#include "platform/sdl/imgui_dialog.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/sdl/imgui_mnemonic.h"
#include "platform/sdl/imgui_session.h"
#include "platform/sdl/imgui_theme.h"

namespace lv {

namespace {

constexpr uint32_t kTickMs = 33;  // about 30 ticks a second

// Splits 0xAARRGGBB into ImGui's packing; for example, 0xFF102030 gives red 0x10, green 0x20, blue
// 0x30 and alpha 0xFF.
ImU32 colourOf(uint32_t argb) {
    return IM_COL32((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, (argb >> 24) & 0xFF);
}

// FNV-1a over what a handler may change in a control.
struct Fingerprint {
    // The 64-bit FNV offset basis; each byte is xored in, then multiplied by the 64-bit FNV prime.
    uint64_t value = 1469598103934665603ull;
    void mix(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            value ^= bytes[i];
            value *= 1099511628211ull;
        }
    }
    void mix(const std::string& text) {
        const size_t size = text.size();
        // The length goes in before the bytes, so the texts "ab" then "c" hash apart from "a" then
        // "bc".
        mix(&size, sizeof(size));
        mix(text.data(), size);
    }
};

}  // namespace

DialogLayer::DialogLayer(ImGuiSession& session, DialogTemplate& dialog, DialogHandler& handler)
    : session_(session), dialog_(dialog), handler_(handler) {
    used_.reserve(4);
}

DialogLayer::~DialogLayer() {
    // A null entry is a picture whose texture could not be made, so there is nothing to free.
    for (auto& [picture, texture] : textures_) {
        if (texture != nullptr) SDL_DestroyTexture(texture);
    }
}

void DialogLayer::closeWith(int32_t id) {
    // Only the first close counts: Escape followed by a closing button in the same frame keeps
    // kDialogCancel as the result.
    if (done()) return;
    result_ = id;
    finish();
}

// The handler hears of a control after the frame, with the user's change already in it.
void DialogLayer::activate(int32_t id) {
    if (done()) return;
    // A true answer from the handler closes the dialog, and the control's own id becomes result().
    if (handler_.onCommand(dialog_, id)) closeWith(id);
}

void DialogLayer::afterFrame() {
    // Ids are handled in drawing order; once one closes the dialog, the rest are dropped by the
    // clear.
    for (size_t i = 0; i < used_.size() && !done(); ++i) activate(used_[i]);
    used_.clear();
}

void DialogLayer::onKey(const SDL_KeyboardEvent& key) {
    const SDL_Keycode code = key.keysym.sym;
    // Escape cancels directly, without calling onCommand.
    if (code == SDLK_ESCAPE) {
        closeWith(kDialogCancel);
        return;
    }
    if (code != SDLK_RETURN && code != SDLK_KP_ENTER) return;
    // Enter activates the first enabled default button in template order; with none, the key does
    // nothing.
    for (const DialogControl& control : dialog_.controls) {
        if (control.kind == ControlKind::DefaultButton && control.enabled) {
            activate(control.id);
            return;
        }
    }
}

bool DialogLayer::tick(uint32_t nowMs) {
    // A value of 0 means the handler has never ticked, so the first call ticks at once.
    // SDL_TICKS_PASSED copes with the 32-bit counter wrapping; with the next tick due at 1033, a
    // call at 1020 returns false.
    if (nextTickMs_ != 0 && !SDL_TICKS_PASSED(nowMs, nextTickMs_)) return false;
    nextTickMs_ = nowMs + kTickMs;
    // onTick reports nothing itself, so a change is found by hashing every control before and
    // after it.
    const uint64_t before = fingerprint();
    handler_.onTick(dialog_);
    return fingerprint() != before;
}

int32_t DialogLayer::msToTick(uint32_t nowMs) const {
    // Gives the wait until the next tick: with the tick due at 1033 and now at 1020, it returns
    // 13; it returns 0 when the tick is due or the handler has never ticked.
    if (nextTickMs_ == 0 || SDL_TICKS_PASSED(nowMs, nextTickMs_)) return 0;
    return static_cast<int32_t>(nextTickMs_ - nowMs);
}

uint64_t DialogLayer::fingerprint() const {
    Fingerprint print;
    for (const DialogControl& c : dialog_.controls) {
        print.mix(c.text);
        // Flags are folded to 0 or 1 so that the array holds only int32 values.
        const int32_t values[] = {c.enabled ? 1 : 0, c.checked ? 1 : 0, c.selected, c.x, c.y,
                                  c.width,           c.height};
        print.mix(values, sizeof(values));
        print.mix(&c.level, sizeof(c.level));
        // The picture's address is hashed, not its pixels, so pointing a control at another
        // Picture counts as a change.
        print.mix(&c.picture, sizeof(c.picture));
        print.mix(&c.background, sizeof(c.background));
        for (const std::string& item : c.items) print.mix(item);
    }
    print.mix(dialog_.title);
    return print.value;
}

void DialogLayer::placeWindow() {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The template's height is the client area only, so one title bar is added: a 13-pixel font
    // with 3-pixel frame padding adds 19.
    const float titleBar = ImGui::GetFontSize() + 2.0F * ImGui::GetStyle().FramePadding.y;
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5F, display.y * 0.5F), ImGuiCond_Always,
                            ImVec2(0.5F, 0.5F));
    ImGui::SetNextWindowSize(
        ImVec2(static_cast<float>(dialog_.width), static_cast<float>(dialog_.height) + titleBar),
        ImGuiCond_Always);
}

ImGuiWindowFlags DialogLayer::windowFlags() const {
    return ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
           ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoScrollbar |
           ImGuiWindowFlags_NoScrollWithMouse;
}

void DialogLayer::drawContents() {
    // Control coordinates are offsets from the top-left of the content area, captured once before
    // any control moves the cursor.
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    for (size_t i = 0; i < dialog_.controls.size(); ++i) {
        // The index gives each control its own ID scope, so two controls with the same text do not
        // collide.
        ImGui::PushID(static_cast<int>(i));
        drawControl(dialog_.controls[i], origin);
        ImGui::PopID();
    }
}

void DialogLayer::drawControl(DialogControl& control, ImVec2 origin) {
    const ImVec2 at(origin.x + static_cast<float>(control.x),
                    origin.y + static_cast<float>(control.y));
    const ImVec2 size(static_cast<float>(control.width), static_cast<float>(control.height));
    ImDrawList* list = ImGui::GetWindowDrawList();
    // A background of 0 draws no fill.
    if (control.background != 0)
        list->AddRectFilled(at, ImVec2(at.x + size.x, at.y + size.y), colourOf(control.background));
    ImGui::SetCursorScreenPos(at);
    // Every kind is drawn between one Begin/EndDisabled pair, which greys a disabled control and
    // blocks its input.
    ImGui::BeginDisabled(!control.enabled);
    switch (control.kind) {
        case ControlKind::Label:
            drawLabel(control, at, size);
            break;
        case ControlKind::TextBox:
            drawTextBox(control, size);
            break;
        case ControlKind::Button:
        case ControlKind::DefaultButton: {
            MnemonicLabel label;
            parseMnemonic(control.text, label);
            // A click is only queued here; the handler hears of it after the frame.
            if (ImGui::Button(label.text.c_str(), size)) used_.push_back(control.id);
            // The default button wears a dark frame.
            if (control.kind == ControlKind::DefaultButton) {
                list->AddRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), kTextColour, 0.0F,
                              0, 2.0F);
            }
            break;
        }
        case ControlKind::CheckBox: {
            MnemonicLabel label;
            parseMnemonic(control.text, label);
            bool checked = control.checked;
            // The new state is written into the control before its id is queued, so the handler
            // reads the changed value.
            if (ImGui::Checkbox(label.text.c_str(), &checked)) {
                control.checked = checked;
                used_.push_back(control.id);
            }
            break;
        }
        case ControlKind::Picture:
            drawPicture(control, size);
            break;
        case ControlKind::List:
            drawList(control, size);
            break;
        case ControlKind::LevelMeter:
            // The level is clamped for display only; 1.4 shows a full bar, and the stored value is
            // left unchanged.
            ImGui::ProgressBar(std::clamp(control.level, 0.0F, 1.0F), size, "");
            break;
        case ControlKind::Line:
            // A line is one pixel high and at least one pixel wide, even when its width is zero.
            list->AddRectFilled(at, ImVec2(at.x + std::max(size.x, 1.0F), at.y + 1.0F),
                                kTextColour);
            break;
    }
    ImGui::EndDisabled();
}

void DialogLayer::drawLabel(const DialogControl& control, ImVec2 at, ImVec2 size) {
    MnemonicLabel label;
    parseMnemonic(control.text, label);
    ImGui::PushClipRect(at, ImVec2(at.x + size.x, at.y + size.y), true);
    // The wrap position is measured from the window's left edge, so the window's screen x is taken
    // off the label's right edge.
    ImGui::PushTextWrapPos(at.x - ImGui::GetWindowPos().x + size.x);
    ImGui::TextUnformatted(label.text.c_str());
    ImGui::PopTextWrapPos();
    ImGui::PopClipRect();
}

// Read-only text on white, wrapped to the box, with a scroll bar when it runs longer.
void DialogLayer::drawTextBox(const DialogControl& control, ImVec2 size) {
    // The child window takes the frame background colour and draws a border.
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImGui::GetStyleColorVec4(ImGuiCol_FrameBg));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(4.0F, 4.0F));
    if (ImGui::BeginChild("##text", size, true)) {
        ImGui::PushTextWrapPos(0.0F);
        ImGui::TextUnformatted(control.text.c_str());
        ImGui::PopTextWrapPos();
    }
    // ImGui needs EndChild whether or not BeginChild returned true.
    ImGui::EndChild();
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
}

void DialogLayer::drawList(DialogControl& control, ImVec2 size) {
    // A false return means the box is clipped; ImGui then wants no EndListBox.
    if (!ImGui::BeginListBox("##list", size)) return;
    for (size_t i = 0; i < control.items.size(); ++i) {
        const auto index = static_cast<int32_t>(i);
        ImGui::PushID(index);
        // Clicking the item that is already selected does not notify the handler.
        if (ImGui::Selectable(control.items[i].c_str(), control.selected == index) &&
            control.selected != index) {
            control.selected = index;
            used_.push_back(control.id);
        }
        ImGui::PopID();
    }
    ImGui::EndListBox();
}

void DialogLayer::drawPicture(const DialogControl& control, ImVec2 size) {
    if (control.picture == nullptr) return;
    SDL_Texture* texture = textureFor(*control.picture);
    if (texture == nullptr) return;
    // A control with no width or height shows the picture at its own size.
    const ImVec2 shown = size.x > 0.0F && size.y > 0.0F
                             ? size
                             : ImVec2(static_cast<float>(control.picture->width),
                                      static_cast<float>(control.picture->height));
    ImGui::Image(static_cast<ImTextureID>(texture), shown);
}

// A picture's texture is made the first time it shows and kept while the dialog runs; a
// picture whose pixels do not match its size shows nothing.
SDL_Texture* DialogLayer::textureFor(const Picture& picture) {
    // Entries are keyed by the picture's address, and null textures are kept too, so a bad picture
    // is not retried every frame.
    for (const auto& [known, texture] : textures_) {
        if (known == &picture) return texture;
    }
    // A negative side counts as 0, giving no texture; a 4×3 picture needs exactly 12 pixels.
    const size_t expected = static_cast<size_t>(std::max(picture.width, 0)) *
                            static_cast<size_t>(std::max(picture.height, 0));
    SDL_Texture* texture =
        expected != 0 && picture.pixels.size() == expected
            ? session_.createTexture(picture.pixels.data(), picture.width, picture.height)
            : nullptr;
    textures_.emplace_back(&picture, texture);
    return texture;
}

}  // namespace lv
