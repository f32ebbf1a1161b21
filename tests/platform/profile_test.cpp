/*
 * Tests Profile, an INI-style settings store. Lookups ignore the case of sections and keys, yet
 * the text keeps its first spelling. Malformed lines are read as far as they make sense, and
 * values with line breaks are flattened so they cannot add lines. Saves keep the user's comments,
 * unknown sections and overlong lines. Other tests check that a failed, size-limited or killed
 * save leaves the old or new file whole with no temporary file, that a save never removes the
 * user's files, and that a profile that could not be read is never saved over. defaultPath is
 * checked against XDG_CONFIG_HOME and HOME.
 */
#include "platform/common/profile.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/startup_temp_dir.h"

namespace lv {
namespace {

using test::ScopedTempDir;
using test::writeText;

// Reads the whole file as raw bytes; a file that cannot be opened reads as the empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fresh Profile loads the saved one's path, so checks run against what reached the disk, not the
// in-memory copy. A failed load marks the test failed but still returns the profile.
Profile reloaded(const Profile& saved) {
    Profile again(saved.path());
    std::string error;
    EXPECT_TRUE(again.load(&error)) << error;
    return again;
}

// Leftovers of interrupted saves beside `path`: "<name>.XXXXXX".
std::vector<std::string> temporariesBeside(const std::string& path) {
    std::vector<std::string> found;
    std::filesystem::path p(path);
    // For "lumivex98.ini" the prefix is "lumivex98.ini.", and a match is that prefix plus exactly
    // six more characters.
    const std::string prefix = p.filename().string() + ".";
    for (const auto& entry : std::filesystem::directory_iterator(p.parent_path())) {
        std::string name = entry.path().filename().string();
        // rfind(prefix, 0) == 0 is a starts-with test.
        if (name.size() == prefix.size() + 6 && name.rfind(prefix, 0) == 0)
            found.push_back(entry.path().string());
    }
    return found;
}

class ProfileTest : public ::testing::Test {
  protected:
    ScopedTempDir dir;
    // The config folder does not exist yet, so the first save must create it.
    std::string path = (dir.path() / "config" / "lumivex98.ini").string();
};

TEST_F(ProfileTest, TipLinksAndRecentFilesSurviveASaveAndALoad) {
    Profile profile(path);
    const std::string stamp = "Wed Jun 30 21:49:08 1993";
    profile.setInt("Tip", "StartUp", 1);
    profile.setInt("Tip", "FilePos", 1234);
    profile.setString("Tip", "TimeStamp", stamp);
    profile.setString("Links", "Site", "https://example.org/a?b=c;d e ;f#g");
    profile.setString("Links", "Mail", "mailto:someone@example.org");
    // The second "/c.mp3" moves it back to the front rather than adding a duplicate, and only the
    // four newest entries are read back.
    for (const char* file : {"/a.mp3", "/b.mp3", "/c.mp3", "/d.mp3", "/e.mp3", "/f.mp3", "/c.mp3"})
        profile.addRecentFile(file);
    // The long path holds '=', a section header, a tab and ';', all of which must stay inside the
    // value rather than start a key, section or comment.
    const std::string longPath =
        "/music/" + std::string(5000, 'x') + "=[Tip]\tStartUp=0 ;not a comment";
    profile.addRecentFile(longPath);
    std::string error;
    ASSERT_TRUE(profile.save(&error)) << error;

    Profile again = reloaded(profile);
    EXPECT_EQ(again.getInt("Tip", "StartUp", 0), 1);
    EXPECT_EQ(again.getInt("Tip", "FilePos", 0), 1234);
    EXPECT_EQ(again.getString("Tip", "TimeStamp"), stamp);
    EXPECT_EQ(again.getString("Links", "Site"), "https://example.org/a?b=c;d e ;f#g");
    EXPECT_EQ(again.getString("Links", "Mail"), "mailto:someone@example.org");
    // The tab of the long path becomes a blank; the four newest, newest first.
    std::string longRead = longPath;
    longRead[longPath.find('\t')] = ' ';
    EXPECT_EQ(again.recentFiles(),
              (std::vector<std::string>{longRead, "/c.mp3", "/f.mp3", "/e.mp3"}));
    // Loading the saved file and printing it again gives the same text, so the format holds up
    // over a round trip.
    EXPECT_EQ(again.text(), profile.text());
}

TEST_F(ProfileTest, KeysAndSectionsIgnoreCaseAndKeepTheirFirstSpelling) {
    Profile profile;
    profile.loadText("[tip]\nstartup=1\nFILEPOS=7\n");
    EXPECT_EQ(profile.getInt("Tip", "StartUp", 0), 1);
    EXPECT_EQ(profile.getInt("TIP", "FilePos", 0), 7);
    EXPECT_TRUE(profile.has("TiP", "STARTUP"));
    // Setting the key through another spelling rewrites the existing line in place and keeps
    // "startup" as first written.
    profile.setInt("TIP", "STARTUP", 0);
    EXPECT_EQ(profile.text(), "[tip]\nstartup=0\nFILEPOS=7\n");

    // Names that are written alike are one name; the lines stay as they were written.
    profile.loadText("[ Links ]\na=1\n[links]\n b =2\n");
    EXPECT_EQ(profile.getInt("LINKS", "A", 0), 1);
    EXPECT_EQ(profile.getInt("links", "B", 0), 2);
    EXPECT_EQ(profile.text(), "[ Links ]\na=1\n[links]\n b =2\n");
    // A new key goes after the last line of the section, which here is the line under its second
    // header.
    profile.setInt("links", "c", 3);
    EXPECT_EQ(profile.text(), "[ Links ]\na=1\n[links]\n b =2\nc=3\n");
}

struct MalformedCase {
    const char* section;
    const char* key;
    int32_t expected;  // getInt with fallback -5
};

TEST_F(ProfileTest, AMalformedProfileIsReadAsFarAsItMakesSense) {
    Profile profile;
    // The explicit length keeps the NUL byte in the junk line, where a C-string constructor would
    // stop.
    profile.loadText(
        std::string("[Tip]\n"
                    "StartUp=1\n"
                    "a line without an equals sign\n"
                    "FilePos=99999999999\n"
                    "Other=12abc\n"
                    "Negative=-2147483648\n"
                    "Spaced =  42  \n"
                    "\x01\x02\xff\xfe junk \x7f\x00 more=junk\n"
                    "[Unclosed\n"
                    "AfterUnclosed=3\n"
                    "[Links]\r\n"
                    "Count=9\r\n"
                    "Empty=\n"
                    "Huge=-99999999999\n",
                    192));
    // An overflowing number, trailing letters, an empty value or a missing name all give the
    // fallback. INT32_MIN is read exactly, blanks around keys and values are trimmed, CRLF ends
    // are accepted, and an unclosed header is ignored, so AfterUnclosed stays in Tip.
    const MalformedCase cases[] = {
        {"Tip", "StartUp", 1},          {"Tip", "FilePos", -5},   {"Tip", "Other", -5},
        {"Tip", "Negative", INT32_MIN}, {"Tip", "Spaced", 42},    {"Tip", "AfterUnclosed", 3},
        {"Links", "Count", 9},          {"Links", "Empty", -5},   {"Links", "Huge", -5},
        {"Links", "Missing", -5},       {"Missing", "Count", -5},
    };
    for (const MalformedCase& c : cases) {
        EXPECT_EQ(profile.getInt(c.section, c.key, -5), c.expected) << c.section << "/" << c.key;
    }
    // getInt refuses "12abc", but getString still returns the raw value.
    EXPECT_EQ(profile.getString("Tip", "Other"), "12abc");
    EXPECT_FALSE(profile.has("Unclosed", "AfterUnclosed"));
}

TEST_F(ProfileTest, ValuesWithLineBreaksCannotAddLinesOrSections) {
    Profile profile(path);
    // CR and LF each become one blank, so "\r\n" gives two blanks between "StartUp=1" and
    // "FilePos=5". The blank from the final newline is trimmed on read.
    profile.setString("Tip", "TimeStamp", "Mon\n[Evil]\nStartUp=1\r\nFilePos=5\n");
    // Line breaks in a key are flattened the same way, so no key named Injected appears.
    profile.setString("Tip", "Key\nInjected=1", "v");
    ASSERT_TRUE(profile.save());
    Profile again = reloaded(profile);
    EXPECT_EQ(again.getString("Tip", "TimeStamp"), "Mon [Evil] StartUp=1  FilePos=5");
    EXPECT_FALSE(again.has("Evil", "StartUp"));
    EXPECT_FALSE(again.has("Tip", "FilePos"));
    EXPECT_FALSE(again.has("Tip", "Injected"));
}

TEST_F(ProfileTest, ALineTooLongToReadIsSkippedWhole) {
    // Past 64 KB a line is not read; none of its pieces may count as a line of its own.
    std::string text = "[Tip]\nStartUp=1\nTimeStamp=" + std::string(70000, 'x') +
                       "[Evil]\nFilePos=3" + std::string(70000, 'y') + "\nFilePos=4\n";
    Profile profile;
    profile.loadText(text);
    EXPECT_FALSE(profile.has("Evil", "FilePos"));
    EXPECT_FALSE(profile.has("Tip", "TimeStamp"));
    EXPECT_EQ(profile.getInt("Tip", "FilePos", 0), 4);
    // Not read, but kept: the line is the user's.
    EXPECT_EQ(profile.text(), text);
}

// A save keeps what the user wrote: comments, blank lines, lines too long to read, sections
// the program does not know, the line ends; changed values are rewritten in their own line
// and new ones go to the end of their section.
TEST_F(ProfileTest, ASaveKeepsTheUsersCommentsSectionsAndLongLines) {
    // 70000 characters is past the 64 KB read limit, so the line can only be kept, not read.
    const std::string longLine = "; " + std::string(70000, 'c');
    const std::string before = "; my settings\n"
                               "\n"
                               "[Tip]\r\n"
                               "  StartUp = 1  ; not a comment\r\n"
                               "# pinned by hand\n"
                               "FilePos=3\n" +
                               longLine +
                               "\n"
                               "[My Own]\n"
                               "colour=blue\n"
                               "junk without equals\n";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    writeText(path, before);
    Profile profile(path);
    ASSERT_TRUE(profile.load());
    // FilePos is rewritten in its own line, and Added goes right after it, above the unreadable
    // long line. The new Settings section is appended after a blank line. New lines end in "\n"
    // while the user's CRLF lines keep their ends.
    profile.setInt("Tip", "FilePos", 4);
    profile.setInt("Tip", "Added", 5);
    profile.setString("Settings", "Mode", "x");
    ASSERT_TRUE(profile.save());
    EXPECT_EQ(readFile(path), "; my settings\n"
                              "\n"
                              "[Tip]\r\n"
                              "  StartUp = 1  ; not a comment\r\n"
                              "# pinned by hand\n"
                              "FilePos=4\n"
                              "Added=5\n" +
                                  longLine +
                                  "\n"
                                  "[My Own]\n"
                                  "colour=blue\n"
                                  "junk without equals\n"
                                  "\n"
                                  "[Settings]\n"
                                  "Mode=x\n");
    Profile again = reloaded(profile);
    EXPECT_EQ(again.getString("My Own", "colour"), "blue");
    // Only the outer blanks are trimmed: a ';' inside a value does not start a comment.
    EXPECT_EQ(again.getString("Tip", "StartUp"), "1  ; not a comment");
    EXPECT_EQ(again.getInt("Tip", "FilePos", 0), 4);
}

// A profile that could not be read (over 1 MB here) is left exactly as it is: saving the
// session's settings over it would lose the user's.
TEST_F(ProfileTest, AProfileThatCouldNotBeReadIsNeverOverwritten) {
    // Just over 1 MB, which is the size at which load refuses to read.
    const std::string big = "[Mine]\nkeep=1\n" + std::string(1024 * 1024, ';');
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    writeText(path, big);
    Profile profile(path);
    std::string error;
    EXPECT_FALSE(profile.load(&error));
    // keptAsFound marks a profile whose file was left unread.
    EXPECT_TRUE(profile.keptAsFound());
    profile.setInt("Tip", "StartUp", 0);
    error.clear();
    // The save is refused with a reason containing "left as it is", and the file stays byte for
    // byte as before.
    EXPECT_FALSE(profile.save(&error));
    EXPECT_NE(error.find("left as it is"), std::string::npos) << error;
    EXPECT_TRUE(readFile(path) == big);
    // A profile that was read saves again.
    std::filesystem::remove(path);
    // Loading a missing file succeeds, which clears keptAsFound.
    ASSERT_TRUE(profile.load());
    EXPECT_FALSE(profile.keptAsFound());
    profile.setInt("Tip", "StartUp", 0);
    EXPECT_TRUE(profile.save());
}

// A save removes no file but the temporary one it made itself: a user's backup named like a
// temporary file stays, however old.
TEST_F(ProfileTest, ASaveRemovesNoFileOfTheUsers) {
    Profile profile(path);
    profile.setInt("Tip", "StartUp", 1);
    ASSERT_TRUE(profile.save());
    // Backdated by an hour, so the save must keep these files however old they look.
    const timespec old[2] = {{time(nullptr) - 60 * 60, 0}, {time(nullptr) - 60 * 60, 0}};
    for (const char* suffix : {".backup", ".Ab12Cd", ".old123"}) {
        writeText(path + suffix, "mine");
        ASSERT_EQ(utimensat(AT_FDCWD, (path + suffix).c_str(), old, 0), 0);
    }
    ASSERT_TRUE(profile.save());
    for (const char* suffix : {".backup", ".Ab12Cd", ".old123"})
        EXPECT_EQ(readFile(path + suffix), "mine") << suffix;
    // All three suffixes also have six characters after the dot, so finding exactly three means
    // the save left no file of its own.
    EXPECT_EQ(temporariesBeside(path).size(), 3u) << "no temporary file of the save is left";
}

TEST_F(ProfileTest, LoadingReportsWhatCannotBeRead) {
    Profile missing(path);
    missing.setInt("Tip", "StartUp", 1);
    // A missing file loads successfully as an empty profile and drops the value set before the
    // load.
    EXPECT_TRUE(missing.load());
    EXPECT_FALSE(missing.has("Tip", "StartUp"));

    // A folder in the profile's place cannot be read, so load fails with an error text.
    std::filesystem::create_directories(path);
    std::string error;
    EXPECT_FALSE(Profile(path).load(&error));
    EXPECT_NE(error, "");
    std::filesystem::remove(path);

    writeText(path, "[Tip]\nStartUp=1\n" + std::string(1024 * 1024, ';'));
    error.clear();
    EXPECT_FALSE(Profile(path).load(&error));
    EXPECT_NE(error, "");
}

TEST_F(ProfileTest, SavingCreatesMissingFolders) {
    Profile profile((dir.path() / "a" / "b" / "c" / "p.ini").string());
    profile.setInt("Tip", "StartUp", 1);
    std::string error;
    ASSERT_TRUE(profile.save(&error)) << error;
    EXPECT_EQ(readFile(profile.path()), "[Tip]\nStartUp=1\n");
}

TEST_F(ProfileTest, ASaveThatCannotWriteFailsAndLeavesTheOldProfile) {
    // Under a regular file no folder can be made, whoever runs the test.
    writeText("plain", "x");
    Profile blocked((dir.path() / "plain" / "sub" / "p.ini").string());
    blocked.setInt("Tip", "StartUp", 1);
    std::string error;
    EXPECT_FALSE(blocked.save(&error));
    EXPECT_NE(error, "");

    // A write cut short by the file size limit: the old profile stays and no temporary
    // file is left.
    Profile old(path);
    old.setInt("Tip", "StartUp", 1);
    ASSERT_TRUE(old.save());
    const std::string oldText = readFile(path);
    Profile big(path);
    // 512 KB is far past the 64 KB size limit set below.
    big.setString("Tip", "TimeStamp", std::string(512 * 1024, 'z'));
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    // With SIGXFSZ ignored, passing the limit makes the write fail instead of killing the test
    // process.
    sighandler_t previous = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    error.clear();
    const bool saved512k = big.save(&error);
    // The limit and the signal handler are restored right after the save, before any check that
    // could end the test early.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    EXPECT_FALSE(saved512k);
    EXPECT_NE(error, "");
    EXPECT_TRUE(readFile(path) == oldText);
    // The failed save removed its temporary file.
    EXPECT_TRUE(temporariesBeside(path).empty());
}

TEST_F(ProfileTest, AKilledSaveLeavesEitherTheOldOrTheNewProfileWhole) {
    Profile first(path);
    Profile second(path);
    // Each text is roughly 400 KB, and the two differ in size (40 and 41 characters per value), so
    // a save lasts long enough for the kill to land in it.
    for (int32_t i = 0; i < 8000; ++i) {
        first.setString("Recent", "File" + std::to_string(i), std::string(40, 'a'));
        second.setString("Recent", "File" + std::to_string(i), std::string(41, 'b'));
    }
    ASSERT_TRUE(first.save());
    const std::string firstText = readFile(path);
    const std::string secondText = second.text();
    // A child saves the two profiles in turn until it is killed: as soon as it has begun,
    // then a little later each round, so the kill lands in the write, the flush or the rename.
    for (int32_t round = 0; round < 16; ++round) {
        int started[2];
        // The pipe makes the parent wait until the child is actually running before it starts the
        // timed sleep.
        ASSERT_EQ(pipe(started), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(started[0]);
            const char go = 'g';
            // The child only ever leaves through _exit or the kill, never returning into the test
            // framework.
            if (write(started[1], &go, 1) != 1) _exit(1);
            while (true) {
                second.save();
                first.save();
            }
        }
        close(started[1]);
        char go = 0;
        ASSERT_EQ(read(started[0], &go, 1), 1);
        close(started[0]);
        // The delay grows by 250 µs each round, from 1000 µs in round 0 to 4750 µs in round 15, so
        // the kill lands at different points of a save.
        std::this_thread::sleep_for(std::chrono::microseconds(1000 + round * 250));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        const std::string now = readFile(path);
        // Whatever the kill interrupted, the file must equal one of the two texts whole, never a
        // mix or a cut-off.
        ASSERT_TRUE(now == firstText || now == secondText)
            << "round " << round << ": " << now.size() << " bytes";
    }
    ASSERT_TRUE(first.save());
    EXPECT_TRUE(readFile(path) == firstText);
}

TEST(ProfileDefaultPath, FollowsXdgConfigHomeThenHome) {
    struct Case {
        const char* config;
        const char* home;
        const char* expected;
    };
    // An absolute XDG_CONFIG_HOME is used as given. A relative one is ignored and the path falls
    // back to HOME/.config, and with neither variable set the result is empty.
    const Case cases[] = {
        {"/cfg", "/home/u", "/cfg/lumivex98/lumivex98.ini"},
        {"relative", "/home/u", "/home/u/.config/lumivex98/lumivex98.ini"},
        {nullptr, "/home/u", "/home/u/.config/lumivex98/lumivex98.ini"},
        {nullptr, nullptr, ""},
    };
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const char* savedHome = std::getenv("HOME");
    // Copied before any setenv, which may invalidate the pointers getenv returned.
    const std::string config = savedConfig != nullptr ? savedConfig : "";
    const std::string home = savedHome != nullptr ? savedHome : "";
    auto set = [](const char* name, const char* value) {
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    };
    for (const Case& c : cases) {
        set("XDG_CONFIG_HOME", c.config);
        set("HOME", c.home);
        EXPECT_EQ(Profile::defaultPath(), c.expected);
    }
    set("XDG_CONFIG_HOME", savedConfig != nullptr ? config.c_str() : nullptr);
    set("HOME", savedHome != nullptr ? home.c_str() : nullptr);
}

}  // namespace
}  // namespace lv
