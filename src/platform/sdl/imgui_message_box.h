#pragma once
// A message box: a caption, a text and one row of buttons.
#include <string>

#include "platform/sdl/imgui_modal.h"
#include "platform/modal_dialogs.h"

namespace lv {

class MessageBoxLayer : public ModalLayer {
  public:
    MessageBoxLayer(std::string text, std::string caption, MessageBoxButtons buttons);

    // Enter presses the first button; Escape closes the box.
    void onKey(const SDL_KeyboardEvent& key) override;
    // Closing the box answers Cancel, No for a Yes/No box, OK for a box with only OK.
    void onCloseRequest() override { answerWith(closedMessageBoxAnswer(buttons_)); }
    // The button pressed; meaningful once done().
    MessageBoxAnswer answer() const { return answer_; }

  protected:
    const std::string& title() const override { return caption_; }
    void placeWindow() override;
    ImGuiWindowFlags windowFlags() const override;
    void drawContents() override;

  private:
    void answerWith(MessageBoxAnswer answer);

    std::string text_;
    std::string caption_;
    MessageBoxButtons buttons_;
    MessageBoxAnswer answer_ = MessageBoxAnswer::Cancel;  // written when the box is answered
};

}  // namespace lv
