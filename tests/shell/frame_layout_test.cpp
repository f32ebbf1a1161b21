// The frame as data: menu texts, tool bars, status bar and command texts.
#include "shell/frame_layout.h"

#include <gtest/gtest.h>

#include <set>

#include "shell/addresses.h"
#include "shell/artwork.h"
#include "shell/commands.h"

namespace lv::test {
namespace {

// Addresses handed to frameDescription; the email prompt below shows the third one without its
// scheme prefix.
const Addresses kLinks{"https://p.example.org/", "https://d.example.org/",
                       "mailto:someone@example.org", ""};

TEST(FrameLayout, MenuTextsAndCommands) {
    // No file name: the title then reads Untitled.
    const FrameDescription frame = frameDescription(kLinks, "");
    // A popup's expected title and its items as text and command id pairs, where an empty text
    // with id 0 is a separator.
    struct Popup {
        const char* text;
        std::vector<std::pair<const char*, CommandId>> items;
    };
    // The raw id numbers are pinned here, so any change to a command's id in the commands header
    // fails this test.
    const std::vector<Popup> expected = {
        {"File", {{"&Run Lumivex98", 32772}, {"", 0}, {"E&xit", 57665}}},
        {"CD Controls",
         {{"Control CD", 32798},
          {"", 0},
          {"Play CD", 32793},
          {"Stop CD", 32794},
          {"Pause CD", 32795},
          {"Eject CD", 32796}}},
        {"Options",
         {{"Old Flames", 32774},
          {"Text On Screen", 32788},
          {"Demo Mode", 32816},
          {"", 0},
          {"30fps", 32813},
          {"60fps", 32814},
          {"", 0},
          {"Audio &Input...", 32830}}},
        {"Display Modes",
         {{"&No Video", 32777},
          {"", 0},
          {"320x200", 32779},
          {"640x480", 32778},
          {"800x600", 32784}}},
        {"Lumivex98 Size",
         {{"&Locked", 32780},
          {"", 0},
          {"&320x200", 32781},
          {"&640x480", 32782},
          {"&800x600", 32783}}},
        {"3DFX", {{"&3dfx", 32808}}},
        {"&Help",
         {{"Help!", 57670},
          {"&About velto...", 57664},
          {"", 0},
          {"&Lumivex Web Site", 32776},
          {"&Dev Web Site", 32789},
          {"", 0},
          {"&Email Orin", 32775}}},
    };
    ASSERT_EQ(frame.menu.popups.size(), expected.size());
    for (size_t p = 0; p < expected.size(); ++p) {
        const MenuPopup& popup = frame.menu.popups[p];
        EXPECT_EQ(popup.text, expected[p].text);
        // Counts are asserted before the item loop so it never indexes past the end of either
        // list.
        ASSERT_EQ(popup.items.size(), expected[p].items.size()) << popup.text;
        for (size_t i = 0; i < popup.items.size(); ++i) {
            EXPECT_EQ(popup.items[i].text, expected[p].items[i].first) << popup.text << " " << i;
            EXPECT_EQ(popup.items[i].id, expected[p].items[i].second) << popup.text << " " << i;
        }
    }
}

TEST(FrameLayout, WindowBarsAndPrompts) {
    const FrameDescription frame = frameDescription(kLinks, "");
    EXPECT_EQ(frame.windowClass, "Lumivex98");
    EXPECT_EQ(frame.title, "Untitled - velto");
    // With a path, the title takes the file name alone, without its directory.
    EXPECT_EQ(frameDescription(kLinks, "/music/album.cue").title, "album.cue - velto");
    EXPECT_EQ(frame.idlePrompt, "Ready");
    EXPECT_EQ(frame.indicators,
              (std::vector<StatusIndicator>{StatusIndicator::CapsLock, StatusIndicator::NumLock,
                                            StatusIndicator::ScrollLock}));

    // Each bar is a list of command id and icon index pairs; id 0 with icon -1 is a separator gap
    // that has no picture.
    const std::vector<std::vector<std::pair<CommandId, int32_t>>> bars = {
        {{32772, 0}, {0, -1}, {32777, 1}, {32780, 2}, {32808, 3}, {0, -1}, {32816, 4}},
        {{32798, 0}, {32794, 1}, {32793, 2}, {32795, 3}, {32796, 4}},
        {{32775, 0}, {32776, 1}, {32789, 2}, {0, -1}, {57664, 3}},
    };
    // Icon counts match the buttons that have pictures: five on the main bar, five on the CD bar
    // and four on the links bar.
    const size_t iconCounts[] = {5, 5, 4};
    ASSERT_EQ(frame.toolBars.size(), 3u);
    for (size_t b = 0; b < bars.size(); ++b) {
        const ToolBar& bar = frame.toolBars[b];
        EXPECT_EQ(bar.icons.size(), iconCounts[b]);
        ASSERT_EQ(bar.buttons.size(), bars[b].size());
        for (size_t i = 0; i < bar.buttons.size(); ++i) {
            EXPECT_EQ(bar.buttons[i].id, bars[b][i].first) << b << " " << i;
            EXPECT_EQ(bar.buttons[i].icon, bars[b][i].second) << b << " " << i;
        }
    }

    struct Text {
        CommandId id;
        const char* prompt;
        const char* toolTip;
    };
    // Every prompt and tool tip, word for word.
    const Text texts[] = {
        {32772, "Run Lumivex98 with the current settings", "Run Lumivex"},
        {32774, "Enable Old Flame functions", "Enable old flame functions"},
        {32775, "Send Email to Orin (The Author)  someone@example.org", "Send Email to Orin"},
        {32776, "Go to the Lumivex WWW site", "Visit the Lumivex web site"},
        {32777, "Disable video (for debugging)", "Disable video (for debugging)"},
        {32778, "Set the screen size", "Set screen size"},
        {32779, "Set the screen size", "Set screen size"},
        {32784, "Set the screen size", "Set screen size"},
        {32780, "Lock buffer to screen size", "Lock Lumivex98 to screen size"},
        {32781, "Set Lumivex98 size", "Set Lumivex98 size"},
        {32782, "Set Lumivex98 size", "Set Lumivex98 size"},
        {32783, "Set Lumivex98 size", "Set Lumivex98 size"},
        {32788, "Show Framerate in top left corner of screen", "Show Frame rate"},
        {32789, "Go to Lumivex98 development web site", "Visit the Lumivex Dev Web site"},
        {32793, "Play the CD", "Play the CD"},
        {32794, "Stop the CD", "Stop the CD"},
        {32795, "Pause the CD", "Pause the CD"},
        {32796, "Eject the CD", "Eject the CD"},
        {32798, "Enables or Disables internal CD Controls", "Enable/Disable CD controls"},
        {32808, "Enable the 3dfx card", "Use the 3dfx for cool things!"},
        {32813, "Try to run Lumivex at 30fps", "Run at 30fps"},
        {32814, "Try to run Lumivex at 60fps", "Run at 60fps"},
        {32816, "Demo Mode - No Audio", "Run in Demo mode (No audio needed!)"},
        {57664, "Display program information, version number and copyright", "About Lumivex98"},
        {57665, "Quit Lumivex98", "Exit"},
        {57670, "Lumivex Help/nCan't figure out whats going on, this probably won't help !", ""},
        {112, "Displays a Tip of the Day.", ""},
        {32830, "Choose the sound to show", "Choose the sound input"},
    };
    // Each listed id must appear among the frame's texts, and every text with that id is compared
    // to the expected prompt and tool tip.
    for (const Text& t : texts) {
        bool found = false;
        for (const CommandText& text : frame.texts) {
            if (text.id != t.id) continue;
            found = true;
            EXPECT_EQ(text.prompt, t.prompt);
            EXPECT_EQ(text.toolTip, t.toolTip);
        }
        EXPECT_TRUE(found) << t.id;
    }
}

// Every icon draws something, leaves something of the bar showing, and differs from the rest.
TEST(FrameLayout, ToolBarIconsAreDistinctPictures) {
    // A set of icons seen so far, so that an icon equal to one on any bar fails its insert.
    std::set<ToolIcon> seen;
    for (const std::vector<ToolIcon>& icons :
         {mainToolBarIcons(), cdToolBarIcons(), linksToolBarIcons()}) {
        for (const ToolIcon& icon : icons) {
            int32_t opaque = 0;
            // The top byte is alpha, so a nonzero top byte counts the pixel as drawn.
            for (uint32_t pixel : icon) opaque += (pixel >> 24) != 0 ? 1 : 0;
            // More than 20 drawn pixels and fewer than all of them: the icon shows something and
            // leaves part of the bar visible.
            EXPECT_GT(opaque, 20);
            EXPECT_LT(opaque, kToolIconWidth * kToolIconHeight);
            EXPECT_TRUE(seen.insert(icon).second);
        }
    }
}

TEST(FrameLayout, PicturesHaveTheirSizes) {
    const Picture splash = splashPicture();
    EXPECT_EQ(splash.width, 400);
    EXPECT_EQ(splash.height, 300);
    // Pixels are stored row after row, one per position, so the count is width times height.
    ASSERT_EQ(splash.pixels.size(), 400u * 300u);
    EXPECT_NE(splash.pixels.front(), splash.pixels.back()) << "dark above, bright flames below";
    const Picture& bulb = bulbPicture();
    EXPECT_EQ(bulb.width, 40);
    EXPECT_EQ(bulb.height, 53);
    EXPECT_EQ(bulb.pixels.size(), 40u * 53u);
    EXPECT_EQ(programIcon().pixels.size(), 32u * 32u);
}

// White pixels in the upper half of an icon: only the initial's stroke is white there, the
// flames being dark at the top.
size_t whiteInUpperHalf(const Picture& icon) {
    // The pixels are stored row after row, so the first half of the vector is the upper half of
    // the picture; only fully opaque white is counted.
    size_t white = 0;
    for (size_t i = 0; i < icon.pixels.size() / 2; ++i) white += icon.pixels[i] == 0xFFFFFFFFu ? 1 : 0;
    return white;
}

// The desktop's icons are drawn afresh at each size: the initial grows with the square, a
// font pixel becoming size/16 pixels wide, rather than staying small or running off it.
TEST(FrameLayout, ProgramIconKeepsItsShapeAtTheDesktopsSizes) {
    const Picture aboutBox = programIcon();
    // The 32-pixel icon is the same picture the about box uses.
    EXPECT_EQ(programIconOfSize(32).pixels, aboutBox.pixels);
    const size_t white32 = whiteInUpperHalf(aboutBox);
    ASSERT_GT(white32, 0u);
    for (int32_t size : {48, 128, 256}) {
        const Picture icon = programIconOfSize(size);
        EXPECT_EQ(icon.width, size);
        EXPECT_EQ(icon.height, size);
        ASSERT_EQ(icon.pixels.size(), static_cast<size_t>(size) * size);
        // Integer division: 48 gives 3, 128 gives 8 and 256 gives 16.
        const size_t scale = static_cast<size_t>(size / 16);
        // At 32 each font pixel is 2x2, so white32 / 4 is the number of font pixels; at 48 each
        // becomes 3x3, giving white32 / 4 * 9.
        EXPECT_EQ(whiteInUpperHalf(icon), white32 / 4 * scale * scale) << size;  // 2x2 at 32
    }
}

}  // namespace
}  // namespace lv::test
