/*
 * Runs openAddress with a shell-script opener that writes each call's argument count and
 * NUL-terminated arguments to a record file of its own. Accepted addresses, even those holding
 * quotes, shell syntax, non-ASCII bytes or 100000 characters, must reach the opener as exactly one
 * unchanged argument. The marker file that the embedded touch commands would create must never
 * appear. Refused addresses must fail with an error text, be refused by isOpenableAddress too, and
 * never reach the opener. An opener that is missing, whether given as a path or as a bare name,
 * must be reported as a failure.
 */
#include "platform/posix/open_address.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/startup_temp_dir.h"

namespace lv {
namespace {

namespace fs = std::filesystem;

// A stand-in for the desktop opener: a shell script that records its argument count and
// each argument, NUL-terminated, in a file of its own per call under calls/.
class StubOpener {
  public:
    explicit StubOpener(const fs::path& folder)
        : script_(folder / "opener"), calls_(folder / "calls") {
        fs::create_directory(calls_);
        std::ofstream out(script_);
        // Each record is named after the script's own PID and is written under a .part name first,
        // then renamed. A reader therefore never sees half a record, and waitForCalls skips any
        // .part file.
        out << "#!/bin/sh\n"
               "record=\"$(dirname \"$0\")/calls/$$\"\n"
               "{ printf '%s\\n' \"$#\"; printf '%s\\000' \"$@\"; } > \"$record.part\"\n"
               "mv \"$record.part\" \"$record\"\n";
        out.close();
        // Gives the owner read, write and execute rights, so the script can be run by its path.
        fs::permissions(script_, fs::perms::owner_all);
    }

    std::string path() const { return script_.string(); }

    // Waits up to 10 s for `count` finished calls; their records, or fewer when time ran out.
    std::vector<std::string> waitForCalls(size_t count) const {
        // The opener may finish after openAddress has returned, so the folder is polled every 5 ms
        // until enough records exist or the deadline passes.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::vector<std::string> records;
        while (true) {
            // The list is rebuilt on every pass, so each finished record is counted once.
            records.clear();
            for (const auto& entry : fs::directory_iterator(calls_)) {
                if (entry.path().extension() == ".part") continue;
                std::ifstream in(entry.path(), std::ios::binary);
                std::stringstream text;
                text << in.rdbuf();
                records.push_back(text.str());
            }
            if (records.size() >= count || std::chrono::steady_clock::now() > deadline)
                return records;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    void clear() const {
        for (const auto& entry : fs::directory_iterator(calls_)) fs::remove(entry.path());
    }

  private:
    fs::path script_;
    fs::path calls_;
};

// What the stub records for a call with the one argument `address`.
std::string oneArgument(const std::string& address) {
    return "1\n" + address + std::string(1, '\0');
}

class OpenAddressTest : public ::testing::Test {
  protected:
    test::ScopedTempDir dir;
    // Built after dir because members start in the order they are declared, and the stub writes
    // into dir's folder.
    StubOpener stub{dir.path()};
    // Created only if some shell ran a command embedded in an address, so its absence shows that
    // no address was interpreted.
    fs::path marker = dir.path() / "executed";
};

TEST_F(OpenAddressTest, EveryAcceptedAddressReachesTheOpenerAsOneArgumentUnchanged) {
    const std::string m = marker.string();
    const std::string corpus[] = {
        "http://example.org/",
        "HTTPS://example.org/a b  c",
        "mailto:someone@example.org?subject=Hi there",
        "file:///tmp/some file.txt",
        "http://x/'single' \"double\" \\back",
        "http://x/a;touch " + m,
        "http://x/$(touch " + m + ")",
        "http://x/`touch " + m + "`",
        "http://x/|touch " + m,
        "http://x/ && touch " + m + " &",
        "http://x/${HOME}*?[a]~!#%^<>{}",
        "https://x/\xc3\xa9t\xc3\xa9",
        "http://x/" + std::string(100000, 'a'),
    };
    for (const std::string& address : corpus) {
        std::string error;
        // The substr call keeps the 100000-character address out of the failure message.
        ASSERT_TRUE(openAddress(address, &error, stub.path()))
            << address.substr(0, 60) << ": " << error;
        std::vector<std::string> calls = stub.waitForCalls(1);
        ASSERT_EQ(calls.size(), 1u) << address.substr(0, 60);
        EXPECT_EQ(calls[0], oneArgument(address)) << address.substr(0, 60);
        // Removing the records makes the next address's wait see only its own call.
        stub.clear();
    }
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(OpenAddressTest, OtherSchemesControlCharactersAndOptionsAreRefused) {
    const std::string corpus[] = {
        "",
        "http:",
        "http:example.org",
        "http:/example.org",
        "http://",
        "javascript:alert(1)",
        "ftp://example.org/",
        "data:text/html,hi",
        "relative/path.html",
        "/absolute/path.html",
        "-http://example.org",
        "--help",
        " http://example.org",
        "http://example.org/\n$(touch " + marker.string() + ")",
        "http://example.org/\r",
        "http://example.org/\ttab",
        "http://example.org/\x7f",
        std::string("http://example.org/\0x", 21),
    };
    for (const std::string& address : corpus) {
        std::string error;
        EXPECT_FALSE(openAddress(address, &error, stub.path())) << address;
        EXPECT_NE(error, "") << address;
        EXPECT_FALSE(isOpenableAddress(address)) << address;
    }
    // One accepted call after them: it is the only one the opener saw.
    ASSERT_TRUE(openAddress("http://example.org/", nullptr, stub.path()));
    // Exactly one record is present, so none of the refused addresses above reached the opener.
    EXPECT_EQ(stub.waitForCalls(1), std::vector<std::string>{oneArgument("http://example.org/")});
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(OpenAddressTest, AMissingOpenerIsReportedAsAFailure) {
    // One opener is an absolute path with no file behind it, the other a bare name with no file
    // behind it either.
    const std::string openers[] = {(dir.path() / "no-such-opener").string(),
                                   "lumivex98-no-such-opener"};
    for (const std::string& opener : openers) {
        std::string error;
        EXPECT_FALSE(openAddress("http://example.org/", &error, opener)) << opener;
        EXPECT_NE(error, "");
    }
}

}  // namespace
}  // namespace lv
