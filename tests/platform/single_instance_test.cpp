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

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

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

// A client that connects and says nothing does not hold the loop up for long.
TEST_F(SingleInstanceTest, ASilentClientIsDropped) {
    SingleInstance first;
    ASSERT_EQ(first.claim(path), SingleInstance::Role::First);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    const sockaddr_un address = addressOf(path);
    ASSERT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    EXPECT_FALSE(first.takeRaiseRequest());
    char byte = 0;
    EXPECT_EQ(recv(fd, &byte, 1, 0), 0) << "the connection was closed";
    close(fd);
}

TEST_F(SingleInstanceTest, AFileInTheWayIsLeftAlone) {
    std::ofstream(path) << "not a socket";
    SingleInstance instance;
    std::string error;
    EXPECT_EQ(instance.claim(path, &error), SingleInstance::Role::Alone);
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_regular_file(path));
}

// The socket lives in the runtime folder; without a usable one there is no lookup.
TEST_F(SingleInstanceTest, TheRuntimeFolderGivesThePath) {
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::optional<std::string> previous =
        saved != nullptr ? std::optional<std::string>(saved) : std::nullopt;
    const std::string file = folder + "/plain-file";
    std::ofstream(file) << "x";

    struct Case {
        std::optional<std::string> runtime;
        std::string name;
        std::string expected;
    };
    const Case cases[] = {
        {folder, "Lumivex98", folder + "/Lumivex98.socket"},
        {std::nullopt, "Lumivex98", ""},
        {"relative/folder", "Lumivex98", ""},
        {file, "Lumivex98", ""},
        {folder + "/missing", "Lumivex98", ""},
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
    if (previous) {
        setenv("XDG_RUNTIME_DIR", previous->c_str(), 1);
    } else {
        unsetenv("XDG_RUNTIME_DIR");
    }

    SingleInstance instance;
    std::string error;
    EXPECT_EQ(instance.claim("", &error), SingleInstance::Role::Alone);
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace lv
