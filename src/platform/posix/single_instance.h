#pragma once
// One copy of the program per user: the first copy listens on a Unix socket in the user's
// runtime folder; a later copy connects, sends the one request the first accepts ("raise")
// and ends.
#include <cstdint>
#include <string>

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

    // $XDG_RUNTIME_DIR/<name>.socket; empty when the variable is unset or not an absolute
    // path to a folder.
    static std::string defaultSocketPath(const std::string& name);

    // Another copy listening at `path` gets the raise request: Second. Otherwise this copy
    // listens there (a socket file left by a copy that crashed is removed first): First.
    // Alone with `error` set when neither works; the program then runs without the lookup.
    Role claim(const std::string& path, std::string* error = nullptr);
    // The claim at defaultSocketPath(name); Alone when there is no such path.
    InstanceRole claimSingleInstance(const std::string& name) override;

    // For the first copy: accepts waiting connections without blocking and returns true when
    // one of them asked to raise the window since the last call. Anything else sent is
    // dropped and its connection closed.
    bool takeRaiseRequest() override;
    // The listening socket, for a loop that waits on it; -1 when not listening.
    int listenDescriptor() const { return listenFd_; }

private:
    // Binds and listens at the address; false when it cannot, with `taken` set when another
    // copy bound it first.
    bool listenAt(const sockaddr_un& address, const std::string& path, bool& taken, std::string* error);

    int listenFd_ = -1;  // written by claim() and the destructor
    std::string path_;   // where this copy listens; written by claim()
    // The socket file this copy bound, so that only it is removed at the end.
    uint64_t boundDevice_ = 0;
    uint64_t boundInode_ = 0;
};

}  // namespace lv
