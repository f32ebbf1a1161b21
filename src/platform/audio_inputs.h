#pragma once
// The sound inputs a user can choose from, and a live level of one of them for the choice.
#include <string>
#include <vector>

namespace lv {

class AudioInputs {
public:
    virtual ~AudioInputs() = default;
    // Names of the capture devices, the monitors of the desktop's outputs included, as the
    // wave-in device accepts them. Called when the choice opens. False with `error` set when
    // the list cannot be had; an empty list is not an error.
    virtual bool list(std::vector<std::string>& names, std::string& error) = 0;
    // Starts measuring the named device's level, stopping any earlier one. False when the
    // device cannot be opened; the level then stays 0.
    virtual bool startMeter(const std::string& name) = 0;
    // The peak level since the last call, 0 to 1. Called about 30 times a second.
    virtual float meterLevel() = 0;
    // Stops measuring; safe when nothing is measured.
    virtual void stopMeter() = 0;
};

}  // namespace lv
