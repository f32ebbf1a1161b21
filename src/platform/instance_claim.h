#pragma once
// One copy of the program per user: the first copy claims the program's name; a later copy
// finds it, asks it to raise its window, and ends.
#include <cstdint>
#include <string>

namespace lv {

// The claim's answer.
enum class InstanceRole : int32_t {
    First,   // no other copy runs: this one answers later starts from now on
    Second,  // another copy runs and was asked to restore and raise its window
    Alone,   // the claim could not be made (no runtime folder...): run without it
};

class InstanceClaim {
public:
    virtual ~InstanceClaim() = default;

    // Called first at start-up, with the name the program is known by. When another copy
    // holds the name, asks it to restore and raise its frame and returns Second (this copy
    // then ends). Otherwise this copy takes the name and returns First, or Alone when the
    // name can be neither found nor taken.
    virtual InstanceRole claimSingleInstance(const std::string& name) = 0;
    // For the first copy, polled by the frame's message loop: true when a later copy asked
    // to raise the window since the last call. False otherwise, also without a claim.
    virtual bool takeRaiseRequest() = 0;
};

}  // namespace lv
