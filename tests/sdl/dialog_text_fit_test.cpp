// The texts of the menu window's dialogs show whole: every label, wrapped to its width as the
// toolkit draws it, fits its height in each font the toolkit may draw with.
#include <gtest/gtest.h>
#include <imgui.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/frame_window.h"
#include "platform/headless/headless_toolkit.h"
#include "platform/platform.h"
#include "platform/posix/posix_system.h"
#include "platform/sdl/imgui_session.h"
#include "shell/dialogs.h"

namespace lv::test {
namespace {

// Takes no command: the about box's mail button is not pressed here.
class NoCommands : public CommandTarget {
  public:
    CommandState commandState(CommandId) override { return {}; }
    void onCommand(CommandId) override {}
    void onInitMenu() override {}
    void onMessage(const WindowMessage&) override {}
};

struct FontCase {
    std::string name;
    ImFont* font;
};

class DialogTextFitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        context_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        for (const char* path : kToolkitFontFiles) {
            struct stat info {};
            if (stat(path, &info) != 0) continue;
            ImFont* font = io.Fonts->AddFontFromFileTTF(path, kToolkitFontPixels);
            if (font != nullptr) fonts_.push_back({path, font});
        }
        ImFontConfig builtIn;
        builtIn.SizePixels = kToolkitFontPixels;
        fonts_.push_back({"ImGui's own font", io.Fonts->AddFontDefault(&builtIn)});
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);  // builds the fonts
    }
    void TearDown() override { ImGui::DestroyContext(context_); }

    // Every label of `dialog` in every font.
    void expectLabelsFit(const DialogTemplate& dialog) {
        for (const FontCase& font : fonts_) {
            for (const DialogControl& control : dialog.controls) {
                if (control.kind != ControlKind::Label || control.text.empty()) continue;
                const ImVec2 size = font.font->CalcTextSizeA(
                    font.font->FontSize, 1e9F, static_cast<float>(control.width), control.text.c_str());
                EXPECT_LE(size.y, static_cast<float>(control.height))
                    << "'" << control.text << "' is cut off in " << font.name << " ("
                    << size.x << "x" << size.y << " in " << control.width << "x" << control.height
                    << ")";
                EXPECT_LE(control.x + control.width, dialog.width) << control.text;
            }
        }
    }

    ImGuiContext* context_ = nullptr;
    std::vector<FontCase> fonts_;
};

TEST_F(DialogTextFitTest, AboutBoxShowsEveryLine) {
    PosixSystemServices system;
    platform().system = &system;
    HeadlessToolkit toolkit;
    NoCommands frame;
    showAboutBox(toolkit, frame);
    platform().system = nullptr;
    ASSERT_FALSE(toolkit.dialogs().empty());
    expectLabelsFit(toolkit.dialogs().back().snapshots.front());
}

}  // namespace
}  // namespace lv::test
