// The greeting shown at an ordinary start.
#include <string>

#include "platform/modal_dialogs.h"
#include "shell/addresses.h"
#include "shell/dialogs.h"

namespace lv {

namespace {

// Lays out the greeting dialog, then runs it modally with a handler that sets its final title and
// message text when it opens. The Continue button, which carries the shared kDialogOk id, ends the
// dialog. Visit Web Site passes the dev-site question and address to askAndOpen, and the dialog
// stays open.
constexpr int32_t kInfoText = 1002;
constexpr int32_t kVisitButton = 1003;
constexpr size_t kInfoTextLimit = 2048;

constexpr const char* kInfoMessage =
    "Thank you for using Lumivex98 - Alpha 0.6.\r\n\r\nThis version of Lumivex98 is an alpha "
    "version\r\n"
    "To continue running Lumivex98, hit the \"Continue\" button.\r\n"
    "To visit the development web site, hit the \"Visit Web Site\" button";

DialogTemplate infoTemplate() {
    DialogTemplate dialog;
    dialog.title = "Lumivex98";  // onInit names it
    dialog.width = 374;
    dialog.height = 330;
    dialog.controls = {
        makeControl(kInfoText, ControlKind::TextBox, 10, 10, 354, 270),
        makeControl(kDialogOk, ControlKind::DefaultButton, 62, 292, 110, 26, "&Continue"),
        makeControl(kVisitButton, ControlKind::Button, 202, 292, 110, 26, "&Visit Web Site"),
    };
    return dialog;
}

class InfoDialog : public DialogHandler {
  public:
    InfoDialog(ModalDialogs& dialogs, const std::string& devSite)
        : dialogs_(dialogs), devSite_(devSite) {}

    void onInit(DialogTemplate& dialog) override {
        dialog.title = "Lumivex98 - Velto and Davozada";
        std::string text = kInfoMessage;
        // A message longer than kInfoTextLimit characters is cut to that length before it reaches
        // the text box.
        if (text.size() > kInfoTextLimit) text.resize(kInfoTextLimit);
        dialog.control(kInfoText)->text = text;
    }

    bool onCommand(DialogTemplate&, int32_t id) override {
        // Returns true only for Continue; every other id, Visit Web Site included, returns false.
        if (id == kDialogOk) return true;
        if (id == kVisitButton) askAndOpen(dialogs_, kDevSiteQuestion, devSite_);
        return false;
    }

  private:
    ModalDialogs& dialogs_;
    // Held by reference, so the caller's string must outlive the handler; showInfoDialog's
    // argument does, since runDialog returns before it ends.
    const std::string& devSite_;
};

}  // namespace

void showInfoDialog(ModalDialogs& dialogs, const std::string& devSite) {
    DialogTemplate dialog = infoTemplate();
    InfoDialog handler(dialogs, devSite);
    dialogs.runDialog(dialog, handler);
}

}  // namespace lv
