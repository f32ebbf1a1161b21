#include "platform/posix/single_instance.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace lv {

namespace {

constexpr char kRaiseRequest[] = "raise\n";
constexpr size_t kRaiseLength = sizeof(kRaiseRequest) - 1;
// A request longer than this is not a raise request; reading stops there.
constexpr size_t kRequestLimit = 16;
// How long one connection may take to send its request, and how many are served per call:
// together they bound the time the message loop spends here.
constexpr int kRequestTimeoutMs = 100;
constexpr int kConnectionsPerCall = 8;

void setError(std::string* error, const std::string& text) {
    if (error != nullptr) *error = text;
}

std::string systemError(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// The socket address of `path`; false when the path does not fit.
bool addressOf(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// The user at the other end of a connected socket; false when it cannot be told.
bool peerIsThisUser(int fd) {
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
    return size == sizeof(credentials) && credentials.uid == getuid();
}

// Writes all of `text`; false on a failure. The peer closing early is a failure, not a signal.
bool sendAll(int fd, const char* text, size_t length) {
    while (length > 0) {
        const ssize_t sent = send(fd, text, length, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        text += sent;
        length -= static_cast<size_t>(sent);
    }
    return true;
}

enum class Contact { Answered, Nobody, Stale, Failed };

// Connects to a copy listening at `path` and sends it the raise request.
//   Answered: a copy of this user took the request;
//   Nobody: no socket file there;
//   Stale: a socket file that nobody listens on (a copy that crashed left it);
//   Failed: anything else, with `error` set.
Contact contactFirstCopy(const sockaddr_un& address, std::string* error) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        setError(error, systemError("cannot create a socket"));
        return Contact::Failed;
    }
    Contact result = Contact::Failed;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
        if (!peerIsThisUser(fd)) {
            setError(error, "the program's socket is held by another user");
        } else if (!sendAll(fd, kRaiseRequest, kRaiseLength)) {
            setError(error, systemError("the running copy did not take the request"));
        } else {
            result = Contact::Answered;
        }
    } else if (errno == ENOENT) {
        result = Contact::Nobody;
    } else if (errno == ECONNREFUSED) {
        result = Contact::Stale;
    } else {
        setError(error, systemError("cannot reach the running copy"));
    }
    close(fd);
    return result;
}

// Removes a socket file that nobody listens on, if it is one of this user's sockets; a file
// of any other kind is left alone.
bool removeStaleSocket(const std::string& path, std::string* error) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return errno == ENOENT;
    if (!S_ISSOCK(info.st_mode) || info.st_uid != getuid()) {
        setError(error, path + " is in the way and is not this program's socket");
        return false;
    }
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
        setError(error, systemError("cannot remove the old socket"));
        return false;
    }
    return true;
}

long long nowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Reads one request from a new connection: up to its newline, its end, the size limit or the
// time limit, whichever comes first. True when it was exactly the raise request.
bool readRaiseRequest(int fd) {
    char buffer[kRequestLimit];
    size_t length = 0;
    const long long deadline = nowMs() + kRequestTimeoutMs;
    while (length < sizeof(buffer)) {
        const long long left = deadline - nowMs();
        if (left <= 0) return false;
        pollfd waiting{fd, POLLIN, 0};
        const int ready = poll(&waiting, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        const ssize_t got = recv(fd, buffer + length, sizeof(buffer) - length, 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) break;
        length += static_cast<size_t>(got);
        if (std::memchr(buffer, '\n', length) != nullptr) break;
    }
    return length == kRaiseLength && std::memcmp(buffer, kRaiseRequest, kRaiseLength) == 0;
}

}  // namespace

SingleInstance::~SingleInstance() {
    if (listenFd_ < 0) return;
    close(listenFd_);
    // Only the socket this copy made: one that replaced it is another copy's.
    struct stat info {};
    if (lstat(path_.c_str(), &info) == 0 && info.st_dev == boundDevice_ &&
        info.st_ino == boundInode_) {
        unlink(path_.c_str());
    }
}

std::string SingleInstance::defaultSocketPath(const std::string& name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] != '/') return {};
    struct stat info {};
    if (stat(runtime, &info) != 0 || !S_ISDIR(info.st_mode)) return {};
    // The name is a file name in that folder, never a path of its own.
    if (name.empty() || name.find('/') != std::string::npos || name[0] == '.') return {};
    return std::string(runtime) + "/" + name + ".socket";
}

InstanceRole SingleInstance::claimSingleInstance(const std::string& name) {
    return claim(defaultSocketPath(name));
}

SingleInstance::Role SingleInstance::claim(const std::string& path, std::string* error) {
    if (listenFd_ >= 0) return Role::First;
    sockaddr_un address{};
    if (path.empty()) {
        setError(error, "no runtime folder (XDG_RUNTIME_DIR) to find a running copy in");
        return Role::Alone;
    }
    if (!addressOf(path, address)) {
        setError(error, "the socket path is too long: " + path);
        return Role::Alone;
    }
    // Two tries: when another copy starts at the same moment and binds first, the second
    // look finds it listening.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Contact contact = contactFirstCopy(address, error);
        if (contact == Contact::Answered) return Role::Second;
        if (contact == Contact::Failed) return Role::Alone;
        if (contact == Contact::Stale && !removeStaleSocket(path, error)) return Role::Alone;
        bool taken = false;
        if (listenAt(address, path, taken, error)) return Role::First;
        if (!taken) return Role::Alone;
    }
    setError(error, "another copy is starting and does not answer yet");
    return Role::Alone;
}

bool SingleInstance::listenAt(const sockaddr_un& address, const std::string& path, bool& taken,
                              std::string* error) {
    taken = false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        setError(error, systemError("cannot create a socket"));
        return false;
    }
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        taken = errno == EADDRINUSE;
        setError(error, systemError("cannot listen for later copies"));
        close(fd);
        return false;
    }
    // The runtime folder is the user's alone; the socket is made the user's alone too.
    struct stat info {};
    if (chmod(path.c_str(), 0600) != 0 || lstat(path.c_str(), &info) != 0 ||
        listen(fd, kConnectionsPerCall) != 0) {
        setError(error, systemError("cannot listen for later copies"));
        close(fd);
        unlink(path.c_str());
        return false;
    }
    listenFd_ = fd;
    path_ = path;
    boundDevice_ = info.st_dev;
    boundInode_ = info.st_ino;
    return true;
}

bool SingleInstance::takeRaiseRequest() {
    if (listenFd_ < 0) return false;
    bool raise = false;
    for (int served = 0; served < kConnectionsPerCall; ++served) {
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            break;  // EAGAIN: nobody else waits
        }
        if (peerIsThisUser(fd) && readRaiseRequest(fd)) raise = true;
        close(fd);
    }
    return raise;
}

}  // namespace lv
