#pragma once
// One copy of the program per user session on Windows: the first copy owns a named mutex and
// publishes its process id; a later copy finds that copy's window, restores and raises it,
// signals the first copy's raise event and ends.
#include <string>

#include "platform/instance_claim.h"

namespace lv {

class WinSingleInstance final : public InstanceClaim {
public:
    WinSingleInstance() = default;
    ~WinSingleInstance() override;
    WinSingleInstance(const WinSingleInstance&) = delete;
    WinSingleInstance& operator=(const WinSingleInstance&) = delete;

    // The kernel objects are "Local\<name>.instance", ".raise" and ".owner" (per session);
    // characters a kernel object name cannot hold become '_'.
    InstanceRole claimSingleInstance(const std::string& name) override;
    // For the first copy: true once for each raise request made since the last call.
    bool takeRaiseRequest() override;

private:
    void* mutex_ = nullptr;    // held by the first copy for its whole life
    void* raise_ = nullptr;    // auto-reset event that later copies set
    void* owner_ = nullptr;    // mapping of the first copy's process id
    void* ownerView_ = nullptr;
};

// Restores and brings to the front the visible top-level windows of process `processId`;
// false when it has none.
bool raiseWindowsOf(unsigned long processId);

}  // namespace lv
