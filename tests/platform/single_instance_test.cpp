// One copy per user: the first copy listens on a socket in the runtime folder, a later one
// asks it to raise its window. Two real processes shake hands here.
#include "platform/posix/single_instance.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lv {
namespace {

namespace fs = std::filesystem;

class SingleInstanceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "lumivex98-instance-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        path = folder + "/Lumivex98.socket";
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string folder;
    std::string path;
};

sockaddr_un addressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    return address;
}

// A client connected to `path`, or -1.
int connectTo(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = addressOf(path);
    if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
        return fd;
    if (fd >= 0) close(fd);
    return -1;
}

// Connects to `path`, sends `request` and closes, as a client that means no harm does.
void sendRequest(const std::string& path, const std::string& request) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    const sockaddr_un address = addressOf(path);
    ASSERT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    if (!request.empty()) {
        ASSERT_EQ(send(fd, request.data(), request.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(request.size()));
    }
    close(fd);
}

// The child's side: claims the name, says so on `ready`, and waits for a raise request.
// The exit code tells the parent what happened: 0 raised, 2 not the first copy, 3 no request.
int serveOneRaise(const std::string& path, int ready) {
    SingleInstance first;
    const bool isFirst = first.claim(path) == SingleInstance::Role::First;
    const char said = isFirst ? 'F' : 'x';
    if (write(ready, &said, 1) != 1 || !isFirst) return 2;
    for (int waited = 0; waited < 100; ++waited) {
        pollfd listening{first.listenDescriptor(), POLLIN, 0};
        poll(&listening, 1, 100);
        if (first.takeRaiseRequest()) return 0;
    }
    return 3;
}

TEST_F(SingleInstanceTest, ASecondProcessAsksTheFirstToRaiseItsWindow) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        _exit(serveOneRaise(path, ready[1]));
    }
    close(ready[1]);
    char said = 0;
    ASSERT_EQ(read(ready[0], &said, 1), 1);
    close(ready[0]);
    ASSERT_EQ(said, 'F') << "the child could not claim the name";

    {
        SingleInstance second;
        std::string error;
        EXPECT_EQ(second.claim(path, &error), SingleInstance::Role::Second) << error;
        EXPECT_EQ(second.listenDescriptor(), -1) << "a second copy does not listen";
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the first copy did not see the raise request";

    // The first copy removed its socket on the way out, so the next copy is first again.
    EXPECT_FALSE(fs::exists(path));
    SingleInstance next;
    EXPECT_EQ(next.claim(path), SingleInstance::Role::First);
}

TEST_F(SingleInstanceTest, ASocketLeftByACrashIsReplaced) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    const sockaddr_un address = addressOf(path);
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    close(fd);  // gone without removing its file, as a crash leaves it
    ASSERT_TRUE(fs::is_socket(path));

    SingleInstance first;
    std::string error;
    ASSERT_EQ(first.claim(path, &error), SingleInstance::Role::First) << error;
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the socket is the user's alone";

    sendRequest(path, "raise\n");
    EXPECT_TRUE(first.takeRaiseRequest());
    EXPECT_FALSE(first.takeRaiseRequest()) << "a request is taken once";
}

// Only the exact request raises the window; everything else is dropped.
TEST_F(SingleInstanceTest, OnlyTheExactRequestRaises) {
    SingleInstance first;
    ASSERT_EQ(first.claim(path), SingleInstance::Role::First);
    struct Case {
        const char* request;
        bool raises;
    };
    const Case cases[] = {
        {"raise\n", true},
        {"", false},
        {"raise", false},
        {"RAISE\n", false},
        {"raise\nraise\n", false},
        {"hello\n", false},
        {"raise\nxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", false},
    };
    for (const Case& c : cases) {
        sendRequest(path, c.request);
        EXPECT_EQ(first.takeRaiseRequest(), c.raises) << "request \"" << c.request << "\"";
    }
}

// A client that connects and says nothing is dropped after a while, without holding up the
// loop in between.
TEST_F(SingleInstanceTest, ASilentClientIsDropped) {
    SingleInstance first;
    ASSERT_EQ(first.claim(path), SingleInstance::Role::First);
    const int fd = connectTo(path);
    ASSERT_GE(fd, 0);
    bool closed = false;
    for (int turn = 0; turn < 100 && !closed; ++turn) {
        EXPECT_FALSE(first.takeRaiseRequest());
        pollfd waiting{fd, POLLIN, 0};
        closed = poll(&waiting, 1, 50) == 1;
    }
    char byte = 0;
    EXPECT_TRUE(closed);
    EXPECT_EQ(recv(fd, &byte, 1, 0), 0) << "the connection was closed";
    close(fd);
}

// A request that comes in pieces is put together over several turns of the loop, while
// connections that say nothing wait beside it.
TEST_F(SingleInstanceTest, SlowAndIdleClientsDoNotHoldUpTheLoop) {
    SingleInstance first;
    ASSERT_EQ(first.claim(path), SingleInstance::Role::First);
    std::vector<int> idle;
    for (int i = 0; i < 6; ++i) idle.push_back(connectTo(path));
    const int slow = connectTo(path);
    ASSERT_GE(slow, 0);
    ASSERT_EQ(send(slow, "rai", 3, MSG_NOSIGNAL), 3);
    EXPECT_FALSE(first.takeRaiseRequest());
    for (int i = 0; i < 6; ++i) idle.push_back(connectTo(path));
    ASSERT_EQ(send(slow, "se\n", 3, MSG_NOSIGNAL), 3);
    EXPECT_TRUE(first.takeRaiseRequest()) << "the request in two pieces raises";
    char answer[4] = {};
    EXPECT_EQ(recv(slow, answer, sizeof answer, 0), 3);
    EXPECT_STREQ(answer, "ok\n") << "the raise request is answered";
    close(slow);
    for (int fd : idle) close(fd);
}

