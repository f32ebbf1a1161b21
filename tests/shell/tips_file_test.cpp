/*
 * Tests TipsFile, which reads a tips file one tip at a time: lines starting with ';', a blank or a
 * tab, and empty lines, are skipped, a line is read in pieces of at most 999 characters, and
 * reading wraps to the start at the end. nextTip reports Tip or NoTips, position and seek save and
 * restore where reading stands, timeStamp turns the file's status-change time into ctime text, and
 * openInCurrentFolder finds the file whatever the case of its name. Each test works in a fresh
 * ScopedTempDir, so relative names like "Tips.Txt" land there.
 */
#include "shell/tips_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "support/startup_temp_dir.h"

namespace lv {
namespace {

using test::ScopedTempDir;
using test::writeText;

// The next `count` tips of an open file; stops at the first read that is not a tip.
std::vector<std::string> nextTips(TipsFile& tips, int32_t count) {
    std::vector<std::string> shown;
    std::string tip;
    // Stops at `count` or at the first read that is not a tip, so a shorter result means the file
    // had no tips left to give.
    for (int32_t i = 0; i < count && tips.nextTip(tip) == TipsFile::Read::Tip; ++i)
        shown.push_back(tip);
    return shown;
}

// dir is declared before tips, so it is made first and destroyed last, after the file is closed.
class TipsFileTest : public ::testing::Test {
  protected:
    // Writes `text` as "Tips.Txt" and opens it.
    void openText(const std::string& text) {
        // May run more than once in a test; each call rewrites the file and reopens it through the
        // same TipsFile.
        writeText("Tips.Txt", text);
        ASSERT_TRUE(tips.open("Tips.Txt"));
    }

