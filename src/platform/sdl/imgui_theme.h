#pragma once
// The menu window's look: grey faces, square corners, sunken and raised edges, as desktop
// programs looked in the late nineties.
#include <imgui.h>

namespace lv {

// Colours and sizes of the classic look, applied once to a new context.
void applyClassicTheme(ImGuiStyle& style);

// The edge colours of a raised or sunken face.
constexpr ImU32 kEdgeLight = IM_COL32(255, 255, 255, 255);
constexpr ImU32 kEdgeShadow = IM_COL32(128, 128, 128, 255);
constexpr ImU32 kEdgeDark = IM_COL32(64, 64, 64, 255);
constexpr ImU32 kFaceColour = IM_COL32(192, 192, 192, 255);
constexpr ImU32 kViewColour = IM_COL32(255, 255, 255, 255);
constexpr ImU32 kTextColour = IM_COL32(0, 0, 0, 255);

// A one-pixel edge around [min, max): light above and left, shadow below and right for a
// raised face, the other way round for a sunken one.
void drawEdge(ImDrawList* list, ImVec2 min, ImVec2 max, bool sunken);

}  // namespace lv
