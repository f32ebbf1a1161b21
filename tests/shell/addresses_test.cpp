// The addresses the menu opens, the questions before them, and the about box.
#include "shell/addresses.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "shell/commands.h"
#include "shell_fixture.h"

namespace lv::test {
namespace {

// In each case, a null question means no box is expected, and a null opened means nothing should
// be opened.
TEST_F(FrameTest, LinkCommandsAskFirstAndOpenOnYes) {
    struct Case {
        CommandId command;
        MessageBoxAnswer answer;
        const char* question;  // null: no question
        const char* opened;    // null: nothing opened
    };
    const Case cases[] = {
        {kCmdWebSite, MessageBoxAnswer::Yes, "Visit the Lumivex WWW site?",
         "https://lumivex98.example.org/"},
        {kCmdWebSite, MessageBoxAnswer::No, "Visit the Lumivex WWW site?", nullptr},
        {kCmdDevWebSite, MessageBoxAnswer::Yes, "Go to the Lumivex98 Development Web site?",
         "https://dev.lumivex98.example.org/"},
        {kCmdDevWebSite, MessageBoxAnswer::No, "Go to the Lumivex98 Development Web site?",
         nullptr},
        {kCmdEmail, MessageBoxAnswer::Yes,
         "Send Email to Orin?\nNote the address change to:\norin@example.org",
         "mailto:orin@example.org"},
        {kCmdEmail, MessageBoxAnswer::No,
         "Send Email to Orin?\nNote the address change to:\norin@example.org", nullptr},
        {kCmdHelp, MessageBoxAnswer::No, nullptr, "https://lumivex98.example.org/"},
    };
    // The box list grows across cases, so its size is taken before each command and a question
    // must add exactly one box.
    for (const Case& c : cases) {
        recording.opened.clear();
        const size_t boxes = toolkit.messageBoxes().size();
        // The answer is queued before the command because the box is asked from within onCommand.
        toolkit.queueAnswer(c.answer);
        frame->onCommand(c.command);
        if (c.question != nullptr) {
            ASSERT_EQ(toolkit.messageBoxes().size(), boxes + 1) << c.command;
            EXPECT_EQ(toolkit.messageBoxes().back().text, c.question);
            EXPECT_EQ(toolkit.messageBoxes().back().buttons, MessageBoxButtons::YesNo);
        } else {
            EXPECT_EQ(toolkit.messageBoxes().size(), boxes) << c.command;
        }
        // A Yes opens exactly one address and a No opens none. The list is cleared at the top of
        // each case, so every case is judged on its own.
        EXPECT_EQ(recording.opened,
                  c.opened ? std::vector<std::string>{c.opened} : std::vector<std::string>{})
            << c.command;
    }
}

// A space in the guide's path is written as %20 in the file address. A shipped guide opens without
// any question box.
TEST_F(FrameTest, HelpOpensTheShippedGuide) {
    shell.links.userGuide = fileAddress("/opt/lumi vex/guide.html");
    frame->onCommand(kCmdHelp);
    EXPECT_EQ(recording.opened, (std::vector<std::string>{"file:///opt/lumi%20vex/guide.html"}));
    EXPECT_TRUE(toolkit.messageBoxes().empty());
}

// Without a program to open it, "Help!" tells the user where the guide is.
TEST_F(FrameTest, HelpWithoutAnOpenerSaysWhereTheGuideIs) {
    // An empty guide means none was shipped, and the message then points to the product site
    // instead.
    struct Case {
        const char* guide;  // empty: no guide shipped, the product site instead
        const char* where;
    };
    const Case cases[] = {
        {"/opt/lumi vex/guide.html", "/opt/lumi vex/guide.html"},
        {"", "https://lumivex98.example.org/"},
    };
    // The opener is absent for both cases. The links are rebuilt from an empty profile each time.
    recording.openerPresent = false;
    for (const Case& c : cases) {
        shell.links = loadAddresses(Profile{}, c.guide);
        const size_t boxes = toolkit.messageBoxes().size();
        frame->onCommand(kCmdHelp);
        ASSERT_EQ(toolkit.messageBoxes().size(), boxes + 1) << c.guide;
        // The message is fixed text followed by the place to look, shown in a box with only an Ok
        // button.
        EXPECT_EQ(toolkit.messageBoxes().back().text,
                  std::string("The guide cannot be opened here: no program to show it was found.\n"
                              "You can open it yourself:\n") +
                      c.where);
        EXPECT_EQ(toolkit.messageBoxes().back().buttons, MessageBoxButtons::Ok);
    }
}

// An empty profile keeps every default, and an empty guide path leaves userGuide empty.
TEST(Addresses, ProfileLinksReplaceTheDefaultsWhenTheyFit) {
    Profile profile;
    Addresses links = loadAddresses(profile, "");
    EXPECT_EQ(links.productSite, "https://lumivex98.example.org/");
    EXPECT_EQ(links.devSite, "https://dev.lumivex98.example.org/");
    EXPECT_EQ(links.authorMail, "mailto:orin@example.org");
    EXPECT_EQ(links.userGuide, "");

    profile.loadText(
        "[Links]\nProductSite=http://mirror.example.net/lumi\nDevSite=https://git.example.net/\n"
        "AuthorMail=mailto:new@example.net\n");
    // Fitting profile values replace the defaults. The given guide path becomes a file address.
    links = loadAddresses(profile, "/usr/share/doc/lumivex98/user-guide.html");
    EXPECT_EQ(links.productSite, "http://mirror.example.net/lumi");
    EXPECT_EQ(links.devSite, "https://git.example.net/");
    EXPECT_EQ(links.authorMail, "mailto:new@example.net");
    EXPECT_EQ(links.userGuide, "file:///usr/share/doc/lumivex98/user-guide.html");
    // The question's last line shows the mail address without its mailto: scheme.
    EXPECT_EQ(emailQuestion(links),
              "Send Email to Orin?\nNote the address change to:\nnew@example.net");

    // Values of the wrong kind keep the defaults: the sites must be web addresses, the mail a
    // mail link.
    profile.loadText(
        "[Links]\nProductSite=/bin/sh\nDevSite=mailto:x@example.net\nAuthorMail=https://"
        "x.example.net/\n");
    // Each of the three rejected values writes one line to stderr, so exactly three newlines are
    // expected.
    testing::internal::CaptureStderr();
    links = loadAddresses(profile, "");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(links.productSite, "https://lumivex98.example.org/");
    EXPECT_EQ(links.devSite, "https://dev.lumivex98.example.org/");
    EXPECT_EQ(links.authorMail, "mailto:orin@example.org");
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 3) << said;
}

// The command and its answer are queued before start, which takes the links from the profile.
// DevSite comes from the profile while the other links keep their defaults.
TEST_F(ShellTest, StartUpTakesTheLinksFromTheProfile) {
    profile.loadText("[Links]\nDevSite=https://elsewhere.example.net/\n[Tip]\nStartUp=1\n");
    toolkit.queueCommand(kCmdDevWebSite);
    toolkit.queueAnswer(MessageBoxAnswer::Yes);
    start();
    EXPECT_EQ(recording.opened, (std::vector<std::string>{"https://elsewhere.example.net/"}));
}

// A missing value shows "unknown" and zero shows "0 KB". A value above 32 bits, 4294967296, must
// appear unchanged.
TEST_F(FrameTest, AboutBoxShowsMemoryAndDiskAndMailsTheAuthor) {
    struct Case {
        std::optional<uint64_t> memory;
        std::optional<uint64_t> disk;
        const char* memoryText;
        const char* diskText;
    };
    const Case cases[] = {
        {65536, 1048576, "65536 KB", "1048576 KB"},
        {std::nullopt, 0, "unknown", "0 KB"},
        {4294967296ull, std::nullopt, "4294967296 KB", "unknown"},
    };
    for (const Case& c : cases) {
        recording.memoryKb = c.memory;
        recording.diskKb = c.disk;
        frame->onCommand(kCmdAbout);
        // snapshots.front() is the dialog as first shown. Controls 1 and 2 are found by position,
        // the memory and disk fields by their ids 101 and 107.
        const DialogTemplate& shown = toolkit.dialogs().back().snapshots.front();
        EXPECT_EQ(shown.title, "About Lumivex98");
        EXPECT_EQ(shown.controls[1].text, "Lumivex 97 - Velto and Davozada");
        EXPECT_EQ(shown.controls[2].text, "Version " LUMI_VERSION);
        EXPECT_EQ(controlOf(shown, 101)->text, c.memoryText);
        EXPECT_EQ(controlOf(shown, 107)->text, c.diskText);
    }

    // The queued dialog presses the email control and then OK. The question box is asked while the
    // dialog stays open, and its Yes opens the mail link.
    toolkit.queueDialog("About Lumivex98",
                        {DialogAction::press(kCmdEmail), DialogAction::press(kDialogOk)});
    toolkit.queueAnswer(MessageBoxAnswer::Yes);
    frame->onCommand(kCmdAbout);
    EXPECT_EQ(toolkit.messageBoxes().back().text,
              "Send Email to Orin?\nNote the address change to:\norin@example.org");
    EXPECT_EQ(recording.opened, (std::vector<std::string>{"mailto:orin@example.org"}));
    EXPECT_EQ(toolkit.dialogs().back().result, kDialogOk) << "the box stayed open until OK";
}

}  // namespace
}  // namespace lv::test
