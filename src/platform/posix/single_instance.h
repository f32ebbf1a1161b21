#pragma once
// One copy of the program per user: the first copy listens on a Unix socket in the user's
// private runtime folder; a later copy connects, sends the one request the first accepts
// ("raise"), waits a short time for the answer ("ok") and ends. Both sides check that the
// other is the same user.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/instance_claim.h"

struct sockaddr_un;

namespace lv {

class SingleInstance final : public InstanceClaim {
public:
    using Role = InstanceRole;

    SingleInstance() = default;
    ~SingleInstance() override;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // $XDG_RUNTIME_DIR/<name>.socket when that folder is the user's own with mode 0700; else
    // the same name in <temporary folder>/lumivex98-<uid>, made 0700. Empty when the name is
    // not a plain file name or neither folder is private.
    static std::string defaultSocketPath(const std::string& name);

    // Another copy listening at `path` takes the raise request and answers: Second. Otherwise
    // this copy listens there (a socket file left by a copy that crashed is removed first):
    // First. Alone with `error` set when neither works (a link or another user's file at the
    // path, a copy that does not answer within two seconds); the program then runs without
    // the lookup.
    Role claim(const std::string& path, std::string* error = nullptr);
    // The claim at defaultSocketPath(name); Alone when there is no such path. Why a claim
    // could not be made is printed on stderr.
    InstanceRole claimSingleInstance(const std::string& name) override;

    // For the first copy: accepts waiting connections and reads what they sent, never waiting
    // on one; true when one of them asked to raise the window since the last call (it is
    // answered). Anything else sent, or nothing within a second, is dropped and its connection
    // closed.
    bool takeRaiseRequest() override;
    // The listening socket, for a loop that waits on it; -1 when not listening.
    int listenDescriptor() const { return listenFd_; }

private:
    // Binds and listens at the address; false when it cannot, with `taken` set when another
    // copy bound it first.
    bool listenAt(const sockaddr_un& address, const std::string& path, bool& taken, std::string* error);

    // A connection whose request has not all come yet.
    struct Pending {
        int fd = -1;
        long long deadline = 0;  // monotonic ms after which it is dropped
        char buffer[16] = {};  // a longer request is not a raise request
        size_t length = 0;
    };
    void acceptWaiting();
    static bool readSome(Pending& p);

    std::vector<Pending> pending_;  // written by takeRaiseRequest()
    int listenFd_ = -1;  // written by claim() and the destructor
    std::string path_;   // where this copy listens; written by claim()
    // The socket file this copy bound, so that only it is removed at the end.
    uint64_t boundDevice_ = 0;
    uint64_t boundInode_ = 0;
};

}  // namespace lv
