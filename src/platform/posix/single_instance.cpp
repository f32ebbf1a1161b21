#include "platform/posix/single_instance.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

namespace lv {

namespace {

constexpr char kRaiseRequest[] = "raise\n";
constexpr size_t kRaiseLength = sizeof(kRaiseRequest) - 1;
// How long a connection may take to send its request; it is read a little at each call of the
// loop and never waited for. At most this many are held open at once.
constexpr int kRequestTimeoutMs = 1000;
constexpr size_t kPendingLimit = 16;
constexpr int kBacklog = 8;
// The first copy's answer to a raise request, and how long a later copy waits for it: a copy
// that is stopped or hung does not answer, and the later copy then starts on its own.
constexpr char kAnswer[] = "ok\n";
constexpr size_t kAnswerLength = sizeof(kAnswer) - 1;
constexpr int kAnswerTimeoutMs = 2000;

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

long long nowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Waits up to `timeoutMs` for `events` on `fd`; false on the time-out or a failure.
bool waitFor(int fd, short events, int timeoutMs) {
    const long long deadline = nowMs() + timeoutMs;
    for (;;) {
        const long long left = deadline - nowMs();
        if (left <= 0) return false;
        pollfd waiting{fd, events, 0};
        const int ready = poll(&waiting, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        return ready > 0;
    }
}

// Writes all of `text`; false on a failure. The peer closing early is a failure, not a signal.
bool sendAll(int fd, const char* text, size_t length) {
    while (length > 0) {
        const ssize_t sent = send(fd, text, length, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && errno == EAGAIN && waitFor(fd, POLLOUT, kAnswerTimeoutMs)) continue;
        if (sent <= 0) return false;
        text += sent;
        length -= static_cast<size_t>(sent);
    }
    return true;
}

enum class Contact { Answered, Nobody, Stale, Silent, Failed };

// What is at the socket path before anything connects through it: only a socket of this user
// is reached, never a symbolic link or another user's file. None when it is such a socket;
// otherwise Nobody (no file there) or Failed, with `error` set.
std::optional<Contact> checkSocketFile(const std::string& path, std::string* error) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return Contact::Nobody;
        setError(error, systemError("cannot look at the program's socket"));
        return Contact::Failed;
    }
    if (S_ISLNK(info.st_mode)) {
        setError(error, path + " is a symbolic link, not this program's socket");
        return Contact::Failed;
    }
    if (!S_ISSOCK(info.st_mode)) {
        setError(error, path + " is in the way and is not this program's socket");
        return Contact::Failed;
    }
    if (info.st_uid != getuid()) {
        setError(error, "the program's socket is held by another user");
        return Contact::Failed;
    }
    return std::nullopt;
}

// Waits for the running copy's answer to the raise request.
bool answered(int fd) {
    char buffer[sizeof(kAnswer)];
    size_t length = 0;
    const long long deadline = nowMs() + kAnswerTimeoutMs;
    while (length < kAnswerLength) {
        const long long left = deadline - nowMs();
        if (left <= 0 || !waitFor(fd, POLLIN, static_cast<int>(left))) return false;
        const ssize_t got = recv(fd, buffer + length, kAnswerLength - length, 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) return false;
        length += static_cast<size_t>(got);
    }
    return std::memcmp(buffer, kAnswer, kAnswerLength) == 0;
}

// Connects to a copy listening at `path` and sends it the raise request, never waiting longer
// than the answer's time-out.
//   Answered: a copy of this user took the request and said so;
//   Nobody: no socket file there;
//   Stale: a socket file that nobody listens on (a copy that crashed left it);
//   Silent: a copy listens but does not answer (stopped, or its queue is full);
//   Failed: anything else, with `error` set.
Contact contactFirstCopy(const sockaddr_un& address, std::string* error) {
    if (const std::optional<Contact> found = checkSocketFile(address.sun_path, error)) return *found;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        setError(error, systemError("cannot create a socket"));
        return Contact::Failed;
    }
    Contact result = Contact::Failed;
    int connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    if (connected != 0 && errno == EINPROGRESS) {
        int failure = 0;
        socklen_t size = sizeof(failure);
        connected = waitFor(fd, POLLOUT, kAnswerTimeoutMs) &&
                            getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &size) == 0 &&
                            failure == 0
                        ? 0
                        : -1;
        if (connected != 0) errno = failure != 0 ? failure : EAGAIN;
    }
    if (connected == 0) {
        if (!peerIsThisUser(fd)) {
            setError(error, "the program's socket is held by another user");
        } else if (!sendAll(fd, kRaiseRequest, kRaiseLength) || !answered(fd)) {
            setError(error, "the running copy does not answer; starting without it");
            result = Contact::Silent;
        } else {
            result = Contact::Answered;
        }
    } else if (errno == ENOENT) {
        result = Contact::Nobody;
    } else if (errno == ECONNREFUSED) {
        result = Contact::Stale;
    } else if (errno == EAGAIN) {
        setError(error, "the running copy does not answer; starting without it");
        result = Contact::Silent;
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

// A folder of this user alone: a directory (not a link), owned by the user, mode 0700. This
// is what the desktop's own services ask of the runtime folder before they put sockets there.
bool privateFolder(const char* path, bool follow) {
    struct stat info {};
    if ((follow ? stat(path, &info) : lstat(path, &info)) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 07777) == 0700;
}

// The fallback when the runtime folder is missing or shared: a folder of our own in the
// temporary folder, made private, or nothing when one in the way is not.
std::string fallbackFolder() {
    std::error_code ec;
    const std::string base = std::filesystem::temp_directory_path(ec).string();
    if (ec || base.empty() || base[0] != '/') return {};
    const std::string folder = base + "/lumivex98-" + std::to_string(getuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
    return privateFolder(folder.c_str(), false) ? folder : std::string();
}

}  // namespace

SingleInstance::~SingleInstance() {
    for (const Pending& p : pending_) close(p.fd);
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
    // The name is a file name in that folder, never a path of its own.
    if (name.empty() || name.find('/') != std::string::npos || name[0] == '.') return {};
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder;
    if (runtime != nullptr && runtime[0] == '/' && privateFolder(runtime, true)) {
        folder = runtime;
    } else {
        folder = fallbackFolder();
    }
    if (folder.empty()) return {};
    return folder + "/" + name + ".socket";
}

InstanceRole SingleInstance::claimSingleInstance(const std::string& name) {
    std::string error;
    const Role role = claim(defaultSocketPath(name), &error);
    if (role == Role::Alone && !error.empty())
        std::fprintf(stderr, "lumivex98: %s\n", error.c_str());
    return role;
}

SingleInstance::Role SingleInstance::claim(const std::string& path, std::string* error) {
    if (listenFd_ >= 0) return Role::First;
    sockaddr_un address{};
    if (path.empty()) {
        setError(error, "no private runtime folder to find a running copy in");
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
        if (contact == Contact::Failed || contact == Contact::Silent) return Role::Alone;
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
        listen(fd, kBacklog) != 0) {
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

void SingleInstance::acceptWaiting() {
    while (pending_.size() < kPendingLimit) {
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;  // EAGAIN: nobody else waits
        }
        if (!peerIsThisUser(fd)) {
            close(fd);
            continue;
        }
        pending_.push_back({fd, nowMs() + kRequestTimeoutMs, {}, 0});
    }
}

// Reads what a connection has sent so far. True when its request is complete: a newline, its
// end, or the size limit.
bool SingleInstance::readSome(Pending& p) {
    while (p.length < sizeof(p.buffer)) {
        const ssize_t got = recv(p.fd, p.buffer + p.length, sizeof(p.buffer) - p.length, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && errno == EAGAIN) return false;
        if (got <= 0) return true;
        p.length += static_cast<size_t>(got);
        if (std::memchr(p.buffer, '\n', p.length) != nullptr) return true;
    }
    return true;
}

bool SingleInstance::takeRaiseRequest() {
    if (listenFd_ < 0) return false;
    acceptWaiting();
    bool raise = false;
    const long long now = nowMs();
    for (size_t i = 0; i < pending_.size();) {
        Pending& p = pending_[i];
        const bool complete = readSome(p);
        if (!complete && now < p.deadline) {
            ++i;
            continue;
        }
        if (complete && p.length == kRaiseLength &&
            std::memcmp(p.buffer, kRaiseRequest, kRaiseLength) == 0) {
            raise = true;
            // The answer fits any socket buffer; a peer that is gone does not matter.
            (void)send(p.fd, kAnswer, kAnswerLength, MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        close(p.fd);
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return raise;
}

}  // namespace lv
