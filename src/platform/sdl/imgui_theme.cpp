/*
 * Sets ImGui's style to a square, flat, grey look: it starts from ImGui's light colours and
 * overrides the corners, borders and colours the toolkit draws with. drawEdge draws the one-pixel
 * raised or sunken outline with the kEdge colours.
 */
#include "platform/sdl/imgui_theme.h"

namespace lv {

namespace {

// Takes channels from 0 to 255 and gives ImGui's floats from 0 to 1: rgb(255, 255, 255) is (1, 1,
// 1, 1).
ImVec4 rgb(int red, int green, int blue, float alpha = 1.0F) {
    return ImVec4(static_cast<float>(red) / 255.0F, static_cast<float>(green) / 255.0F,
                  static_cast<float>(blue) / 255.0F, alpha);
}

}  // namespace

void applyClassicTheme(ImGuiStyle& style) {
    // Starts from the light preset, so every colour not set below keeps a value that suits a light
    // background.
    ImGui::StyleColorsLight(&style);
    style.WindowRounding = 0.0F;
    style.ChildRounding = 0.0F;
    style.FrameRounding = 0.0F;
    style.PopupRounding = 0.0F;
    style.ScrollbarRounding = 0.0F;
    style.GrabRounding = 0.0F;
    style.TabRounding = 0.0F;
    // One-pixel borders on windows, popups and frames give every box and field a visible outline.
    style.WindowBorderSize = 1.0F;
    style.PopupBorderSize = 1.0F;
    style.FrameBorderSize = 1.0F;
    style.WindowTitleAlign = ImVec2(0.0F, 0.5F);
    style.ScrollbarSize = 16.0F;
    // Disabled items are drawn at 45% of their normal alpha.
    style.DisabledAlpha = 0.45F;
    // Lines are drawn without antialiased fringes.
    style.AntiAliasedLines = false;

    const ImVec4 face = rgb(192, 192, 192);
    const ImVec4 highlight = rgb(0, 0, 128);
    ImVec4* colours = style.Colors;
    colours[ImGuiCol_Text] = rgb(0, 0, 0);
    colours[ImGuiCol_TextDisabled] = rgb(128, 128, 128);
    colours[ImGuiCol_WindowBg] = face;
    // Child windows are transparent and show the window behind them.
    colours[ImGuiCol_ChildBg] = rgb(0, 0, 0, 0.0F);
    colours[ImGuiCol_PopupBg] = face;
    colours[ImGuiCol_MenuBarBg] = face;
    colours[ImGuiCol_Border] = rgb(64, 64, 64);
    colours[ImGuiCol_BorderShadow] = rgb(255, 255, 255, 0.0F);
    // The hovered and active colours equal the base one, so fields do not change colour under the
    // pointer.
    colours[ImGuiCol_FrameBg] = rgb(255, 255, 255);
    colours[ImGuiCol_FrameBgHovered] = rgb(255, 255, 255);
    colours[ImGuiCol_FrameBgActive] = rgb(255, 255, 255);
    colours[ImGuiCol_TitleBg] = rgb(128, 128, 128);
    colours[ImGuiCol_TitleBgActive] = rgb(166, 202, 240);
    colours[ImGuiCol_TitleBgCollapsed] = rgb(128, 128, 128);
    colours[ImGuiCol_ScrollbarBg] = rgb(224, 224, 224);
    colours[ImGuiCol_ScrollbarGrab] = face;
    colours[ImGuiCol_ScrollbarGrabHovered] = rgb(176, 176, 176);
    colours[ImGuiCol_ScrollbarGrabActive] = rgb(160, 160, 160);
    colours[ImGuiCol_CheckMark] = rgb(0, 0, 0);
    colours[ImGuiCol_Button] = face;
    colours[ImGuiCol_ButtonHovered] = rgb(208, 208, 208);
    colours[ImGuiCol_ButtonActive] = rgb(160, 160, 160);
    colours[ImGuiCol_Header] = rgb(166, 202, 240);
    colours[ImGuiCol_HeaderHovered] = rgb(166, 202, 240);
    colours[ImGuiCol_HeaderActive] = rgb(140, 180, 230);
    colours[ImGuiCol_Separator] = rgb(128, 128, 128);
    colours[ImGuiCol_PlotHistogram] = highlight;
    colours[ImGuiCol_NavHighlight] = highlight;
    // Modal boxes do not darken what lies behind them.
    colours[ImGuiCol_ModalWindowDimBg] = rgb(0, 0, 0, 0.0F);
}

// A raised edge is light on the top and left and dark on the bottom and right; a sunken one swaps
// the two.
void drawEdge(ImDrawList* list, ImVec2 min, ImVec2 max, bool sunken) {
    const ImU32 topLeft = sunken ? kEdgeShadow : kEdgeLight;
    const ImU32 bottomRight = sunken ? kEdgeLight : kEdgeShadow;
    // Filled strips rather than lines: they cover whole pixels.
    list->AddRectFilled(min, ImVec2(max.x, min.y + 1.0F), topLeft);
    list->AddRectFilled(min, ImVec2(min.x + 1.0F, max.y), topLeft);
    // The bottom and right strips are drawn last, so the top-right and bottom-left corner pixels
    // they share with the top and left strips take the bottom-right colour.
    list->AddRectFilled(ImVec2(min.x, max.y - 1.0F), max, bottomRight);
    list->AddRectFilled(ImVec2(max.x - 1.0F, min.y), max, bottomRight);
}

}  // namespace lv