    ScopedTempDir dir;
    TipsFile tips;
};

TEST_F(TipsFileTest, ShowsTipsInOrderSkippingCommentsAndBlankLinesThenWraps) {
    openText(
        "; Tips for the visualizer\n"
        "First tip\n"
        "; a comment between tips\n"
        "\n"
        "\tan indented line\n"
        " a line starting with a blank\n"
        "Second tip\n"
        ";\n"
        "Third tip\n"
        "\n");
    // Five reads of three tips: the fourth and fifth wrap to the first and second; a bare ";" line
    // and the trailing empty line are skipped.
    EXPECT_EQ(nextTips(tips, 5),
              (std::vector<std::string>{"First tip\n", "Second tip\n", "Third tip\n", "First tip\n",
                                        "Second tip\n"}));
}

TEST_F(TipsFileTest, TheLastTipNeedsNoLineFeed) {
    // "Two" comes back without a line feed, then the next read wraps to "One\n".
    openText("One\nTwo");
    EXPECT_EQ(nextTips(tips, 3), (std::vector<std::string>{"One\n", "Two", "One\n"}));
}

struct LongLineCase {
    const char* what;
    char second;                   // first character of the second 999-character piece
    char third;                    // first character of the rest
    std::vector<size_t> tipSizes;  // of the tips shown, in order
};

TEST_F(TipsFileTest, LongLinesAreReadIn999CharacterPiecesEachALineOfItsOwn) {
    const LongLineCase cases[] = {
        {"every piece a tip", 'B', 'C', {999, 999, 503, 999}},
        {"second piece a comment", ';', 'C', {999, 503, 999}},
        {"later pieces blank and tab", ' ', '\t', {999, 999}},
    };
    for (const LongLineCase& c : cases) {
        // Marks at 0, 999 and 1998 split the line into pieces of 999, 999 and 502 characters, the
        // last plus its line feed giving 503; a piece starting with ';', a blank or a tab is
        // skipped like a line of its own.
        std::string line(2500, 'x');
        line[0] = 'A';
        line[999] = c.second;
        line[1998] = c.third;
        openText(line + "\n");
        std::vector<size_t> sizes;
        for (const std::string& tip : nextTips(tips, static_cast<int32_t>(c.tipSizes.size())))
            sizes.push_back(tip.size());
        EXPECT_EQ(sizes, c.tipSizes) << c.what;
    }
}

TEST_F(TipsFileTest, ALineOfExactly999CharactersLeavesItsLineFeedAsAnEmptyLine) {
    // The 999 characters fill one read, and the leftover line feed is read as an empty line and
    // skipped, so the tip has no line feed.
    openText(std::string(999, 'a') + "\nNext\n");
    EXPECT_EQ(nextTips(tips, 2), (std::vector<std::string>{std::string(999, 'a'), "Next\n"}));
}

TEST_F(TipsFileTest, AFileWithoutATipLineEndsTheSearch) {
    // Empty, comments only, empty lines only, and lines that start with a blank, a tab or ';';
    // each read reports NoTips and leaves `tip` untouched.
    const char* cases[] = {"", "; only\n; comments\n", "\n\n\n", " blank\n\ttab\n;\n"};
    for (const char* text : cases) {
        openText(text);
        std::string tip = "unchanged";
        EXPECT_EQ(tips.nextTip(tip), TipsFile::Read::NoTips) << '"' << text << '"';
        EXPECT_EQ(tips.nextTip(tip), TipsFile::Read::NoTips);
        EXPECT_EQ(tip, "unchanged");
    }
    TipsFile closed;
    std::string tip;
    EXPECT_EQ(closed.nextTip(tip), TipsFile::Read::NoTips);
}

TEST_F(TipsFileTest, TheOnlyTipBeforeTheStartIsFoundAfterWrapping) {
    openText("Only tip\n; comment\n; comment\n");
    // Offset 9 is just past "Only tip\n", so the search runs through both comments to the end and
    // wraps back to the tip.
    ASSERT_TRUE(tips.seek(9));  // the first comment
    EXPECT_EQ(nextTips(tips, 2), (std::vector<std::string>{"Only tip\n", "Only tip\n"}));
}

TEST_F(TipsFileTest, ANulByteEndsTheTipButNotTheLine) {
    // The length keeps the NUL and what follows it; the tip stops at the NUL, yet position 6 is
    // past "cd\n".
    openText(std::string("ab\0cd\nnext\n", 11));
    std::string tip;
    ASSERT_EQ(tips.nextTip(tip), TipsFile::Read::Tip);
    EXPECT_EQ(tip, "ab");
    EXPECT_EQ(tips.position(), 6);
    ASSERT_EQ(tips.nextTip(tip), TipsFile::Read::Tip);
    EXPECT_EQ(tip, "next\n");
}

TEST_F(TipsFileTest, SeekingToASavedPositionGivesTheTipAfterIt) {
    openText("One\n;c\nTwo\nThree\n");
    std::string tip;
    ASSERT_EQ(tips.nextTip(tip), TipsFile::Read::Tip);
    // Offset 4 is just past "One\n"; after seeking back, ";c" is skipped and "Two\n" follows.
    const int64_t afterFirst = tips.position();
    EXPECT_EQ(afterFirst, 4);
    nextTips(tips, 3);
    ASSERT_TRUE(tips.seek(afterFirst));
    EXPECT_EQ(nextTips(tips, 1), std::vector<std::string>{"Two\n"});
    EXPECT_FALSE(tips.seek(-1));
}

TEST_F(TipsFileTest, TimeStampIsTheStatusChangeTimeAsText) {
    openText("Tip\n");
    struct stat info {};
    ASSERT_EQ(stat("Tips.Txt", &info), 0);
    // 64 bytes hold ctime's fixed-format text, which ends with a line feed.
    char text[64] = {};
#ifdef _WIN32
    ASSERT_EQ(ctime_s(text, sizeof text, &info.st_ctime), 0);
#else
    ASSERT_NE(ctime_r(&info.st_ctime, text), nullptr);
#endif
    std::string expected = text;
    expected.pop_back();  // ctime's line feed
    EXPECT_EQ(tips.timeStamp(), expected);
    // A TipsFile that never opened gives an empty stamp.
    EXPECT_EQ(TipsFile().timeStamp(), "");
}

struct LookupCase {
    std::vector<std::string> names;  // files in the folder; each holds its own name as tip
    const char* opened;              // nullptr: none is opened
};

TEST(TipsFileLookup, FindsTipsTxtWhateverTheCaseOfItsName) {
    // Each file holds its own name as its only tip, so the tip read shows which one opened:
    // "Tips.Txt" wins over the others, "TIPS.TXT" over "tips.txt", and names that only begin like
    // it do not match.
    const LookupCase cases[] = {
        {{"Tips.Txt"}, "Tips.Txt"},
        {{"TIPS.TXT"}, "TIPS.TXT"},
        {{"tips.txt"}, "tips.txt"},
        {{"tips.txt", "TIPS.TXT", "Tips.Txt"}, "Tips.Txt"},
        {{"tips.txt", "TIPS.TXT"}, "TIPS.TXT"},
        {{"tips.txt.bak", "Tips"}, nullptr},
        {{}, nullptr},
    };
    for (const LookupCase& c : cases) {
        // A fresh folder per case, so files from one case are not seen by the next.
        ScopedTempDir dir;
        for (const std::string& name : c.names) writeText(name, name + "\n");
        TipsFile tips;
        ASSERT_EQ(tips.openInCurrentFolder(), c.opened != nullptr);
        if (c.opened == nullptr) continue;
        std::string tip;
        ASSERT_EQ(tips.nextTip(tip), TipsFile::Read::Tip);
        EXPECT_EQ(tip, std::string(c.opened) + "\n");
    }
}

TEST(TipsFileLookup, OnlyRegularFilesAreOpened) {
    ScopedTempDir dir;
    // A folder named Tips.Txt is taken neither by the lookup nor by open; nor is a FIFO or a
    // missing name, and the TipsFile stays closed.
    std::filesystem::create_directory("Tips.Txt");
    TipsFile tips;
    EXPECT_FALSE(tips.openInCurrentFolder());
    EXPECT_FALSE(tips.open("Tips.Txt"));
#ifndef _WIN32  // FIFOs are POSIX
    ASSERT_EQ(mkfifo("fifo", 0600), 0);
    EXPECT_FALSE(tips.open("fifo"));
#endif
    EXPECT_FALSE(tips.open("missing"));
    EXPECT_FALSE(tips.isOpen());
}

}  // namespace
}  // namespace lv
