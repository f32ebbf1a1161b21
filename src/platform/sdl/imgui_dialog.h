#pragma once
// A modal dialog drawn from its template: each control at its own place, the user's changes
// written into the controls, the dialog's handler told of them after the frame.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/sdl/imgui_modal.h"
#include "platform/modal_dialogs.h"

struct SDL_Texture;

namespace lv {

class ImGuiSession;

class DialogLayer : public ModalLayer {
  public:
    // `dialog` and `handler` must outlive the layer.
    DialogLayer(ImGuiSession& session, DialogTemplate& dialog, DialogHandler& handler);
    ~DialogLayer() override;
    DialogLayer(const DialogLayer&) = delete;
    DialogLayer& operator=(const DialogLayer&) = delete;

    // Enter presses the default button; Escape cancels without asking the handler.
    void onKey(const SDL_KeyboardEvent& key) override;
    void onCloseRequest() override { closeWith(kDialogCancel); }
    // Tells the handler of the buttons, boxes and lists the user used in the last frame.
    void afterFrame() override;
    // The handler's tick, about 30 times a second; true when it changed a control.
    bool tick(uint32_t nowMs) override;
    int32_t msToTick(uint32_t nowMs) const override;
    // The id the dialog closed with; meaningful once done().
    int32_t result() const { return result_; }

  protected:
    const std::string& title() const override { return dialog_.title; }
    void placeWindow() override;
    ImGuiWindowFlags windowFlags() const override;
    bool unpadded() const override { return true; }
    void drawContents() override;

  private:
    void drawControl(DialogControl& control, ImVec2 origin);
    void drawLabel(const DialogControl& control, ImVec2 at, ImVec2 size);
    void drawTextBox(const DialogControl& control, ImVec2 size);
    void drawList(DialogControl& control, ImVec2 size);
    void drawPicture(const DialogControl& control, ImVec2 size);
    void activate(int32_t id);
    void closeWith(int32_t id);
    SDL_Texture* textureFor(const Picture& picture);
    uint64_t fingerprint() const;

    ImGuiSession& session_;
    DialogTemplate& dialog_;
    DialogHandler& handler_;
    int32_t result_ = kDialogCancel;  // written when the dialog closes
    std::vector<int32_t> used_;       // controls used in the last frame; written by drawing
    uint32_t nextTickMs_ = 0;         // when the handler's next tick is due
    std::vector<std::pair<const Picture*, SDL_Texture*>> textures_;  // made once per picture
};

}  // namespace lv