// A copy that is stopped (it listens but never answers) is reported, and the later copy runs
// on its own instead of ending as though its request had been taken, also when the stopped
// copy's queue is full.
TEST_F(SingleInstanceTest, ACopyThatDoesNotAnswerIsReportedAndTheNewOneRuns) {
    for (const bool fullQueue : {false, true}) {
        const int stopped = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(stopped, 0);
        const sockaddr_un address = addressOf(path);
        ASSERT_EQ(bind(stopped, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        ASSERT_EQ(listen(stopped, 0), 0);
        std::vector<int> queued;
        while (fullQueue) {
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
                close(fd);
                break;
            }
            queued.push_back(fd);
        }
        auto claimed = std::async(std::launch::async, [this] {
            SingleInstance second;
            std::string error;
            const SingleInstance::Role role = second.claim(path, &error);
            return std::make_pair(role, error);
        });
        const bool done = claimed.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        EXPECT_TRUE(done) << "the claim waits on a stopped copy (full queue " << fullQueue << ")";
        if (!done) shutdown(stopped, SHUT_RDWR);
        const auto [role, error] = claimed.get();
        EXPECT_EQ(role, SingleInstance::Role::Alone) << "full queue " << fullQueue;
        EXPECT_NE(error.find("does not answer"), std::string::npos) << error;
        for (int fd : queued) close(fd);
        close(stopped);
        unlink(path.c_str());
    }
}

// A symbolic link planted at the socket's name is never connected through: the raise request
// does not reach the socket it points at.
TEST_F(SingleInstanceTest, ALinkAtTheSocketPathIsNotFollowed) {
    SingleInstance target;
    const std::string elsewhere = folder + "/elsewhere.socket";
    ASSERT_EQ(target.claim(elsewhere), SingleInstance::Role::First);
    ASSERT_EQ(symlink(elsewhere.c_str(), path.c_str()), 0);
    SingleInstance second;
    std::string error;
    EXPECT_EQ(second.claim(path, &error), SingleInstance::Role::Alone);
    EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
    EXPECT_FALSE(target.takeRaiseRequest());
    EXPECT_TRUE(fs::is_symlink(path)) << "the link is left where it is";
}

TEST_F(SingleInstanceTest, AFileInTheWayIsLeftAlone) {
    std::ofstream(path) << "not a socket";
    SingleInstance instance;
    std::string error;
    EXPECT_EQ(instance.claim(path, &error), SingleInstance::Role::Alone);
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_regular_file(path));
}

// The socket lives in the runtime folder when that is the user's own and 0700; otherwise in
// a private folder of the program's own in the temporary folder.
TEST_F(SingleInstanceTest, TheRuntimeFolderGivesThePath) {
    auto saved = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    };
    const std::optional<std::string> previous = saved("XDG_RUNTIME_DIR");
    const std::optional<std::string> previousTmp = saved("TMPDIR");
    const std::string file = folder + "/plain-file";
    std::ofstream(file) << "x";
    auto folderWith = [this](const char* name, mode_t mode, uid_t owner) {
        const std::string made = folder + "/" + name;
        EXPECT_EQ(mkdir(made.c_str(), 0700), 0);
        EXPECT_EQ(chmod(made.c_str(), mode), 0);
        if (owner != getuid()) {
            EXPECT_EQ(chown(made.c_str(), owner, static_cast<gid_t>(-1)), 0);
        }
        return made;
    };
    const std::string shared = folderWith("shared", 01777, getuid());
    const std::string open = folderWith("open", 0755, getuid());
    const std::string someoneElses =
        getuid() == 0 ? folderWith("someone-elses", 0700, 65534) : shared;
    const std::string tmp = folderWith("tmp", 0700, getuid());
    setenv("TMPDIR", tmp.c_str(), 1);
    const std::string fallback = tmp + "/lumivex98-" + std::to_string(getuid()) + "/Lumivex98.socket";

    struct Case {
        std::optional<std::string> runtime;
        std::string name;
        std::string expected;
    };
    const Case cases[] = {
        {folder, "Lumivex98", folder + "/Lumivex98.socket"},
        {std::nullopt, "Lumivex98", fallback},
        {"relative/folder", "Lumivex98", fallback},
        {file, "Lumivex98", fallback},
        {folder + "/missing", "Lumivex98", fallback},
        {shared, "Lumivex98", fallback},
        {open, "Lumivex98", fallback},
        {someoneElses, "Lumivex98", fallback},
        {folder, "../escape", ""},
        {folder, "", ""},
    };
    for (const Case& c : cases) {
        if (c.runtime) {
            setenv("XDG_RUNTIME_DIR", c.runtime->c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
        EXPECT_EQ(SingleInstance::defaultSocketPath(c.name), c.expected)
            << "runtime " << c.runtime.value_or("(unset)") << ", name " << c.name;
    }
    struct stat info {};
    ASSERT_EQ(lstat(fs::path(fallback).parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u) << "the fallback folder is private";
    // A fallback folder that is not private is not used.
    ASSERT_EQ(chmod(fs::path(fallback).parent_path().c_str(), 0755), 0);
    setenv("XDG_RUNTIME_DIR", shared.c_str(), 1);
    EXPECT_EQ(SingleInstance::defaultSocketPath("Lumivex98"), "");

    for (const auto& [name, value] : {std::pair{"XDG_RUNTIME_DIR", previous},
                                      std::pair{"TMPDIR", previousTmp}}) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

    SingleInstance instance;
    std::string error;
    EXPECT_EQ(instance.claim("", &error), SingleInstance::Role::Alone);
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace lv
