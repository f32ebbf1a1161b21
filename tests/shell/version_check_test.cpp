// The display library's version check at start-up, over small PE files.
#include "shell/version_check.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "shell_fixture.h"
#include "support/pe_builder.h"

namespace lv::test {
namespace {

// The warning, word for word, around the version text.
constexpr const char* kWarningStart =
    "Lumivex98 requires DirectX version 3 (4.04) or above\nYou have ";
// The whole box text is kWarningStart, the version text, then this; the cases compare it exactly.
constexpr const char* kWarningEnd =
    "\n \tKnown DirectX versions:\n \t4.02  DirectX 1.0\n \t4.03  DirectX 2.0\n"
    " \t4.04  DirectX 3.0\n \t4.05  DirectX 5.0\n \tWinNT (unknown)\n\n"
    " Visit the development web site to find a newer version of DirectX\n"
    " If the version you have is not listed, please let me know!\n"
    " You may Continue with Lumivex98 or cancel. If you continue then Lumivex may crash or act"
    " strangely.";

TEST(VersionCheck, VersionTextHasTheOldLayout) {
    // Each 16-bit half is printed: the first plainly, the rest zero-padded to 2, 4 and 4 digits,
    // so 0x00040002 and 0x005F0000 give 4, 02, 0095 and 0000.
    EXPECT_EQ(versionText(0x00040002, 0x005F0000), "4.02.0095.0000");
    EXPECT_EQ(versionText(0x00040005, 0x0000009B), "4.05.0000.0155");
    // The padding is a minimum width: 0x000A is 10 and 0x4A61 is 19041, which takes five digits.
    EXPECT_EQ(versionText(0x000A0000, 0x4A610002), "10.00.19041.0002");
}

// Only the second number counts: 5.03 warns and 4.07 passes.
TEST_F(ShellTest, OldDisplayLibraryWarnsAndCancelEndsTheStart) {
    // most and least are the version words written into the file; answer is queued for a box that
    // may never come; framed says whether the frame is made.
    struct Case {
        uint32_t most;
        uint32_t least;
        MessageBoxAnswer answer;
        const char* version;  // null: no warning
        bool framed;
    };
    // With Ok the warned start goes on and makes the frame, with Cancel it does not; 4.04 and
    // later pass with their queued Cancel never used.
    const Case cases[] = {
        {0x00040003, 0x00000000, MessageBoxAnswer::Ok, "4.03.0000.0000", true},
        {0x00040002, 0x005F0000, MessageBoxAnswer::Cancel, "4.02.0095.0000", false},
        {0x00050003, 0x00000000, MessageBoxAnswer::Ok, "5.03.0000.0000", true},
        {0x00040004, 0x00000044, MessageBoxAnswer::Cancel, nullptr, true},
        {0x00040005, 0x0000009B, MessageBoxAnswer::Cancel, nullptr, true},
        {0x00040007, 0x00000000, MessageBoxAnswer::Cancel, nullptr, true},
    };
    for (const Case& c : cases) {
        // Each case overwrites the same relative path, so no earlier file is left behind.
        ASSERT_TRUE(writePeFile("ddraw.dll", minimalPeDll(c.most, c.least)));
        Profile caseProfile;
        caseProfile.setInt("Tip", "StartUp", 1);
        // A fresh toolkit per case keeps recorded boxes and unused answers from carrying over.
        HeadlessToolkit caseToolkit;
        caseToolkit.queueAnswer(c.answer);
        // The status is 0 even when Cancel ends the start.
        EXPECT_EQ(runApplication(partsOf(caseToolkit, caseProfile), {}), 0);
        EXPECT_EQ(caseToolkit.frameCreated(), c.framed) << std::hex << c.most;
        if (c.version == nullptr) {
            EXPECT_TRUE(caseToolkit.messageBoxes().empty()) << std::hex << c.most;
            continue;
        }
        // ASSERT stops here before indexing a box that is not there.
        ASSERT_EQ(caseToolkit.messageBoxes().size(), 1u);
        const MessageBoxRecord& box = caseToolkit.messageBoxes()[0];
        EXPECT_EQ(box.buttons, MessageBoxButtons::OkCancel);
        EXPECT_EQ(box.text, kWarningStart + std::string(c.version) + kWarningEnd);
    }
}

TEST_F(ShellTest, DisplayLibraryIsLookedForInTheWinePrefixToo) {
    profile.setInt("Tip", "StartUp", 1);
    // No library is written to the current directory, so the warning can only come from this copy.
    const std::filesystem::path system32 = dir.path() / "wine" / "drive_c" / "windows" / "system32";
    std::filesystem::create_directories(system32);
    ASSERT_TRUE(writePeFile((system32 / "ddraw.dll").string(), minimalPeDll(0x00040003, 0)));
    start();
    ASSERT_EQ(toolkit.messageBoxes().size(), 1u);
    EXPECT_EQ(toolkit.messageBoxes()[0].text, kWarningStart + std::string("4.03.0000.0000") + kWarningEnd);
    // The splash is hidden before the box appears.
    EXPECT_EQ(toolkit.events(), (std::vector<std::string>{"splash", "hide splash", "message box"}))
        << "Cancel: the frame is never made";
}

TEST_F(ShellTest, NoLibraryOrNoVersionIsPassedSilently) {
    profile.setInt("Tip", "StartUp", 1);
    // First start: no library file at all.
    start();
    EXPECT_TRUE(toolkit.messageBoxes().empty());
    // Second start: a file that is not a PE image; its version cannot be read, so nothing warns
    // and the frame is made.
    writeText("ddraw.dll", "not a library at all");
    start();
    EXPECT_TRUE(toolkit.messageBoxes().empty());
    EXPECT_TRUE(toolkit.frameCreated());
}

}  // namespace
}  // namespace lv::test
